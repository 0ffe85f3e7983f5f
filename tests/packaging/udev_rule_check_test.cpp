// The udev rule checker: a sound rules file passes, and each broken rule of
// the table is refused with the problem a reader needs to mend it.

#include "tools/udev_rule_check/udev_rule_check.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace {

using tools::CheckRulesFileName;
using tools::CheckUdevRules;
using tools::ParseIdentity;
using tools::RuleProblem;
using tools::UsbIdentity;

// The file must grant access to each identity here. The order matters to the row EmptyFile, which
// lacks both rules and expects 1209:0001 to be reported first.
const std::vector<UsbIdentity> kIdentities = {{"1209", "0001"}, {"1209", "0002"}};

// The bootloader's rule, right, after each broken application rule.
const std::string kBootRule =
    R"(SUBSYSTEM=="hidraw", ATTRS{idVendor}=="1209", ATTRS{idProduct}=="0002", TAG+="uaccess")"
    "\n";

// Writes one line per problem, such as "2: the rule ends with a comma". A list without problems
// gives an empty string, so the tests of sound files compare with "" and a failure prints whatever
// was found.
std::string Describe(const std::vector<RuleProblem>& problems) {
  std::string text;
  for (const RuleProblem& p : problems) text += std::to_string(p.line) + ": " + p.message + "\n";
  return text;
}

// Covers the layout the checker must put up with: comments with and without indentation, an empty
// line, blanks and a tab between the parts, and a last line without a line break.
TEST(UdevRuleCheck, TheProjectsRuleShapeIsSound) {
  // The rule for 0002 ends its first line in a backslash, which the raw string keeps as it stands,
  // and the line break comes from the ordinary literal after it. The checker has to join the two
  // lines before it reads the rule, or the first half would seem to end with a comma.
  const std::string text =
      "# comment\n"
      "\n"
      "   # indented comment\n"
      R"(SUBSYSTEM=="hidraw", ATTRS{idVendor}=="1209", ATTRS{idProduct}=="0001", TAG+="uaccess")"
      "\n"
      // The same, spread over two lines and with blanks around the operators.
      R"(SUBSYSTEM == "hidraw",   ATTRS{idVendor}=="1209", \)"
      "\n"
      R"(  ATTRS{idProduct}=="0002",	TAG += "uaccess")";
  EXPECT_EQ(Describe(CheckUdevRules(text, kIdentities)), "");
}

// GROUP and MODE are accepted here beside the uaccess tag, whereas the row WorldWritableMode has
// MODE="0666" without a group refused.
TEST(UdevRuleCheck, AGroupForHeadlessUseAndAServiceRuleAreSound) {
  // The first two rules match the same identity, but the second names a systemd unit and grants no
  // access, so it must not count as a duplicate of the first. In udev %c stands for the output of
  // PROGRAM, which here is the escaped serial number that completes the unit's name. The boot rule
  // at the end covers 1209:0002, without which the file would be refused as incomplete.
  const std::string text =
      R"(SUBSYSTEM=="hidraw", ATTRS{idVendor}=="1209", ATTRS{idProduct}=="0001", TAG+="uaccess", GROUP="quorvel", MODE="0660")"
      "\n"
      R"(SUBSYSTEM=="hidraw", ATTRS{idVendor}=="1209", ATTRS{idProduct}=="0001", TAG+="systemd", )"
      R"(PROGRAM=="/usr/bin/systemd-escape $attr{serial}", SYMLINK+="quorvel/$attr{serial}", )"
      R"(ENV{SYSTEMD_WANTS}+="quorvel-gps-forward@%c.service")"
      "\n" +
      kBootRule;
  EXPECT_EQ(Describe(CheckUdevRules(text, kIdentities)), "");
}

// One rules file with a fault in it and the first problem the checker must report. Where a fault
// spoils one rule, the rest of the file is kept sound, so that the expected problem is the one
// that comes first.
struct BrokenCase {
  const char* name;
  // A std::string and not a literal, because the rows join their text with kBootRule.
  std::string text;
  int line;
  // Compared in full, so rewording a message in the checker means changing its row here too.
  std::string message;
};

// GoogleTest finds this function through the namespace of its argument, so it must stay in the
// same namespace as BrokenCase. Without it a failure would show the raw bytes of the struct in
// place of the row's name.
void PrintTo(const BrokenCase& c, std::ostream* os) {
  *os << c.name;
}

