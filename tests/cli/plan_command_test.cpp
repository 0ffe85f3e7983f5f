#include "cli/plan_command.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "cli/cli_app.h"

namespace cli {
namespace {

struct JsonCase {
  const char* name;
  const char* input;
  const char* expected;
};

void PrintTo(const JsonCase& row, std::ostream* os) {
  *os << row.name;
}

class PlanJsonTest : public testing::TestWithParam<JsonCase> {};

TEST_P(PlanJsonTest, PrintsOneObject) {
  const JsonCase& c = GetParam();
  EXPECT_EQ(FormatPlanJson(c.input, config::planner::Plan(c.input, '.')), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PlanJsonTest,
    testing::Values(
        JsonCase{"Preset", "10000000",
                 R"({"input":"10000000","outcome":"preset","GPS":97600,"N31":1,"N2_HS":10,)"
                 R"("N2_LS":6250,"N1_HS":5,"NC1_LS":122,"NC2_LS":122,"BW":9,)"
                 R"("output_hz":10000000,"error_hz":0,"error_ppb":0})"},
        JsonCase{"PresetKeepsInputAsGiven", "10000000.0",
                 R"({"input":"10000000.0","outcome":"preset","GPS":97600,"N31":1,"N2_HS":10,)"
                 R"("N2_LS":6250,"N1_HS":5,"NC1_LS":122,"NC2_LS":122,"BW":9,)"
                 R"("output_hz":10000000,"error_hz":0,"error_ppb":0})"},
        JsonCase{"Exact", "100000000",
                 R"({"input":"100000000","outcome":"exact","GPS":156250,"N31":1,"N2_HS":11,)"
                 R"("N2_LS":2560,"N1_HS":11,"NC1_LS":4,"NC2_LS":4,"BW":15,)"
                 R"("output_hz":100000000,"error_hz":0,"error_ppb":0})"},
        JsonCase{"Inexact", "77777777.7",
                 R"({"input":"77777777.7","outcome":"inexact","GPS":133174,"N31":1,"N2_HS":11,)"
                 R"("N2_LS":3398,"N1_HS":8,"NC1_LS":8,"NC2_LS":8,"BW":15,)"
                 R"("output_hz":77777777.6875,"error_hz":-0.012500002980232239,)"
                 R"("error_ppb":-0.16071432419227166,)"
                 R"("message":"77777777.7 Hz is not available\r\n\r\n77777777.6875 Hz is closest, )"
                 R"(off by -0.0126 Hz (0.1607ppb)\r\n\r\nSet output to 77777777.6875 Hz?"})"},
        JsonCase{"TooLow", "364",
                 R"({"input":"364","outcome":"too_low","message":"Lowest available frequency is 365 Hz"})"},
        JsonCase{"TooHigh", "812500001",
                 R"({"input":"812500001","outcome":"too_high",)"
                 R"("message":"Highest available frequency is 812.5 MHz"})"},
        JsonCase{"Invalid", "abc",
                 R"({"input":"abc","outcome":"invalid","message":"\"abc\" is not a frequency in Hz."})"},
        JsonCase{"CommaIsNotTheSeparator", "10000000,0",
                 R"({"input":"10000000,0","outcome":"invalid",)"
                 R"("message":"\"10000000,0\" is not a frequency in Hz."})"}),
    [](const testing::TestParamInfo<JsonCase>& row) { return std::string(row.param.name); });

TEST(FormatPlanText, PresetLine) {
  EXPECT_EQ(FormatPlanText("10000000", config::planner::Plan("10000000", '.')),
            "10000000: preset GPS=97600 N31=1 N2_HS=10 N2_LS=6250 N1_HS=5 NC1_LS=122 NC2_LS=122 "
            "BW=9 output=10000000 Hz error=0 Hz (0 ppb)");
}

TEST(FormatPlanText, InexactLineShowsTheError) {
  EXPECT_EQ(FormatPlanText("77777777.7", config::planner::Plan("77777777.7", '.')),
            "77777777.7: inexact GPS=133174 N31=1 N2_HS=11 N2_LS=3398 N1_HS=8 NC1_LS=8 NC2_LS=8 "
            "BW=15 output=77777777.6875 Hz error=-0.0125000029802322 Hz (-0.160714324192272 ppb)");
}

