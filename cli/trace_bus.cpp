/*
 * Wraps a bus so that each device it opens is replaced by a decorator that forwards calls and logs
 * the report transfers. The decorators and the bus share one clock, start time and stream, so the
 * lines of all devices lie on one time scale. Results are passed back to the caller unaltered,
 * after the line is written.
 */
#include "cli/trace_bus.h"

#include <algorithm>
#include <cstdio>
#include <span>
#include <string>

namespace cli {

// Held by shared_ptr, so a device can outlast the bus that opened it; the clock and stream are
// plain references and must outlive both.
struct TraceBus::Shared {
  platform::Clock& clock;
  std::chrono::microseconds start;
  std::ostream& out;

  // The bytes in hex, a zero tail counted instead of written.
  void Line(const std::string& path, const char* what, std::span<const std::uint8_t> bytes, bool ok) {
    // Only trailing zeros are dropped: 01 00 05 00 00 is written as "01 00 05 +2 zero bytes", and
    // an all-zero report as the count alone.
    std::size_t end = bytes.size();
    while (end > 0 && bytes[end - 1] == 0) --end;
    char time[32];
    std::snprintf(time, sizeof time, "%10.3f ms",
                  static_cast<double>((clock.Now() - start).count()) / 1000.0);
    std::string hex;
    for (std::size_t i = 0; i < end; ++i) {
      char byte[4];
      std::snprintf(byte, sizeof byte, i == 0 ? "%02X" : " %02X", bytes[i]);
      hex += byte;
    }
    if (end < bytes.size())
      hex += (hex.empty() ? "+" : " +") + std::to_string(bytes.size() - end) + " zero bytes";
    // Flushed per line, so the trace is complete up to the last transfer even if the program ends
    // abruptly.
    out << "trace " << time << "  " << path << "  " << what << "  " << hex << (ok ? "" : " (failed)") << '\n'
        << std::flush;
  }
};

namespace {

class TraceDevice final : public hid::Device {
 public:
  TraceDevice(std::unique_ptr<hid::Device> inner, std::string path, std::shared_ptr<TraceBus::Shared> shared)
      : m_inner(std::move(inner)), m_path(std::move(path)), m_shared(std::move(shared)) {}

  hid::Transfer SendFeatureReport(std::span<const std::uint8_t> report) override {
    const hid::Transfer t = m_inner->SendFeatureReport(report);
    m_shared->Line(m_path, "> feature", report, t.ok);
    return t;
  }
  hid::Transfer GetFeatureReport(std::span<std::uint8_t> buffer) override {
    const hid::Transfer t = m_inner->GetFeatureReport(buffer);
    // A failed transfer shows no bytes, and the reported count is capped at the buffer's size
    // because first() must not go beyond it.
    m_shared->Line(m_path, "< feature",
                   t.ok ? buffer.first(std::min(t.bytes, buffer.size())) : buffer.first(0), t.ok);
    return t;
  }
  hid::Transfer ReadInputReports(std::span<std::uint8_t> buffer) override {
    const hid::Transfer t = m_inner->ReadInputReports(buffer);
    if (!t.ok) m_shared->Line(m_path, "< input", {}, false);
    // A line per report.
    const std::size_t length = std::max<std::size_t>(m_inner->Lengths().input, 1);
    // Empty after a failure, so the loop below adds nothing to the failure line. The length above
    // is at least 1, or the loop would never advance.
    const std::span<const std::uint8_t> read = buffer.first(t.ok ? std::min(t.bytes, buffer.size()) : 0);
    for (std::size_t at = 0; at < read.size(); at += length) {
      // The last piece may be short: 150 bytes in reports of 64 give lines of 64, 64 and 22.
      m_shared->Line(m_path, "< input", read.subspan(at, std::min(length, read.size() - at)), true);
    }
    return t;
  }
  std::optional<std::string> ManufacturerString() override { return m_inner->ManufacturerString(); }
  std::optional<std::string> ProductString() override { return m_inner->ProductString(); }
  std::optional<std::string> SerialNumberString() override { return m_inner->SerialNumberString(); }
  hid::ReportLengths Lengths() const override { return m_inner->Lengths(); }

 private:
  std::unique_ptr<hid::Device> m_inner;
  std::string m_path;
  std::shared_ptr<TraceBus::Shared> m_shared;
};

}  // namespace

TraceBus::TraceBus(hid::Bus& inner, platform::Clock& clock, std::ostream& out)
    : m_inner(inner), m_shared(std::make_shared<Shared>(Shared{clock, clock.Now(), out})) {}

hid::OpenResult TraceBus::Open(const std::string& path) {
  hid::OpenResult opened = m_inner.Open(path);
  // A failed open has no device to wrap and is returned as it came.
  if (opened.device) opened.device = std::make_unique<TraceDevice>(std::move(opened.device), path, m_shared);
  return opened;
}

}  // namespace cli
