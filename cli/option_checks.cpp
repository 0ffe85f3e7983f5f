/*
 * Builds CLI11 validators, whose functions return an empty string to accept a value and the reason
 * to refuse it.
 */
#include "cli/option_checks.h"

#include "platform/user_file.h"
#include "platform/utf8_path.h"

namespace cli {

CLI::Validator NonEmpty() {
  return CLI::Validator(
      [](const std::string& value) { return value.empty() ? std::string("is empty") : std::string(); },
      "NONEMPTY", "NonEmpty");
}

CLI::Validator UserFile(std::uintmax_t maxBytes) {
  return CLI::Validator(
      [maxBytes](const std::string& value) {
        std::string error;
        // Answered here because the refusal below starts with the value, which would leave nothing
        // before the colon.
        if (value.empty()) return std::string("is empty");
        return platform::CheckUserFile(platform::PathFromUtf8(value), maxBytes, error) ? std::string()
                                                                                       : value + ": " + error;
      },
      "FILE", "UserFile");
}

CLI::Validator UserFileOrStandardInput(std::uintmax_t maxBytes) {
  const CLI::Validator file = UserFile(maxBytes);
  // `file` is captured by copy, as the check runs after this function returned. A file named "-"
  // must be given as "./-".
  return CLI::Validator([file](std::string& value) { return value == "-" ? std::string() : file(value); },
                        "FILE|-", "UserFileOrStandardInput");
}

}  // namespace cli