TEST(FormatPlanText, MessageWhenNoSettings) {
  EXPECT_EQ(FormatPlanText("364", config::planner::Plan("364", '.')),
            "364: too_low - Lowest available frequency is 365 Hz");
  EXPECT_EQ(FormatPlanText("abc", config::planner::Plan("abc", '.')),
            "abc: invalid - \"abc\" is not a frequency in Hz.");
}

TEST(ShortestNumber, ReadsBackInFixedNotation) {
  EXPECT_EQ(ShortestNumber(10000000.0), "10000000");
  EXPECT_EQ(ShortestNumber(77777777.6875), "77777777.6875");
  EXPECT_EQ(ShortestNumber(0.1), "0.1");
  EXPECT_EQ(ShortestNumber(-2.5e-7), "-0.00000025");
}

// The whole command line, in process.
struct RunCase {
  const char* name;
  std::vector<const char*> args;  // after the program name
  int status;
  const char* outContains;
};

void PrintTo(const RunCase& row, std::ostream* os) {
  *os << row.name;
}

class RunCliTest : public testing::TestWithParam<RunCase> {};

TEST_P(RunCliTest, ExitsWithStatus) {
  const RunCase& c = GetParam();
  std::vector<const char*> argv{"quorvel-cli"};
  argv.insert(argv.end(), c.args.begin(), c.args.end());
  std::ostringstream out;
  std::ostringstream err;
  EXPECT_EQ(RunCli(static_cast<int>(argv.size()), argv.data(), out, err), c.status);
  EXPECT_NE(out.str().find(c.outContains), std::string::npos) << out.str();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RunCliTest,
    testing::Values(
        RunCase{"AllGetSettings", {"plan", "10000000", "100000000"}, 0, "100000000: exact"},
        RunCase{"InexactHasSettings", {"plan", "77777777.7"}, 0, "77777777.7: inexact"},
        RunCase{
            "JsonOneLinePerFrequency", {"plan", "--json", "10000000", "364"}, 1, "\"outcome\":\"preset\""},
        RunCase{"TooLowHasNone", {"plan", "10000000", "364"}, 1, "364: too_low"},
        RunCase{"NegativeIsTooLow", {"plan", "-5"}, 1, "-5: too_low"},
        RunCase{"InvalidHasNone", {"plan", "abc"}, 1, "abc: invalid"}, RunCase{"NoSubcommand", {}, 2, ""},
        RunCase{"NoFrequency", {"plan"}, 2, ""},
        RunCase{"UnknownOption", {"plan", "--bogus", "10000000"}, 2, ""},
        RunCase{"EmptyFrequency", {"plan", "10000000", ""}, 2, ""}, RunCase{"Help", {"--help"}, 0, "plan"},
        RunCase{"PlanHelp", {"plan", "--help"}, 0, "Exit status: 0 when every FREQ got settings"},
        RunCase{"Version", {"--version"}, 0, QUORVEL_VERSION}),
    [](const testing::TestParamInfo<RunCase>& row) { return std::string(row.param.name); });

TEST(RunCli, JsonPrintsOneObjectPerLine) {
  const char* argv[] = {"quorvel-cli", "plan", "--json", "10000000", "364", "abc"};
  std::ostringstream out;
  std::ostringstream err;
  EXPECT_EQ(RunCli(6, argv, out, err), 1);
  EXPECT_EQ(out.str(),
            R"({"input":"10000000","outcome":"preset","GPS":97600,"N31":1,"N2_HS":10,)"
            R"("N2_LS":6250,"N1_HS":5,"NC1_LS":122,"NC2_LS":122,"BW":9,)"
            R"("output_hz":10000000,"error_hz":0,"error_ppb":0})"
            "\n"
            R"({"input":"364","outcome":"too_low","message":"Lowest available frequency is 365 Hz"})"
            "\n"
            R"({"input":"abc","outcome":"invalid","message":"\"abc\" is not a frequency in Hz."})"
            "\n");
}

}  // namespace
}  // namespace cli
