/*
 * Checks the text of a udev rules file against the USB identities it should grant access to, and a
 * rules file's name against its place in udev's order. CheckUdevRules works in two passes: the
 * first joins continued lines and has ParseRule split each rule into pairs, and the second runs
 * only if the first found no problem. That second pass sends a rule that names a systemd unit to
 * CheckServiceRule and the others to CheckIdentityRule, then compares the identities granted with
 * those wanted. Problems collect in one vector, and an empty one means none was found.
 */
#include "tools/udev_rule_check/udev_rule_check.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstddef>
#include <utility>

namespace tools {
namespace {

// What ParseRule accepts after a key: None refuses braces, Required insists on them, Optional
// takes the key either way.
enum class AttrUse { None, Required, Optional };

// What one key allows. A key may have both flags: ATTR can be compared or written, while OWNER can
// only be assigned and KERNEL only matched.
struct KeyKind {
  std::string_view name;
  AttrUse attr;
  bool match;   // may take == and !=
  bool assign;  // may take =, +=, -= and :=
};

// udev(7), systemd 252.
constexpr std::array kKeys = {
    KeyKind{"ACTION", AttrUse::None, true, false},    KeyKind{"DEVPATH", AttrUse::None, true, false},
    KeyKind{"KERNEL", AttrUse::None, true, false},    KeyKind{"KERNELS", AttrUse::None, true, false},
    KeyKind{"SUBSYSTEM", AttrUse::None, true, false}, KeyKind{"SUBSYSTEMS", AttrUse::None, true, false},
    KeyKind{"DRIVER", AttrUse::None, true, false},    KeyKind{"DRIVERS", AttrUse::None, true, false},
    KeyKind{"ATTRS", AttrUse::Required, true, false}, KeyKind{"TAGS", AttrUse::None, true, false},
    KeyKind{"TEST", AttrUse::Optional, true, false},  KeyKind{"PROGRAM", AttrUse::None, true, false},
    KeyKind{"RESULT", AttrUse::None, true, false},    KeyKind{"CONST", AttrUse::Required, true, false},
    KeyKind{"NAME", AttrUse::None, true, true},       KeyKind{"SYMLINK", AttrUse::None, true, true},
    KeyKind{"ATTR", AttrUse::Required, true, true},   KeyKind{"SYSCTL", AttrUse::Required, true, true},
    KeyKind{"ENV", AttrUse::Required, true, true},    KeyKind{"TAG", AttrUse::None, true, true},
    KeyKind{"OWNER", AttrUse::None, false, true},     KeyKind{"GROUP", AttrUse::None, false, true},
    KeyKind{"MODE", AttrUse::None, false, true},      KeyKind{"SECLABEL", AttrUse::Required, false, true},
    KeyKind{"RUN", AttrUse::Optional, false, true},   KeyKind{"LABEL", AttrUse::None, false, true},
    KeyKind{"GOTO", AttrUse::None, false, true},      KeyKind{"IMPORT", AttrUse::Required, false, true},
    KeyKind{"OPTIONS", AttrUse::None, false, true},
};

// One comma-separated part of a rule: ATTRS{idVendor}=="1a2b" becomes key ATTRS, attr idVendor, op
// == and value 1a2b, without the quotes. An empty attr can only mean that there were no braces,
// because ParseRule refuses KEY{}.
struct Pair {
  std::string key;
  std::string attr;  // between the braces; empty without
  std::string op;
  std::string value;
};

struct Rule {
  // The first physical line of a rule that was continued over several.
  int line;
  std::vector<Pair> pairs;
};

// Of the operators ParseRule accepts, the ones that are not a match count as assignments.
bool IsMatchOp(std::string_view op) {
  return op == "==" || op == "!=";
}

// Callers use both modes to tell a wrong case from a wrong value: "1A2B" passes with lowerOnly
// false and fails with true, while "12g4" fails both.
bool IsHex4(std::string_view text, bool lowerOnly) {
  return text.size() == 4 && std::all_of(text.begin(), text.end(), [lowerOnly](char c) {
           return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (!lowerOnly && c >= 'A' && c <= 'F');
         });
}

std::string Lower(std::string_view text) {
  std::string out(text);
  // std::tolower is undefined for negative values, so a char above 0x7F must go through unsigned
  // char first.
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

std::string KeyText(const Pair& pair) {
  return pair.attr.empty() ? pair.key : pair.key + "{" + pair.attr + "}";
}

// One rule's text to its pairs; the first problem found ends the parse.
std::optional<std::string> ParseRule(std::string_view text, std::vector<Pair>& pairs) {
  std::size_t i = 0;
  const auto skipSpace = [&] {
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  };
  // Each turn reads one pair and the comma after it. The loop ends only by a return: nullopt when
  // the text ends after a complete pair, otherwise a message. On failure `pairs` may already hold
  // the earlier pairs, so the caller must not use them.
  while (true) {
    skipSpace();
    const std::size_t keyStart = i;
    while (i < text.size() && (std::isupper(static_cast<unsigned char>(text[i])) || text[i] == '_')) ++i;
    Pair pair;
    pair.key = std::string(text.substr(keyStart, i - keyStart));
    // A lower-case key stops the scan at once and lands here with its text. A mixed one such as
    // "Attr" yields the key "A" and is reported as unknown below.
    if (pair.key.empty()) return "expected a key at \"" + std::string(text.substr(keyStart)) + "\"";
    const auto kind =
        std::find_if(kKeys.begin(), kKeys.end(), [&](const KeyKind& k) { return k.name == pair.key; });
    if (kind == kKeys.end()) return "unknown key " + pair.key;
    // The brace must follow the key directly. After a space it is not read as an attribute, and
    // the checks below then report it.
    if (i < text.size() && text[i] == '{') {
      const std::size_t close = text.find('}', i);
      if (close == std::string_view::npos) return pair.key + "{ has no closing brace";
      pair.attr = std::string(text.substr(i + 1, close - i - 1));
      if (pair.attr.empty()) return pair.key + "{} names no attribute";
      i = close + 1;
    }
    if (kind->attr == AttrUse::Required && pair.attr.empty())
      return pair.key + " needs an attribute: " + pair.key + "{...}";
    if (kind->attr == AttrUse::None && !pair.attr.empty()) return pair.key + " takes no attribute";
    skipSpace();
    // The two-character operators must be tried before "=". Otherwise "==" would be taken as "="
    // and the second "=" would stand where the opening quote is expected.
    for (std::string_view op : {"==", "!=", "+=", "-=", ":=", "="}) {
      if (text.substr(i, op.size()) == op) {
        pair.op = std::string(op);
        break;
      }
    }
    if (pair.op.empty()) return "expected an operator (==, !=, =, +=, -=, :=) after " + KeyText(pair);
    i += pair.op.size();
    if (IsMatchOp(pair.op) && !kind->match)
      return KeyText(pair) + " is an assignment, not a match: " + pair.op;
    if (!IsMatchOp(pair.op) && !kind->assign) {
      return KeyText(pair) + " can only be matched (== or !=), not assigned with " + pair.op;
    }
    skipSpace();
    if (i >= text.size() || text[i] != '"')
      return "the value of " + KeyText(pair) + " is not in double quotes";
    ++i;
    while (i < text.size() && text[i] != '"') {
      // Steps over the backslash so that the next character is taken as it is: \" adds a quote to
      // the value and does not end it.
      if (text[i] == '\\' && i + 1 < text.size()) ++i;
      pair.value.push_back(text[i]);
      ++i;
    }
    if (i >= text.size()) return "the value of " + KeyText(pair) + " has no closing quote";
    ++i;
    pairs.push_back(std::move(pair));
    skipSpace();
    if (i >= text.size()) return std::nullopt;
    // `pair` was moved from above, so the message has to read the stored copy in pairs.back().
    if (text[i] != ',')
      return "expected a comma after " + KeyText(pairs.back()) + ", found \"" + std::string(text.substr(i)) +
             "\"";
    ++i;
    skipSpace();
    if (i >= text.size()) return "the rule ends with a comma";
  }
}

// Both key and attr must be equal, so without the third argument only a pair without braces is
// found. Returns the first such pair or null; the pointer is into rule.pairs and lasts only while
// that vector is unchanged.
const Pair* Find(const Rule& rule, std::string_view key, std::string_view attr = {}) {
  for (const Pair& pair : rule.pairs) {
    if (pair.key == key && pair.attr == attr) return &pair;
  }
  return nullptr;
}

std::string IdentityText(const UsbIdentity& id) {
  return id.vendor + ":" + id.product;
}

// The rule's identity problems; `granted` gets the identity it grants.
void CheckIdentityRule(const Rule& rule, std::vector<RuleProblem>& problems,
                       std::optional<UsbIdentity>& granted) {
  const auto problem = [&](std::string message) { problems.push_back({rule.line, std::move(message)}); };
  // `problems` already holds what earlier rules reported, so this rule is judged by whether the
  // count grows, not by whether the vector is empty.
  const size_t before = problems.size();
  for (const Pair& pair : rule.pairs) {
    // ATTRS also searches the parent devices, where the USB ids are found; ATTR reads only the
    // node itself.
    if (pair.key == "ATTR" && (pair.attr == "idVendor" || pair.attr == "idProduct")) {
      problem("ATTR{" + pair.attr + "} looks at the hidraw node itself, which has no " + pair.attr +
              ": use ATTRS{" + pair.attr + "}");
    }
    // Already reported just above; this keeps the same pair from being reported again as not
    // belonging.
    const bool idAttr = pair.key == "ATTR" && (pair.attr == "idVendor" || pair.attr == "idProduct");
    // The group of a machine with no seat: GROUP=, and MODE="0660" for it.
    const bool group = (pair.key == "GROUP" && pair.op == "=") ||
                       (pair.key == "MODE" && pair.op == "=" && pair.value == "0660");
    const bool ours = (pair.key == "SUBSYSTEM" || pair.key == "ATTRS" || pair.key == "TAG" || group);
    if (!ours && !idAttr)
      problem(KeyText(pair) + " does not belong in this rule: it only tags the device's node");
  }
  const Pair* subsystem = Find(rule, "SUBSYSTEM");
  if (!subsystem || subsystem->op != "==" || subsystem->value != "hidraw") {
    problem("the rule does not match hidraw nodes: SUBSYSTEM==\"hidraw\"");
  }
  UsbIdentity id;
  // Fills `id` through the two pointers. A field stays empty when its check fails, but then a
  // problem was added and `id` is not handed out.
  for (const auto& [attr, field] : {std::pair{"idVendor", &id.vendor}, std::pair{"idProduct", &id.product}}) {
    const Pair* pair = Find(rule, "ATTRS", attr);
    if (!pair || pair->op != "==") {
      problem(std::string("the rule does not match ATTRS{") + attr + "}==\"xxxx\"");
    } else if (IsHex4(pair->value, false) && !IsHex4(pair->value, true)) {
      // Right digits in the wrong case: "1A2B" gets this message with "1a2b" as the spelling to
      // use.
      problem(std::string("ATTRS{") + attr + "}==\"" + pair->value +
              "\" never matches: sysfs spells it in lower case, \"" + Lower(pair->value) + "\"");
    } else if (!IsHex4(pair->value, true)) {
      problem(std::string("ATTRS{") + attr + "}==\"" + pair->value + "\" is not four lower-case hex digits");
    } else {
      *field = pair->value;
    }
  }
  bool tagged = false;
  for (const Pair& pair : rule.pairs) {
    // Other tags are allowed and passed over; only uaccess decides whether the node is tagged.
    if (pair.key != "TAG" || pair.value != "uaccess") continue;
    if (pair.op == "+=") {
      tagged = true;
    } else if (pair.op == "=" || pair.op == ":=") {
      problem("TAG" + pair.op + "\"uaccess\" drops the node's other tags: use TAG+=\"uaccess\"");
      // Counts as tagged, so the rule gets the message about the operator and not also the one
      // about a missing tag.
      tagged = true;
    }
  }
  if (!tagged) problem("the rule does not tag the node with TAG+=\"uaccess\"");
  if (problems.size() == before) granted = id;
}

// A rule that asks systemd for a unit (ENV{SYSTEMD_WANTS}) grants nothing.
bool IsServiceRule(const Rule& rule) {
  // The operator does not matter here: ENV{SYSTEMD_WANTS}="x" is also sent to CheckServiceRule,
  // which then reports it because it accepts only +=.
  return Find(rule, "ENV", "SYSTEMD_WANTS") != nullptr;
}

// The service rule matches a hidraw node of one of the device's identities
// and only names the unit: the node's systemd tag, the escaped serial number
// (PROGRAM), a link and the unit.
void CheckServiceRule(const Rule& rule, const std::vector<UsbIdentity>& identities,
                      std::vector<RuleProblem>& problems) {
  const auto problem = [&](std::string message) { problems.push_back({rule.line, std::move(message)}); };
  for (const Pair& pair : rule.pairs) {
    const bool ours = pair.key == "SUBSYSTEM" || pair.key == "ATTRS" || pair.key == "PROGRAM" ||
                      (pair.key == "SYMLINK" && pair.op == "+=") ||
                      (pair.key == "TAG" && pair.op == "+=" && pair.value == "systemd") ||
                      (pair.key == "ENV" && pair.attr == "SYSTEMD_WANTS" && pair.op == "+=");
    if (!ours) problem(KeyText(pair) + " does not belong in the service rule: it only names the unit");
  }
  const Pair* subsystem = Find(rule, "SUBSYSTEM");
  if (!subsystem || subsystem->op != "==" || subsystem->value != "hidraw") {
    problem("the rule does not match hidraw nodes: SUBSYSTEM==\"hidraw\"");
  }
  const Pair* vendor = Find(rule, "ATTRS", "idVendor");
  const Pair* product = Find(rule, "ATTRS", "idProduct");
  // The values are compared as spelled, so upper-case digits in the rule do not match an identity
  // in lower case.
  const bool known = vendor && product &&
                     std::find(identities.begin(), identities.end(),
                               UsbIdentity{vendor->value, product->value}) != identities.end();
  if (!known) problem("the service rule does not match one of the device's identities");
}

}  // namespace

// Takes "vvvv:pppp" in either case and returns it in lower case: "1A2B:00FF" gives 1a2b and 00ff.
// The split is at the first colon, so a second one makes the product too long and the result is
// nullopt.
std::optional<UsbIdentity> ParseIdentity(std::string_view text) {
  const std::size_t colon = text.find(':');
  if (colon == std::string_view::npos) return std::nullopt;
  const std::string_view vendor = text.substr(0, colon);
  const std::string_view product = text.substr(colon + 1);
  if (!IsHex4(vendor, false) || !IsHex4(product, false)) return std::nullopt;
  return UsbIdentity{Lower(vendor), Lower(product)};
}

// `identities` must be in lower case, as ParseIdentity returns them, because they are compared
// byte for byte with values that passed the lower-case check.
std::vector<RuleProblem> CheckUdevRules(std::string_view text, const std::vector<UsbIdentity>& identities) {
  std::vector<RuleProblem> problems;
  std::vector<Rule> rules;

  // Lines, joined where one ends with a backslash.
  int lineNo = 0;
  std::string pending;
  int pendingLine = 0;
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(pos, end - pos);
    // For a last line without a newline this is one past the size, which ends the loop.
    pos = end + 1;
    ++lineNo;
    // Must come before the backslash test, or a continued line ending in CR LF would not be seen
    // as continued.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (pending.empty()) pendingLine = lineNo;
    if (!line.empty() && line.back() == '\\') {
      line.remove_suffix(1);
      pending += line;
      if (pos >= text.size())
        problems.push_back({lineNo, "the last line ends with a continuation backslash"});
      continue;
    }
    pending += line;
    const std::size_t first = pending.find_first_not_of(" \t");
    // Looks at the joined text, so a comment line that ends with a backslash takes the next line
    // into the comment.
    if (first != std::string::npos && pending[first] != '#') {
      Rule rule{pendingLine, {}};
      if (auto problem = ParseRule(std::string_view(pending).substr(first), rule.pairs)) {
        problems.push_back({pendingLine, *problem});
      } else {
        rules.push_back(std::move(rule));
      }
    }
    pending.clear();
  }
  // A rule that could not be parsed would otherwise also show up below as an identity without a
  // rule.
  if (!problems.empty()) return problems;

