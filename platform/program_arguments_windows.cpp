/*
 * Splits the process's wide command line and converts each piece to UTF-8, falling back to the
 * given argv when the split fails or its count differs from argc.
 */
#include <windows.h>
// after windows.h
#include <shellapi.h>

#include <memory>

#include "platform/program_arguments.h"

namespace platform {

namespace {

std::string Utf8(const wchar_t* text) {
  // Length -1 makes the count include the terminating zero: "ab" gives 3, an empty string 1 and a
  // failure 0, hence the test below.
  const int length = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
  if (length <= 1) return {};
  std::string utf8(static_cast<std::size_t>(length), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text, -1, utf8.data(), length, nullptr, nullptr);
  utf8.pop_back();  // the terminating zero
  return utf8;
}

// CommandLineToArgvW returns one block holding pointers and text, so a single LocalFree releases
// everything.
struct LocalFreer {
  void operator()(wchar_t** arguments) const { LocalFree(arguments); }
};

}  // namespace

std::vector<std::string> Utf8Arguments(int argc, const char* const* argv) {
  int count = 0;
  const std::unique_ptr<wchar_t*, LocalFreer> wide(CommandLineToArgvW(GetCommandLineW(), &count));
  // Should the wide command line not split as argv did, argv stands.
  if (!wide || count != argc) return std::vector<std::string>(argv, argv + argc);
  std::vector<std::string> arguments;
  arguments.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) arguments.push_back(Utf8(wide.get()[i]));
  return arguments;
}

}  // namespace platform
