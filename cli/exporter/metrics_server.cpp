#include "cli/exporter/metrics_server.h"

#include <vector>

#include "platform/loadable_module.h"
#include "platform/program_file.h"

namespace cli::exporter {

std::unique_ptr<MetricsServer> StartMetricsServer(const ListenAddress& address, MetricsServer::Render render,
                                                  std::string& error) {
  static std::string loadError;
  static const auto start = [] {
    std::vector<std::filesystem::path> candidates;
    if (const auto self = platform::ProgramFile()) candidates.push_back(self->parent_path() / kModuleName);
    candidates.push_back(std::filesystem::path(QUORVEL_MODULE_DIR) / kModuleName);
    return reinterpret_cast<StartFunction>(platform::LoadModuleSymbol(candidates, kStartSymbol, loadError));
  }();
  if (!start) {
    error = "the exporter's HTTP module cannot be loaded: " + loadError;
    return nullptr;
  }
  return std::unique_ptr<MetricsServer>(start(address, std::move(render), error));
}

}  // namespace cli::exporter