  std::vector<UsbIdentity> granted;
  for (const Rule& rule : rules) {
    if (IsServiceRule(rule)) {
      CheckServiceRule(rule, identities, problems);
      // A service rule is not added to `granted`; its identity still needs a rule of its own.
      continue;
    }
    std::optional<UsbIdentity> id;
    CheckIdentityRule(rule, problems, id);
    // CheckIdentityRule has already reported why. The identity stays out of `granted`, so unless
    // another rule grants it, the last loop reports it as well.
    if (!id) continue;
    if (std::find(identities.begin(), identities.end(), *id) == identities.end()) {
      problems.push_back({rule.line, "the rule grants access to " + IdentityText(*id) +
                                         ", which is not one of the device's identities"});
    } else if (std::find(granted.begin(), granted.end(), *id) != granted.end()) {
      problems.push_back({rule.line, "a second rule for " + IdentityText(*id)});
    } else {
      granted.push_back(*id);
    }
  }
  for (const UsbIdentity& id : identities) {
    if (std::find(granted.begin(), granted.end(), id) == granted.end()) {
      problems.push_back({0, "no rule grants access to " + IdentityText(id)});
    }
  }
  return problems;
}

// Returns nullopt for an acceptable name, otherwise the reason. Folders before the last slash are
// ignored.
std::optional<std::string> CheckRulesFileName(std::string_view fileName) {
  const std::size_t slash = fileName.find_last_of('/');
  if (slash != std::string_view::npos) fileName.remove_prefix(slash + 1);
  constexpr std::string_view kSuffix = ".rules";
  // With <=, a file named just ".rules" is refused too.
  if (fileName.size() <= kSuffix.size() || fileName.substr(fileName.size() - kSuffix.size()) != kSuffix) {
    return "udev reads only files whose name ends in .rules";
  }
  // The dash must be the third character, so "7-a.rules" and "100-a.rules" are both refused.
  if (fileName.size() < 4 || !std::isdigit(static_cast<unsigned char>(fileName[0])) ||
      !std::isdigit(static_cast<unsigned char>(fileName[1])) || fileName[2] != '-') {
    return "the name does not start with a two-digit number and a dash (NN-name.rules)";
  }
  // '7' and '2' give 72, the highest number accepted. udev reads rules files in the order of their
  // names, so the tag has to be set before 73-seat-late.rules acts on it; 73 is refused whatever
  // follows the dash.
  const int number = (fileName[0] - '0') * 10 + (fileName[1] - '0');
  if (number >= 73)
    return "the number " + std::to_string(number) + " sorts after 73-seat-late.rules, which applies uaccess";
  return std::nullopt;
}

}  // namespace tools
