// The entry of the exporter's HTTP module (cli::exporter::kStartSymbol).
#include <type_traits>

#include "cli/exporter/metrics_server.h"

// C linkage keeps the name unmangled for the lookup by kStartSymbol; the caller owns the result.
extern "C" __attribute__((visibility("default"))) cli::exporter::MetricsServer* quorvel_start_metrics_server(
    const cli::ListenAddress& address, cli::exporter::MetricsServer::Render render, std::string& error) {
  return cli::exporter::StartHttpMetricsServer(address, std::move(render), error).release();
}

// The loader's cast checks no types, so a mismatch must fail here.
static_assert(std::is_same_v<decltype(&quorvel_start_metrics_server), cli::exporter::StartFunction>);
