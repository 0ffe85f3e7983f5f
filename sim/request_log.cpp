/*
 * Turns logged requests into selected copies and readable lines. The two filters copy matching
 * entries in log order, so their results stay valid when the log is cleared. The text of the whole
 * log is built from the one-line form of each request, which in turn uses the kind's name. With
 * nothing kept in memory, the filters and the whole-log text come back empty.
 */
#include "sim/request_log.h"

#include <algorithm>
#include <cstdio>

namespace sim {

const char* ToString(RequestKind kind) {
  switch (kind) {
    case RequestKind::Open:
      return "Open";
    case RequestKind::Close:
      return "Close";
    case RequestKind::ManufacturerString:
      return "ManufacturerString";
    case RequestKind::ProductString:
      return "ProductString";
    case RequestKind::SerialNumberString:
      return "SerialNumberString";
    case RequestKind::SendFeature:
      return "SendFeature";
    case RequestKind::GetFeature:
      return "GetFeature";
    case RequestKind::ReadInput:
      return "ReadInput";
  }
  // Reached only by a value outside the enumerators.
  return "?";
}

std::vector<Request> RequestLog::Only(std::initializer_list<RequestKind> kinds) const {
  std::vector<Request> selected;
  for (const auto& request : m_requests) {
    if (std::find(kinds.begin(), kinds.end(), request.kind) != kinds.end()) {
      selected.push_back(request);
    }
  }
  return selected;
}

std::vector<std::vector<std::uint8_t>> RequestLog::SentReports() const {
  std::vector<std::vector<std::uint8_t>> reports;
  for (const auto& request : m_requests) {
    // Refused reports are included too, since ok is not looked at.
    if (request.kind == RequestKind::SendFeature) reports.push_back(request.bytes);
  }
  return reports;
}

std::string ToString(const Request& request) {
  char head[96];
  std::snprintf(head, sizeof head, "%10.3f ms %s %s %s", static_cast<double>(request.time.count()) / 1000.0,
                request.path.c_str(), ToString(request.kind), request.ok ? "ok" : "FAILED");
  std::string line = head;
  const auto& bytes = request.bytes;
  // A run of trailing zeros (the zero fill of a report) is summed up.
  std::size_t shown = bytes.size();
  while (shown > 0 && bytes[shown - 1] == 0) --shown;
  // Fewer than four trailing zeros are printed as they are: 01 00 00 00 stays whole, while 01 00
  // 00 00 00 becomes "01 +4 zero bytes".
  if (bytes.size() - shown < 4) shown = bytes.size();
  for (std::size_t i = 0; i < shown; ++i) {
    char hex[4];
    std::snprintf(hex, sizeof hex, " %02X", bytes[i]);
    line += hex;
  }
  if (shown < bytes.size()) {
    line += " +" + std::to_string(bytes.size() - shown) + " zero bytes";
  }
  return line;
}

std::string RequestLog::ToString() const {
  std::string text;
  for (const auto& request : m_requests) {
    text += sim::ToString(request);
    text += '\n';
  }
  return text;
}

}  // namespace sim
