// The checks of option values: a value that fails one is bad usage.
#include "cli/option_checks.h"

#include <gtest/gtest.h>

#include <sstream>

#include "cli/cli_app.h"

namespace {

struct CheckCase {
  const char* name;
  const char* value;
  const char* error;  // what the check says; "" when the value passes
};

class UserFileCheck : public testing::TestWithParam<CheckCase> {};

TEST_P(UserFileCheck, SaysWhyAFileCannotBeRead) {
  // The check gets a named std::string, not the row's const char*.
  std::string value = GetParam().value;
  // The whole message is compared, and an empty one means the value passed.
  EXPECT_EQ(cli::UserFile(1024 * 1024)(value), GetParam().error);
}

// The device row names a path that exists, so it must be refused for its file type. Messages start
// with the path, except for the empty value, which has none to show.
INSTANTIATE_TEST_SUITE_P(Cli, UserFileCheck,
                         testing::Values(CheckCase{"Empty", "", "is empty"},
                                         CheckCase{"Missing", "/quorvel-no-such-file.json",
                                                   "/quorvel-no-such-file.json: no such file"},
                                         CheckCase{"Device", "/dev/zero", "/dev/zero: is not a regular file"},
                                         CheckCase{"Directory", "/", "/: is a directory"},
                                         CheckCase{"RegularFile",
                                                   QUORVEL_SOURCE_DIR "/tests/data/sim/good.json", ""}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST(NonEmpty, RefusesOnlyTheEmptyValue) {
  std::string empty;
  // A blank passes: nothing is trimmed first.
  std::string blank = " ";
  EXPECT_EQ(cli::NonEmpty()(empty), "is empty");
  EXPECT_EQ(cli::NonEmpty()(blank), "");
}

TEST(RunCli, AnEmptyFrequencyIsBadUsageThatSaysSo) {
  const char* argv[] = {"quorvel-cli", "plan", "10000000", ""};
  std::ostringstream out;
  std::ostringstream err;
  // The count of 4 includes the program name. One empty FREQ refuses the whole command, so the
  // valid 10000000 before it prints nothing either.
  EXPECT_EQ(cli::RunCli(4, argv, out, err), 2);
  EXPECT_EQ(out.str(), "");
  EXPECT_NE(err.str().find("FREQ: is empty"), std::string::npos) << err.str();
}

}  // namespace
