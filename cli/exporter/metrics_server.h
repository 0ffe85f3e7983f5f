#pragma once

#include <functional>
#include <memory>
#include <string>

#include "cli/listen_address.h"

namespace cli::exporter {

// The exporter's HTTP server, on threads of its own: GET /metrics answers
// what `render` makes (Prometheus's text format), GET / a page linking to
// it; any other method is refused (405), any other path not found (404).
// Bounded: kWorkers requests at a time, kWaiting accepted connections
// waiting for a worker (the rest wait in the kernel's backlog), reads and
// writes of kIoTimeoutSeconds, no request body.
class MetricsServer {
 public:
  static constexpr std::size_t kWorkers = 2;
  static constexpr std::size_t kWaiting = 8;
  static constexpr int kIoTimeoutSeconds = 3;

  // Called on the server's threads, one request at a time per thread.
  using Render = std::function<std::string()>;

  // Listening on `address` (port 0: one the system picks); null with `error`.
  static std::unique_ptr<MetricsServer> Start(const ListenAddress& address, Render render,
                                              std::string& error);
  // Stops: a request in hand is finished first (bounded by the timeouts).
  ~MetricsServer();
  MetricsServer(const MetricsServer&) = delete;
  MetricsServer& operator=(const MetricsServer&) = delete;

  // "127.0.0.1:9572", "[::1]:9572": with the port it listens on.
  const std::string& Address() const { return m_address; }

 private:
  struct Server;
  explicit MetricsServer(std::unique_ptr<Server> server);

  std::unique_ptr<Server> m_server;
  std::string m_address;
};

}  // namespace cli::exporter
