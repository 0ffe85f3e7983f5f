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
// writes of kIoTimeoutSeconds, no request body. Destroying it stops it: a
// request in hand is finished first (bounded by the timeouts).
class MetricsServer {
 public:
  static constexpr std::size_t kWorkers = 2;
  static constexpr std::size_t kWaiting = 8;
  static constexpr int kIoTimeoutSeconds = 3;

  // Called on the server's threads, one request at a time per thread.
  using Render = std::function<std::string()>;

  virtual ~MetricsServer() = default;
  // "127.0.0.1:9572", "[::1]:9572": with the port it listens on.
  virtual const std::string& Address() const = 0;
};

// The server itself (http_metrics_server.cpp), in a module of its own: the
// HTTP library and what it links (TLS, compression) are loaded only by the
// exporter, not at every start of quorvel-cli. Listening on `address` (port
// 0: one the system picks); null with `error`.
std::unique_ptr<MetricsServer> StartHttpMetricsServer(const ListenAddress& address,
                                                      MetricsServer::Render render, std::string& error);

// The module's entry, named kStartSymbol: StartHttpMetricsServer, released.
using StartFunction = MetricsServer* (*)(const ListenAddress& address, MetricsServer::Render render,
                                         std::string& error);
inline constexpr const char* kStartSymbol = "quorvel_start_metrics_server";
inline constexpr const char* kModuleName = "quorvel-http-server.so";

// Loads the module (beside the program, else in the install's module
// folder) and starts the server from it; null with `error`.
std::unique_ptr<MetricsServer> StartMetricsServer(const ListenAddress& address, MetricsServer::Render render,
                                                  std::string& error);

}  // namespace cli::exporter
