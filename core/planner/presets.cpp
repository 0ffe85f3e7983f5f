/*
 * Holds a fixed table of frequencies with ready settings and looks one up by exact value, handing
 * back a copy of its fields.
 */
#include "core/planner/presets.h"

#include <array>

namespace core::planner {
namespace {

constexpr std::int32_t kPresetBw = 9;

constexpr Preset MakePreset(double outputHz, std::int32_t gps, std::int32_t n2hs, std::int32_t n2ls,
                            std::int32_t n1hs, std::int32_t nc1ls) {
  // outputHz has to agree with the fields, since lookups compare only outputHz. For the first
  // entry, 5308416000 / 9 / 12 = 49152000.
  return Preset{outputHz, PllValues{gps, 1, n2hs, n2ls, n1hs, nc1ls, nc1ls, kPresetBw}};
}

// Fosc = GPS * N2_HS * N2_LS, Hz: 5308416000, 5500000000, 5200000000,
// 5130000000, 6100000000.
constexpr std::array<Preset, 5> kPresets = {
    MakePreset(49152000.0, 98304, 10, 5400, 9, 12),  MakePreset(25000000.0, 78125, 10, 7040, 10, 22),
    MakePreset(26000000.0, 83200, 10, 6250, 10, 20), MakePreset(27000000.0, 95000, 10, 5400, 5, 38),
    MakePreset(10000000.0, 97600, 10, 6250, 5, 122),
};

}  // namespace

std::span<const Preset> Presets() {
  // The table has static storage, so the span stays valid for the whole run.
  return kPresets;
}

std::optional<PllValues> FindPreset(double F) {
  for (const Preset& preset : kPresets) {
    if (F == preset.outputHz) return preset.values;
  }
  return std::nullopt;
}

}  // namespace core::planner
