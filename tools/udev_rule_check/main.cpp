// udev_rule_check --identity VID:PID [--identity VID:PID ...] FILE.rules ...
// Prints each problem as FILE:LINE: message. Exit status 0 when every file is
// sound, 1 when a file has a problem or cannot be read, 2 for bad usage.
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "tools/udev_rule_check/udev_rule_check.h"

// All arguments are read before the first file is checked, so an --identity given after a file
// name counts for that file too.
int main(int argc, char** argv) {
  std::vector<tools::UsbIdentity> identities;
  std::vector<std::string> files;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    // As the last argument, --identity has no value to take, so it falls to the next branch and
    // prints the usage.
    if (arg == "--identity" && i + 1 < argc) {
      // ++i consumes the value, so the loop does not take it for a file name, and argv[i] in the
      // message below is that value.
      const auto id = tools::ParseIdentity(argv[++i]);
      if (!id) {
        std::cerr << "udev_rule_check: --identity takes VID:PID, four hex digits each, not \"" << argv[i]
                  << "\"\n";
        return 2;
      }
      identities.push_back(*id);
    } else if (!arg.empty() && arg[0] == '-') {
      std::cerr << "usage: udev_rule_check --identity VID:PID [--identity VID:PID ...] FILE.rules ...\n";
      return 2;
    } else {
      files.emplace_back(arg);
    }
  }
  if (identities.empty() || files.empty()) {
    std::cerr << "usage: udev_rule_check --identity VID:PID [--identity VID:PID ...] FILE.rules ...\n";
    return 2;
  }

  int status = 0;
  for (const std::string& file : files) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
      std::cerr << file << ": cannot be read\n";
      status = 1;
      continue;
    }
    bool sound = true;
    std::ostringstream text;
    // An empty file inserts nothing; the checker then gets an empty text and reports each identity
    // as having no rule.
    text << in.rdbuf();
    if (const auto problem = tools::CheckRulesFileName(file)) {
      std::cerr << file << ": " << *problem << "\n";
      sound = false;
    }
    for (const tools::RuleProblem& problem : tools::CheckUdevRules(text.str(), identities)) {
      std::cerr << file << ":" << problem.line << ": " << problem.message << "\n";
      sound = false;
    }
    if (sound) {
      std::cout << file << ": sound\n";
    } else {
      // One bad file settles the exit status, but the remaining files are still checked.
      status = 1;
    }
  }
  return status;
}
