#pragma once

#include <string>

namespace platform {

// The system's text for a Windows error code (GetLastError(), WSAGetLastError()),
// without its closing full stop and line break: "Access is denied".
std::string WindowsErrorText(unsigned long code);

}  // namespace platform
