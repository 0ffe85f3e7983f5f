#pragma once

#include <chrono>
#include <span>
#include <string>
#include <string_view>

#include "cli/exporter/device_metrics.h"

namespace cli::exporter {

// A metric family of /metrics; the README's table lists the same.
struct MetricFamily {
  std::string_view name;
  std::string_view help;  // also its unit, where it has one
};

// Every family, in the order they are written (each a gauge).
std::span<const MetricFamily> MetricFamilies();

// The Prometheus text exposition format (version 0.0.4) of `devices`, each
// sample labelled with its device's serial number; `now` (the clock of
// DeviceMetrics::fixAt) dates the age of the last solution.
std::string MetricsText(std::span<const DeviceMetrics> devices, std::chrono::microseconds now);

// A label value as the format takes it: Latin-1 to UTF-8, then backslash,
// double quote and line feed escaped.
std::string LabelValue(std::string_view latin1);

}  // namespace cli::exporter
