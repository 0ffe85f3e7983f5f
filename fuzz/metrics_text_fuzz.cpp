// The exporter's text with device strings of any bytes: every line is a
// comment or one sample, `name{label="value",...} number`, whose values
// hold only the three escapes the format has, and whose serial label reads
// back as the device's serial number in UTF-8; a device string can add no
// line, label or sample.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "cli/exporter/metrics_text.h"
#include "fuzz/fuzz_bytes.h"
#include "hid/latin1.h"

namespace {

bool IsNameCharacter(char c) {
  return (c >= 'a' && c <= 'z') || c == '_';
}

// A label value after its opening quote, unescaped; none when it breaks the format.
std::optional<std::string> TakeValue(std::string_view& line) {
  std::string value;
  for (std::size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (c == '"') {
      line.remove_prefix(i + 1);
      return value;
    }
    if (c != '\\') {
      value += c;
      continue;
    }
    if (++i == line.size()) return std::nullopt;
    switch (line[i]) {
      case '\\':
        value += '\\';
        break;
      case '"':
        value += '"';
        break;
      case 'n':
        value += '\n';
        break;
      default:
        return std::nullopt;
    }
  }
  return std::nullopt;
}

// One sample line; its serial label's value.
std::optional<std::string> SerialOfSample(std::string_view line) {
  std::size_t name = 0;
  while (name < line.size() && IsNameCharacter(line[name])) ++name;
  if (name == 0 || name == line.size() || line[name] != '{') return std::nullopt;
  line.remove_prefix(name + 1);
  std::optional<std::string> serial;
  while (true) {
    std::size_t key = 0;
    while (key < line.size() && IsNameCharacter(line[key])) ++key;
    if (key == 0 || line.substr(key, 2) != "=\"") return std::nullopt;
    const std::string keyName(line.substr(0, key));
    line.remove_prefix(key + 2);
    const auto value = TakeValue(line);
    if (!value) return std::nullopt;
    if (keyName == "serial") serial = value;
    if (line.starts_with(",")) {
      line.remove_prefix(1);
    } else if (line.starts_with("} ")) {
      line.remove_prefix(2);
      break;
    } else {
      return std::nullopt;
    }
  }
  const std::string number(line);
  char* end = nullptr;
  std::strtod(number.c_str(), &end);
  if (number.empty() || end != number.c_str() + number.size()) return std::nullopt;
  return serial;
}

bool Flag(fuzz::FuzzBytes& bytes) {
  return (bytes.Take<std::uint8_t>() & 1) != 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::FuzzBytes bytes(data, size);
  cli::exporter::DeviceMetrics device;
  device.serial = bytes.Text(64);
  device.manufacturer = bytes.Text(64);
  device.product = bytes.Text(64);
  device.up = Flag(bytes);
  device.versionNumber = bytes.Take<std::uint16_t>();
  device.lock = core::gps::LockStatus{.noGpsSignal = Flag(bytes), .noPllLock = Flag(bytes)};
  device.clock =
      core::gps::ClockReading{.drift = bytes.Take<std::int32_t>(), .accuracy = bytes.Take<std::uint32_t>()};
  std::vector<core::gps::SatelliteBar> bars;
  for (std::size_t n = bytes.InRange<std::size_t>(0, 32); n > 0; --n) {
    bars.push_back({bytes.Take<std::uint8_t>(), bytes.Take<std::uint8_t>(), Flag(bytes)});
  }
  device.satellites = bars;

  const std::string text = cli::exporter::MetricsText({&device, 1}, std::chrono::seconds(1));
  if (text.empty() || text.back() != '\n') __builtin_trap();
  const std::string serial = hid::Utf8FromLatin1(device.serial);
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    if (line.starts_with("# HELP ") || line.starts_with("# TYPE ")) continue;
    if (SerialOfSample(line) != serial) __builtin_trap();
  }
  return 0;
}
