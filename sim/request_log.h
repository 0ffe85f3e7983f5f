#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

namespace sim {

// Every request a simulated device receives, in order, stamped with the
// injected clock, so tests can assert order, bytes and pauses.
enum class RequestKind {
  Open,
  Close,
  ManufacturerString,
  ProductString,
  SerialNumberString,
  SendFeature,  // bytes: the whole report as sent, report ID first
  GetFeature,   // bytes: the report returned (empty when refused)
  ReadInput,    // bytes: what the read delivered
};

const char* ToString(RequestKind kind);

struct Request {
  std::chrono::microseconds time{0};
  std::string path;  // the interface the request went to
  RequestKind kind = RequestKind::Open;
  bool ok = true;
  std::vector<std::uint8_t> bytes;
};

// One line: time in ms, path, kind, ok or FAILED, the bytes in hexadecimal
// with a trailing zero fill summed up ("+44 zero bytes").
std::string ToString(const Request& request);

class RequestLog {
 public:
  // Called with every request as it is added (for a log file that an outside
  // observer reads while the program runs).
  using Sink = std::function<void(const Request&)>;
  void SetSink(Sink sink) { m_sink = std::move(sink); }
  // Whether the requests stay in memory for All(), Only(), ... (they do
  // unless told otherwise, for tests). A program on the simulator reads none
  // of them back: it keeps none, so that a long run does not grow, and its
  // sink still gets each request as it happens.
  void KeepInMemory(bool keep) {
    m_keep = keep;
    if (!keep) m_requests.clear();
  }

  void Add(Request request) {
    if (m_sink) m_sink(request);
    if (m_keep) m_requests.push_back(std::move(request));
  }
  const std::vector<Request>& All() const { return m_requests; }
  // The requests of these kinds only, in order.
  std::vector<Request> Only(std::initializer_list<RequestKind> kinds) const;
  // Feature reports sent (SendFeature) only.
  std::vector<std::vector<std::uint8_t>> SentReports() const;
  void Clear() { m_requests.clear(); }
  // Every request, one line each (see ToString(const Request&)), for test
  // failure messages and --simulate diagnostics.
  std::string ToString() const;

 private:
  std::vector<Request> m_requests;
  Sink m_sink;
  bool m_keep = true;
};

}  // namespace sim