class BrokenRule : public testing::TestWithParam<BrokenCase> {};

TEST_P(BrokenRule, IsRefusedWithItsProblem) {
  const BrokenCase& c = GetParam();
  const auto problems = CheckUdevRules(c.text, kIdentities);
  // Stops the test here if the checker found nothing, since front() on an empty vector is
  // undefined.
  ASSERT_FALSE(problems.empty()) << c.text;
  // Only the first problem is compared, so the order in which the checker reports them matters.
  // More may follow, and Describe prints them all if the comparison fails.
  EXPECT_EQ(problems.front().line, c.line) << Describe(problems);
  // The message can point past the actual mistake. In UnclosedQuote the value that starts at "0001
  // runs on to the quote meant to open uaccess, so it reads as 0001, TAG+= and the checker then
  // finds uaccess" where it wants a comma. QuoteNeverClosed has no later quote to stop at and gets
  // the message about the closing quote.
  EXPECT_EQ(problems.front().message, c.message) << Describe(problems);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(UdevRuleCheck, BrokenRule, testing::Values(
    BrokenCase{"UnknownKey",
        R"(SUBSYTEM=="hidraw", ATTRS{idVendor}=="1209", ATTRS{idProduct}=="0001", TAG+="uaccess")" "\n" + kBootRule,
        1, "unknown key SUBSYTEM"},
    BrokenCase{"LowerCaseKey",
        R"(subsystem=="hidraw", ATTRS{idVendor}=="1209", ATTRS{idProduct}=="0001", TAG+="uaccess")" "\n" + kBootRule,
        1, R"(expected a key at "subsystem=="hidraw", ATTRS{idVendor}=="1209", ATTRS{idProduct}=="0001", TAG+="uaccess"")"},
    BrokenCase{"MatchWrittenAsAssignment",
        R"(SUBSYSTEM="hidraw", ATTRS{idVendor}=="1209", ATTRS{idProduct}=="0001", TAG+="uaccess")" "\n" + kBootRule,
        1, "SUBSYSTEM can only be matched (== or !=), not assigned with ="},
    BrokenCase{"AssignmentWrittenAsMatch",
        R"(SUBSYSTEM=="hidraw", ATTRS{idVendor}=="1209", ATTRS{idProduct}=="0001", MODE=="0660")" "\n" + kBootRule,
        1, "MODE is an assignment, not a match: =="},
    BrokenCase{"NoOperator",
        R"(SUBSYSTEM "hidraw", ATTRS{idVendor}=="1209", ATTRS{idProduct}=="0001", TAG+="uaccess")" "\n" + kBootRule,
        1, "expected an operator (==, !=, =, +=, -=, :=) after SUBSYSTEM"},
    BrokenCase{"AttrsWithoutAttribute",
        R"(SUBSYSTEM=="hidraw", ATTRS=="1209", ATTRS{idProduct}=="0001", TAG+="uaccess")" "\n" + kBootRule,
        1, "ATTRS needs an attribute: ATTRS{...}"},
    BrokenCase{"UnclosedBrace",
        R"(SUBSYSTEM=="hidraw", ATTRS{idVendor=="1209", ATTRS)" "\n" + kBootRule,
        1, "ATTRS{ has no closing brace"},
    BrokenCase{"AttributeOnPlainKey",
        R"(SUBSYSTEM{x}=="hidraw", ATTRS{idVendor}=="1209", ATTRS{idProduct}=="0001", TAG+="uaccess")" "\n" + kBootRule,
        1, "SUBSYSTEM takes no attribute"},
    BrokenCase{"UnquotedValue",
        R"(SUBSYSTEM==hidraw, ATTRS{idVendor}=="1209", ATTRS{idProduct}=="0001", TAG+="uaccess")" "\n" + kBootRule,
        1, "the value of SUBSYSTEM is not in double quotes"},
    BrokenCase{"UnclosedQuote",
        kBootRule + R"(SUBSYSTEM=="hidraw", ATTRS{idVendor}=="1209", ATTRS{idProduct}=="0001, TAG+="uaccess")",
        2, R"(expected a comma after ATTRS{idProduct}, found "uaccess"")"},
    BrokenCase{"QuoteNeverClosed",
        kBootRule + R"(SUBSYSTEM=="hidraw", ATTRS{idVendor}=="1209", ATTRS{idProduct}=="0001", TAG+="uaccess)",
        2, "the value of TAG has no closing quote"},
    BrokenCase{"MissingComma",
        R"(SUBSYSTEM=="hidraw" ATTRS{idVendor}=="1209", ATTRS{idProduct}=="0001", TAG+="uaccess")" "\n" + kBootRule,
        1, R"(expected a comma after SUBSYSTEM, found "ATTRS{idVendor}=="1209", ATTRS{idProduct}=="0001", TAG+="uaccess"")"},
    BrokenCase{"TrailingComma",
        R"(SUBSYSTEM=="hidraw", ATTRS{idVendor}=="1209", ATTRS{idProduct}=="0001", TAG+="uaccess",)" "\n" + kBootRule,
        1, "the rule ends with a comma"},
    BrokenCase{"ContinuationAtTheEnd",
        kBootRule + R"(SUBSYSTEM=="hidraw", ATTRS{idVendor}=="1209", ATTRS{idProduct}=="0001", TAG+="uaccess" \)",
        2, "the last line ends with a continuation backslash"},
    BrokenCase{"UpperCaseHex",
        R"(SUBSYSTEM=="hidraw", ATTRS{idVendor}=="120A", ATTRS{idProduct}=="0001", TAG+="uaccess")" "\n" + kBootRule,
        1, R"(ATTRS{idVendor}=="120A" never matches: sysfs spells it in lower case, "120a")"},
    BrokenCase{"HexWithPrefix",
        R"(SUBSYSTEM=="hidraw", ATTRS{idVendor}=="0x1209", ATTRS{idProduct}=="0001", TAG+="uaccess")" "\n" + kBootRule,
        1, R"(ATTRS{idVendor}=="0x1209" is not four lower-case hex digits)"},
    BrokenCase{"ShortProductId",
        R"(SUBSYSTEM=="hidraw", ATTRS{idVendor}=="1209", ATTRS{idProduct}=="1", TAG+="uaccess")" "\n" + kBootRule,
        1, R"(ATTRS{idProduct}=="1" is not four lower-case hex digits)"},
    BrokenCase{"AttrInsteadOfAttrs",
        R"(SUBSYSTEM=="hidraw", ATTR{idVendor}=="1209", ATTRS{idProduct}=="0001", TAG+="uaccess")" "\n" + kBootRule,
        1, "ATTR{idVendor} looks at the hidraw node itself, which has no idVendor: use ATTRS{idVendor}"},
    BrokenCase{"UsbNodeInsteadOfHidraw",
        R"(SUBSYSTEM=="usb", ATTRS{idVendor}=="1209", ATTRS{idProduct}=="0001", TAG+="uaccess")" "\n" + kBootRule,
        1, R"(the rule does not match hidraw nodes: SUBSYSTEM=="hidraw")"},
    BrokenCase{"NoSubsystem",
        R"(ATTRS{idVendor}=="1209", ATTRS{idProduct}=="0001", TAG+="uaccess")" "\n" + kBootRule,
        1, R"(the rule does not match hidraw nodes: SUBSYSTEM=="hidraw")"},
    BrokenCase{"NoProductMatch",
        R"(SUBSYSTEM=="hidraw", ATTRS{idVendor}=="1209", TAG+="uaccess")" "\n" + kBootRule,
        1, R"(the rule does not match ATTRS{idProduct}=="xxxx")"},
    BrokenCase{"TagMatchedNotAdded",
        R"(SUBSYSTEM=="hidraw", ATTRS{idVendor}=="1209", ATTRS{idProduct}=="0001", TAG=="uaccess")" "\n" + kBootRule,
        1, R"(the rule does not tag the node with TAG+="uaccess")"},
    BrokenCase{"TagReplacesTheOthers",
        R"(SUBSYSTEM=="hidraw", ATTRS{idVendor}=="1209", ATTRS{idProduct}=="0001", TAG="uaccess")" "\n" + kBootRule,
        1, R"(TAG="uaccess" drops the node's other tags: use TAG+="uaccess")"},
    BrokenCase{"WorldWritableMode",
        R"(SUBSYSTEM=="hidraw", ATTRS{idVendor}=="1209", ATTRS{idProduct}=="0001", TAG+="uaccess", MODE="0666")" "\n" + kBootRule,
        1, "MODE does not belong in this rule: it only tags the device's node"},
    BrokenCase{"ServiceRuleGrantingAccess",
        R"(SUBSYSTEM=="hidraw", ATTRS{idVendor}=="1209", ATTRS{idProduct}=="0001", TAG+="uaccess")" "\n"
        R"(SUBSYSTEM=="hidraw", ATTRS{idVendor}=="1209", ATTRS{idProduct}=="0001", MODE="0666", ENV{SYSTEMD_WANTS}+="a.service")" "\n" + kBootRule,
        2, "MODE does not belong in the service rule: it only names the unit"},
    BrokenCase{"ServiceRuleOfAForeignDevice",
        R"(SUBSYSTEM=="hidraw", ATTRS{idVendor}=="1209", ATTRS{idProduct}=="0001", TAG+="uaccess")" "\n"
        R"(SUBSYSTEM=="hidraw", ATTRS{idVendor}=="0001", ATTRS{idProduct}=="1209", ENV{SYSTEMD_WANTS}+="a.service")" "\n" + kBootRule,
        2, "the service rule does not match one of the device's identities"},
    BrokenCase{"ForeignIdentity",
        R"(SUBSYSTEM=="hidraw", ATTRS{idVendor}=="0001", ATTRS{idProduct}=="1209", TAG+="uaccess")" "\n" + kBootRule,
        1, "the rule grants access to 0001:1209, which is not one of the device's identities"},
    BrokenCase{"BootloaderRuleMissing",
        R"(SUBSYSTEM=="hidraw", ATTRS{idVendor}=="1209", ATTRS{idProduct}=="0001", TAG+="uaccess")" "\n",
        0, "no rule grants access to 1209:0002"},
    BrokenCase{"SameRuleTwice",
        kBootRule + kBootRule,
        2, "a second rule for 1209:0002"},
    BrokenCase{"EmptyFile",
        "# nothing but a comment\n",
        0, "no rule grants access to 1209:0001"}),
    [](const testing::TestParamInfo<BrokenCase>& p) { return std::string(p.param.name); });
