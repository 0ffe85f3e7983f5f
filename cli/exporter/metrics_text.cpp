/*
 * Turns the readings of the devices into the text that a scrape of /metrics gets. The table
 * kFamilies holds each family's name, its help and a function that makes the samples of one
 * device; MetricsText walks it and writes one group of lines per entry, and MetricFamilies gives
 * out the names and helps of the same table. A numeric reading that a device has not given yields
 * no sample.
 */
#include "cli/exporter/metrics_text.h"

#include <array>
#include <charconv>
#include <cstdint>
#include <optional>

#include "cli/terminal_text.h"
#include "hid/latin1.h"

namespace cli::exporter {
namespace {

// A family's samples of one device: each its extra labels (already written
// as `,name="value"`) and its value.
struct Sample {
  std::string labels;
  double value = 0;
};
using Samples = std::vector<Sample>;

double Flag(bool on) {
  return on ? 1 : 0;
}

struct Family {
  MetricFamily family;
  bool whenDown;  // served for a device that is gone too
  Samples (*samples)(const DeviceMetrics& device, std::chrono::microseconds now);
};

Samples One(double value) {
  return {{"", value}};
}

// Calls value only when there is a reading: a missing sample cannot be mistaken for a measured 0.
template <typename T, typename F>
Samples OneOf(const std::optional<T>& reading, F&& value) {
  return reading ? One(value(*reading)) : Samples{};
}

const std::array<Family, 12> kFamilies{{
    {{"quorvel_device_up",
      "1 while the device is attached and read; 0 once it is gone (served 10 minutes after it was last "
      "seen)"},
     true,
     [](const DeviceMetrics& d, std::chrono::microseconds) { return One(Flag(d.up)); }},
    {{"quorvel_device_info", "Always 1: the device's firmware version, manufacturer and product as labels"},
     false,
     [](const DeviceMetrics& d, std::chrono::microseconds) {
       const std::string firmware = FirmwareText(d.versionNumber);
       // A string the device has not given becomes an empty label, so the sample is written all
       // the same.
       return Samples{{",firmware=\"" + LabelValue(firmware) + "\",manufacturer=\"" +
                           LabelValue(d.manufacturer.value_or("")) + "\",product=\"" +
                           LabelValue(d.product.value_or("")) + "\"",
                       1}};
     }},
    {{"quorvel_gps_signal_ok", "1 when the device reports a GPS signal, 0 when it reports none"},
     false,
     [](const DeviceMetrics& d, std::chrono::microseconds) {
       return OneOf(d.lock, [](const core::gps::LockStatus& lock) { return Flag(!lock.noGpsSignal); });
     }},
    {{"quorvel_pll_locked", "1 when the device reports its PLL locked, 0 when it reports no PLL lock"},
     false,
     [](const DeviceMetrics& d, std::chrono::microseconds) {
       return OneOf(d.lock, [](const core::gps::LockStatus& lock) { return Flag(!lock.noPllLock); });
     }},
    {{"quorvel_fix_type",
      "The receiver's fix (NAV-PVT): 0 none, 1 dead reckoning only, 2 2D, 3 3D, 4 GNSS and dead reckoning, "
      "5 time only"},
     false,
     [](const DeviceMetrics& d, std::chrono::microseconds) {
       return OneOf(d.fix, [](const core::gps::PvtUpdate& fix) { return double(fix.fixType); });
     }},
    {{"quorvel_satellites_used", "Satellites used in the navigation solution (NAV-PVT)"},
     false,
     [](const DeviceMetrics& d, std::chrono::microseconds) {
       return OneOf(d.fix, [](const core::gps::PvtUpdate& fix) { return double(fix.satellitesUsed); });
     }},
    {{"quorvel_satellites_seen", "Satellites above the horizon (NAV-SVINFO)"},
     false,
     [](const DeviceMetrics& d, std::chrono::microseconds) {
       // An empty list is a reading too: it gives 0, while no list gives no sample.
       return OneOf(d.satellites, [](const auto& bars) { return double(bars.size()); });
     }},
    {{"quorvel_satellite_cno_dbhz",
      "Carrier-to-noise density of each satellite above the horizon, by receiver channel (NAV-SVINFO), "
      "dB-Hz"},
     false,
     [](const DeviceMetrics& d, std::chrono::microseconds) {
       // The channel label tells the samples of one device apart; without it they would all be the
       // same series.
       Samples samples;
       for (const core::gps::SatelliteBar& bar :
            d.satellites.value_or(std::vector<core::gps::SatelliteBar>{})) {
         samples.push_back({",channel=\"" + std::to_string(bar.channel) + "\"", double(bar.cno)});
       }
       return samples;
     }},
    {{"quorvel_clock_drift_seconds_per_second", "The receiver's clock drift (NAV-CLOCK), seconds per second"},
     false,
     [](const DeviceMetrics& d, std::chrono::microseconds) {
       // Nanoseconds per second to seconds per second: a drift of 25 gives 2.5e-08.
       return OneOf(d.clock, [](const core::gps::ClockReading& clock) { return clock.drift / 1e9; });
     }},
    {{"quorvel_clock_drift_accuracy_seconds_per_second",
      "The accuracy estimate of that drift (NAV-CLOCK), seconds per second"},
     false,
     [](const DeviceMetrics& d, std::chrono::microseconds) {
       // Picoseconds per second here, hence the other divisor: 500 gives 5e-10.
       return OneOf(d.clock, [](const core::gps::ClockReading& clock) { return clock.accuracy / 1e12; });
     }},
    {{"quorvel_output_frequency_hertz",
      "The output frequency of the PLL dividers read from the device, hertz"},
     false,
     [](const DeviceMetrics& d, std::chrono::microseconds) {
       return OneOf(d.outputHz, [](double hz) { return hz; });
     }},
    {{"quorvel_last_solution_age_seconds",
      "Time since the last navigation solution (NAV-PVT) arrived, seconds"},
     false,
     [](const DeviceMetrics& d, std::chrono::microseconds now) {
       // fixAt is used only when there is a fix. With now 2,500,000 microseconds after it, the
       // value is 2.5.
       return d.fix ? One(std::chrono::duration<double>(now - d.fixAt).count()) : Samples{};
     }},
}};

// The shortest text that reads back as `value` ("1", "2.5e-08").
std::string Number(double value) {
  std::array<char, 32> text{};
  // to_chars writes no terminating zero, so the string is cut at the end it returns. The shortest
  // form of a double takes at most 24 characters.
  const auto end = std::to_chars(text.data(), text.data() + text.size(), value).ptr;
  return std::string(text.data(), end);
}

// A copy, because a span needs the MetricFamily objects side by side. It must stay below
// kFamilies, which has to be initialized first.
const std::array<MetricFamily, kFamilies.size()> kPublicFamilies = [] {
  std::array<MetricFamily, kFamilies.size()> families{};
  for (std::size_t i = 0; i < kFamilies.size(); ++i) families[i] = kFamilies[i].family;
  return families;
}();

}  // namespace

std::span<const MetricFamily> MetricFamilies() {
  return kPublicFamilies;
}

std::string LabelValue(std::string_view latin1) {
  std::string escaped;
  // Going byte by byte splits no character: the three escaped ones are ASCII, and no byte of a
  // longer UTF-8 sequence is.
  for (const char c : hid::Utf8FromLatin1(latin1)) {
    if (c == '\\') {
      escaped += "\\\\";
    } else if (c == '"') {
      escaped += "\\\"";
    } else if (c == '\n') {
      escaped += "\\n";
    } else {
      escaped += c;
    }
  }
  return escaped;
}

std::string MetricsText(std::span<const DeviceMetrics> devices, std::chrono::microseconds now) {
  std::string text;
  // Families outside, devices inside: the format wants all lines of a family in one group. HELP
  // and TYPE are written even when no device has a sample.
  for (const Family& family : kFamilies) {
    text += "# HELP " + std::string(family.family.name) + " " + std::string(family.family.help) + "\n";
    text += "# TYPE " + std::string(family.family.name) + " gauge\n";
    for (const DeviceMetrics& device : devices) {
      // Whatever readings a device that is gone still holds would pass for current ones.
      if (!device.up && !family.whenDown) continue;
      const std::string serial = "serial=\"" + LabelValue(device.serial) + "\"";
      for (const Sample& sample : family.samples(device, now)) {
        // The extra labels bring their own leading comma: serial A1 and channel 3 with 41 dB-Hz
        // give quorvel_satellite_cno_dbhz{serial="A1",channel="3"} 41.
        text += std::string(family.family.name) + "{" + serial + sample.labels + "} " + Number(sample.value) +
                "\n";
      }
    }
  }
  return text;
}

}  // namespace cli::exporter
