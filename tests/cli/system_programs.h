#pragma once

// What the tests that run gpsd and chronyd share: finding a program of the
// machine, and a free loopback port.

#include <filesystem>
#include <string>

namespace cli_test {

// `name` in PATH or in the sbin folders; empty when it is in none.
std::filesystem::path FindSystemProgram(const std::string& name);

// A loopback port free now; -1 when none could be had.
int FreeLoopbackPort();

}  // namespace cli_test
