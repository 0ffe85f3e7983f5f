#pragma once

// A checker for the project's udev rule: the syntax of a rules file as
// udev(7) describes it, and that its rules grant the user at the seat access
// to exactly the device's identities. Debian 12's udevadm has no `verify`.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tools {

// A USB identity as udev matches it in sysfs: four lower-case hex digits each.
struct UsbIdentity {
  std::string vendor;
  std::string product;

  friend bool operator==(const UsbIdentity&, const UsbIdentity&) = default;
};

struct RuleProblem {
  int line;  // 1-based; 0 for the file as a whole
  std::string message;
};

// "1209:0001" (four hex digits each side, any case) to lower case; nullopt
// for anything else.
std::optional<UsbIdentity> ParseIdentity(std::string_view text);

// Every problem of a rules file's text: syntax (keys, attributes, operators,
// quoting, commas, line continuations), and then each rule must tag a hidraw
// node of one of `identities` (ATTRS{idVendor}, ATTRS{idProduct}) with
// TAG+="uaccess" (and at most GROUP= with MODE="0660"), and each identity
// must have such a rule. A rule with ENV{SYSTEMD_WANTS} grants nothing: it
// matches such a node and names a unit only (TAG+="systemd", PROGRAM,
// SYMLINK+=, ENV{SYSTEMD_WANTS}+=).
std::vector<RuleProblem> CheckUdevRules(std::string_view text, const std::vector<UsbIdentity>& identities);

// The rules file's name: "NN-name.rules" with NN below 73, so that the
// uaccess tag is set before systemd's 73-seat-late.rules applies it. Returns
// the problem, or nullopt.
std::optional<std::string> CheckRulesFileName(std::string_view fileName);

}  // namespace tools
