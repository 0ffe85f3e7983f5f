#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Loads the first of `candidates` that exists (dlopen, its symbols resolved
// now and kept to itself) and returns its `symbol`; the module stays loaded
// until the process ends. Null with `error` naming what failed.
void* LoadModuleSymbol(const std::vector<std::filesystem::path>& candidates, const char* symbol,
                       std::string& error);

// Where the programs look for their module `name`, in this order: beside the
// program (where the build puts it), then in the install's module folder.
std::vector<std::filesystem::path> ModuleCandidates(std::string_view name);

}  // namespace platform
