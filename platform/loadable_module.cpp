/*
 * Finds a shared module on disk and hands back one symbol from it: ModuleCandidates builds the
 * ordered places to look, and LoadModuleSymbol lets the first file that exists decide the outcome.
 */
#include "platform/loadable_module.h"

#include <dlfcn.h>

#include "platform/program_file.h"

namespace platform {

void* LoadModuleSymbol(const std::vector<std::filesystem::path>& candidates, const char* symbol,
                       std::string& error) {
  for (const std::filesystem::path& candidate : candidates) {
    std::error_code ec;
    // With the error code given, a path that cannot be examined counts as absent instead of
    // throwing.
    if (!std::filesystem::exists(candidate, ec)) continue;
    void* module = ::dlopen(candidate.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!module) {
      const char* why = ::dlerror();
      error = why ? why : "cannot be loaded: " + candidate.string();
      // A file that exists but does not load ends the search; later candidates are not tried.
      return nullptr;
    }
    void* found = ::dlsym(module, symbol);
    if (!found) error = candidate.string() + " has no " + symbol;
    return found;
  }
  error = "none of";
  for (const std::filesystem::path& candidate : candidates) error += " " + candidate.string();
  error += " exists";
  return nullptr;
}

std::vector<std::filesystem::path> ModuleCandidates(std::string_view name) {
  std::vector<std::filesystem::path> candidates;
  // Without the program's own path, the install folder is the only candidate.
  if (const auto self = ProgramFile()) candidates.push_back(self->parent_path() / name);
  candidates.push_back(std::filesystem::path(QUORVEL_MODULE_DIR) / name);
  return candidates;
}

}  // namespace platform
