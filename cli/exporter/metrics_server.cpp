/*
 * Loads the HTTP module on the first call, keeps its entry point, and passes each call on to it.
 */
#include "cli/exporter/metrics_server.h"

#include "platform/loadable_module.h"

namespace cli::exporter {

std::unique_ptr<MetricsServer> StartMetricsServer(const ListenAddress& address, MetricsServer::Render render,
                                                  std::string& error) {
  static std::string loadError;
  // Runs once: a failed load is kept too, so loadError is static and later calls report the same
  // reason.
  static const auto start = [] {
    return reinterpret_cast<StartFunction>(
        platform::LoadModuleSymbol(platform::ModuleCandidates(kModuleName), kStartSymbol, loadError));
  }();
  if (!start) {
    error = "the exporter's HTTP module cannot be loaded: " + loadError;
    return nullptr;
  }
  return std::unique_ptr<MetricsServer>(start(address, std::move(render), error));
}

}  // namespace cli::exporter
