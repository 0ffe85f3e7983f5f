#pragma once

#include <filesystem>
#include <optional>

namespace platform {

// The running program's own file (/proc/self/exe, GetModuleFileNameW);
// nullopt when the system does not say.
std::optional<std::filesystem::path> ProgramFile();

}  // namespace platform
