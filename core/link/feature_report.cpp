#include "core/link/feature_report.h"

#include <algorithm>

namespace core::link {

std::optional<std::vector<std::uint8_t>> FrameCommand(std::size_t length, std::uint8_t code,
                                                      std::span<const std::uint8_t> payload) {
  if (length < 2 || payload.size() > length - 2) return std::nullopt;
  std::vector<std::uint8_t> report(length, 0);
  report[1] = code;
  std::copy(payload.begin(), payload.end(), report.begin() + 2);
  return report;
}

std::vector<std::uint8_t> FeatureReadBuffer(std::size_t length) {
  return std::vector<std::uint8_t>(length, 0);
}

}  // namespace core::link