// clang-format on

TEST(UdevRuleCheck, FileNames) {
  EXPECT_EQ(CheckRulesFileName("70-quorvel.rules"), std::nullopt);
  // A path is judged by its last part alone. 72 is also the highest number accepted here, as 73 is
  // refused below.
  EXPECT_EQ(CheckRulesFileName("/usr/lib/udev/rules.d/72-quorvel.rules"), std::nullopt);
  // The uaccess tag only has an effect if it is set before 73-seat-late.rules acts on it, hence
  // the limit on the number.
  EXPECT_EQ(
      CheckRulesFileName("73-quorvel.rules"),
      std::optional<std::string>("the number 73 sorts after 73-seat-late.rules, which applies uaccess"));
  EXPECT_EQ(CheckRulesFileName("quorvel.rules"),
            std::optional<std::string>(
                "the name does not start with a two-digit number and a dash (NN-name.rules)"));
  // The number is right here, so the ending alone causes the refusal.
  EXPECT_EQ(CheckRulesFileName("70-quorvel.rule"),
            std::optional<std::string>("udev reads only files whose name ends in .rules"));
}

TEST(UdevRuleCheck, Identities) {
  // The parentheses are needed because the preprocessor would otherwise take the comma inside the
  // braces as the start of another macro argument.
  EXPECT_EQ(ParseIdentity("1209:0001"), (UsbIdentity{"1209", "0001"}));
  // Upper-case input is folded to lower case, the spelling that the checker demands of the values
  // in a rule. The row UpperCaseHex shows the contrast: there 120A is refused and not folded.
  EXPECT_EQ(ParseIdentity("ABCD:EF01"), (UsbIdentity{"abcd", "ef01"}));
  // A prefix is refused, not stripped.
  EXPECT_EQ(ParseIdentity("0x1209:0001"), std::nullopt);
  // A short number is not padded, so 1 does not become 0001.
  EXPECT_EQ(ParseIdentity("1209:1"), std::nullopt);
  // Eight digits without a colon are not split in the middle.
  EXPECT_EQ(ParseIdentity("12090001"), std::nullopt);
}

}  // namespace
