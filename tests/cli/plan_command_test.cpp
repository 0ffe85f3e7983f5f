/*
 * Checks the `plan` command from its formatters up to its whole command line, without starting a
 * process. Three tables drive the bulk of it: one compares JSON objects, one runs argument lists
 * through RunCli, and one feeds a string stream to RunPlan. The single tests between them pin down
 * text lines, number formatting, output order and very long input. Output is caught in string
 * streams and mostly compared character for character, so a change of key order, wording or
 * spacing fails here. The exit status is checked beside it: 0, 1 when a frequency gets no
 * settings, 2 for bad usage.
 */
#include "cli/plan_command.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "cli/cli_app.h"

namespace cli {
namespace {

// One row of the JSON table: a frequency as typed and the complete object it must give.
struct JsonCase {
  // Becomes the last part of the test's name through the lambda at the end of the table, so it
  // must be unique in the table and hold only letters, digits and underscores, as GoogleTest
  // demands.
  const char* name;
  // Stays text, because the answer repeats it unchanged: "10000000.0" keeps its ".0" under "input"
  // while "output_hz" is the plain number 10000000.
  const char* input;
  // Compared as a string, not as parsed JSON, so key order counts too. The settings can be checked
  // by hand where N31 is 1: GPS * N2_HS * N2_LS / (N1_HS * NC1_LS) is the output. For the inexact
  // row, 133174 * 11 * 3398 / (8 * 8) = 77777777.6875.
  const char* expected;
};

// GoogleTest finds this overload by argument-dependent lookup, so it has to stay in the namespace
// of the row type. Without it a failing row would be shown as raw bytes.
void PrintTo(const JsonCase& row, std::ostream* os) {
  *os << row.name;
}

// Empty fixture: it only ties the row type to the test body, and each row runs with a fresh
// instance.
class PlanJsonTest : public testing::TestWithParam<JsonCase> {};

// Runs once for each row of the table that follows; without an instantiation the body would not
// run at all.
TEST_P(PlanJsonTest, PrintsOneObject) {
  const JsonCase& c = GetParam();
  // The input goes in twice: PlanFrequency reads it as a number, and FormatPlanJson needs the
  // original text for the "input" key, which cannot be recovered from the plan.
  EXPECT_EQ(FormatPlanJson(c.input, PlanFrequency(c.input)), c.expected);
}

// Every outcome carries every key; null where it does not apply.
INSTANTIATE_TEST_SUITE_P(
    Cases, PlanJsonTest,
    testing::Values(
        JsonCase{"Preset", "10000000",
                 R"({"input":"10000000","outcome":"preset","GPS":97600,"N31":1,"N2_HS":10,)"
                 R"("N2_LS":6250,"N1_HS":5,"NC1_LS":122,"NC2_LS":122,"BW":9,)"
                 R"("output_hz":10000000,"error_hz":0,"error_ppb":0,"message":null,"ok":true})"},
        JsonCase{"PresetKeepsInputAsGiven", "10000000.0",
                 R"({"input":"10000000.0","outcome":"preset","GPS":97600,"N31":1,"N2_HS":10,)"
                 R"("N2_LS":6250,"N1_HS":5,"NC1_LS":122,"NC2_LS":122,"BW":9,)"
                 R"("output_hz":10000000,"error_hz":0,"error_ppb":0,"message":null,"ok":true})"},
        JsonCase{"Exact", "100000000",
                 R"({"input":"100000000","outcome":"exact","GPS":156250,"N31":1,"N2_HS":11,)"
                 R"("N2_LS":2560,"N1_HS":11,"NC1_LS":4,"NC2_LS":4,"BW":15,)"
                 R"("output_hz":100000000,"error_hz":0,"error_ppb":0,"message":null,"ok":true})"},
        JsonCase{"Inexact", "77777777.7",
                 R"({"input":"77777777.7","outcome":"inexact","GPS":133174,"N31":1,"N2_HS":11,)"
                 R"("N2_LS":3398,"N1_HS":8,"NC1_LS":8,"NC2_LS":8,"BW":15,)"
                 R"("output_hz":77777777.6875,"error_hz":-0.012500002980232239,)"
                 R"("error_ppb":-0.16071432419227166,)"
                 R"("message":"77777777.7 Hz is not available\r\n\r\n77777777.6875 Hz is closest, )"
                 R"(off by -0.0126 Hz (0.1607ppb)\r\n\r\nSet output to 77777777.6875 Hz?","ok":true})"},
        JsonCase{
            "TooLow", "364",
            R"({"input":"364","outcome":"too_low",)"
            R"("GPS":null,"N31":null,"N2_HS":null,"N2_LS":null,"N1_HS":null,"NC1_LS":null,"NC2_LS":null,"BW":null,)"
            R"("output_hz":null,"error_hz":null,"error_ppb":null,)"
            R"("message":"Lowest available frequency is 365 Hz","ok":false})"},
        JsonCase{
            "TooHigh", "812500001",
            R"({"input":"812500001","outcome":"too_high",)"
            R"("GPS":null,"N31":null,"N2_HS":null,"N2_LS":null,"N1_HS":null,"NC1_LS":null,"NC2_LS":null,"BW":null,)"
            R"("output_hz":null,"error_hz":null,"error_ppb":null,)"
            R"("message":"Highest available frequency is 812.5 MHz","ok":false})"},
        JsonCase{
            "Invalid", "abc",
            R"({"input":"abc","outcome":"invalid",)"
            R"("GPS":null,"N31":null,"N2_HS":null,"N2_LS":null,"N1_HS":null,"NC1_LS":null,"NC2_LS":null,"BW":null,)"
            R"("output_hz":null,"error_hz":null,"error_ppb":null,)"
            R"("message":"\"abc\" is not a frequency in Hz.","ok":false})"},
        JsonCase{
            "CommaIsNotTheSeparator", "10000000,0",
            R"({"input":"10000000,0","outcome":"invalid",)"
            R"("GPS":null,"N31":null,"N2_HS":null,"N2_LS":null,"N1_HS":null,"NC1_LS":null,"NC2_LS":null,"BW":null,)"
            R"("output_hz":null,"error_hz":null,"error_ppb":null,)"
            R"("message":"\"10000000,0\" is not a frequency in Hz.","ok":false})"},
        JsonCase{
            "BeyondDoubleIsTooHigh", "1e400",
            R"({"input":"1e400","outcome":"too_high",)"
            R"("GPS":null,"N31":null,"N2_HS":null,"N2_LS":null,"N1_HS":null,"NC1_LS":null,"NC2_LS":null,"BW":null,)"
            R"("output_hz":null,"error_hz":null,"error_ppb":null,)"
            R"("message":"Highest available frequency is 812.5 MHz","ok":false})"},
        JsonCase{
            "BelowDoubleIsTooLow", "1e-400",
            R"({"input":"1e-400","outcome":"too_low",)"
            R"("GPS":null,"N31":null,"N2_HS":null,"N2_LS":null,"N1_HS":null,"NC1_LS":null,"NC2_LS":null,"BW":null,)"
            R"("output_hz":null,"error_hz":null,"error_ppb":null,)"
            R"("message":"Lowest available frequency is 365 Hz","ok":false})"},
        JsonCase{
            "NegativeBeyondDoubleIsTooLow", "-1e400",
            R"({"input":"-1e400","outcome":"too_low",)"
            R"("GPS":null,"N31":null,"N2_HS":null,"N2_LS":null,"N1_HS":null,"NC1_LS":null,"NC2_LS":null,"BW":null,)"
            R"("output_hz":null,"error_hz":null,"error_ppb":null,)"
            R"("message":"Lowest available frequency is 365 Hz","ok":false})"},
        JsonCase{
            "NegativeInfinityIsInvalid", "-inf",
            R"({"input":"-inf","outcome":"invalid",)"
            R"("GPS":null,"N31":null,"N2_HS":null,"N2_LS":null,"N1_HS":null,"NC1_LS":null,"NC2_LS":null,"BW":null,)"
            R"("output_hz":null,"error_hz":null,"error_ppb":null,)"
            R"("message":"\"-inf\" is not a frequency in Hz.","ok":false})"}),
    [](const testing::TestParamInfo<JsonCase>& row) { return std::string(row.param.name); });

// An exact hit ends after the error figures, with no " - " and message behind them.
TEST(FormatPlanText, PresetLine) {
  // Calls the planner directly with '.' as the decimal separator, so this test covers the
  // formatter without going through PlanFrequency.
  EXPECT_EQ(FormatPlanText("10000000", core::planner::Plan("10000000", '.')),
            "10000000: preset GPS=97600 N31=1 N2_HS=10 N2_LS=6250 N1_HS=5 NC1_LS=122 NC2_LS=122 "
            "BW=9 output=10000000 Hz error=0 Hz (0 ppb)");
}

// Covers a plan that has both settings and a message, which are joined on one line by " - ".
TEST(FormatPlanText, InexactLineShowsTheError) {
  // The error is output minus request: 77777777.6875 - 77777777.7 = -0.0125, and the trailing
  // 0000029802322 comes from the double nearest to 77777777.7. Text shows 15 significant digits
  // where the JSON row shows 17. The message's blank lines, kept as \r\n\r\n in JSON, appear here
  // as ". " so that one frequency stays on one line.
  EXPECT_EQ(FormatPlanText("77777777.7", core::planner::Plan("77777777.7", '.')),
            "77777777.7: inexact GPS=133174 N31=1 N2_HS=11 N2_LS=3398 N1_HS=8 NC1_LS=8 NC2_LS=8 "
            "BW=15 output=77777777.6875 Hz error=-0.0125000029802322 Hz (-0.160714324192272 ppb) - "
            "77777777.7 Hz is not available. 77777777.6875 Hz is closest, off by -0.0126 Hz (0.1607ppb). "
            "Set output to 77777777.6875 Hz?");
}

// Without settings the line goes straight from the outcome to the message, leaving out the GPS to
// error fields instead of printing them as null the way JSON does.
TEST(FormatPlanText, MessageWhenNoSettings) {
  EXPECT_EQ(FormatPlanText("364", core::planner::Plan("364", '.')),
            "364: too_low - Lowest available frequency is 365 Hz");
  // The quotes around the input are plain here; the JSON form of the same message has to escape
  // them.
  EXPECT_EQ(FormatPlanText("abc", core::planner::Plan("abc", '.')),
            "abc: invalid - \"abc\" is not a frequency in Hz.");
}

// Text that is a well-formed number but does not fit a double still gets a range answer, not
// "invalid".
TEST(FormatPlanText, BeyondDoubleIsOutOfRange) {
  // 1e400 lies above the largest double, about 1.8e308, so this goes through PlanFrequency, the
  // same entry the JSON table uses.
  EXPECT_EQ(FormatPlanText("1e400", PlanFrequency("1e400")),
            "1e400: too_high - Highest available frequency is 812.5 MHz");
  // The opposite end: 1e-400 is nearer to zero than the smallest positive double, about 4.9e-324,
  // and counts as below 365 Hz.
  EXPECT_EQ(FormatPlanText("1e-400", PlanFrequency("1e-400")),
            "1e-400: too_low - Lowest available frequency is 365 Hz");
}

// Two demands at once: the digits must be as few as still read back as the same double, and no
// exponent may appear.
TEST(ShortestNumber, ReadsBackInFixedNotation) {
  EXPECT_EQ(ShortestNumber(10000000.0), "10000000");
  // 0.6875 is 11/16, which binary holds exactly, so all four decimals belong to the value.
  EXPECT_EQ(ShortestNumber(77777777.6875), "77777777.6875");
  // The double nearest to 0.1 is slightly larger than 0.1; the shortest digits that read back to
  // it are still "0.1", not the long expansion.
  EXPECT_EQ(ShortestNumber(0.1), "0.1");
  // A small value would normally switch to an exponent; in fixed notation 2.5e-7 needs six zeros
  // after the point before the 25.
  EXPECT_EQ(ShortestNumber(-2.5e-7), "-0.00000025");
}

// The whole command line, in process.
struct RunCase {
  // Serves as the test name's suffix, under the same naming rules as in the JSON table.
  const char* name;
  std::vector<const char*> args;  // after the program name
  // The exit status: 0 when all frequencies got settings or help or the version was asked for, 1
  // when at least one got none, 2 when the command line itself is wrong.
  int status;
  // A fragment looked for anywhere in standard output; the exact layout is left to the other
  // tests.
  const char* outContains;
};

void PrintTo(const RunCase& row, std::ostream* os) {
  *os << row.name;
}

// Separate from the JSON fixture because a parameterised fixture has one row type.
class RunCliTest : public testing::TestWithParam<RunCase> {};

// Builds an argument list the way a shell would pass it and checks the status and the output
// together.
TEST_P(RunCliTest, ExitsWithStatus) {
  const RunCase& c = GetParam();
  // The program name fills argv[0], so the rows can list just what a user types after it.
  std::vector<const char*> argv{"quorvel-cli"};
  argv.insert(argv.end(), c.args.begin(), c.args.end());
  std::ostringstream out;
  std::ostringstream err;
  // The vector holds exactly as many pointers as the count says, with no closing null pointer, so
  // the count is what marks the end here.
  EXPECT_EQ(RunCli(static_cast<int>(argv.size()), argv.data(), out, err), c.status);
  EXPECT_NE(out.str().find(c.outContains), std::string::npos) << out.str();
}

// The rows fix how a leading minus is read. "-3", "-inf", "-.5", "-e5" and even "-x" are
// frequencies, good or bad, and give status 1; "-h" is still help, and an unknown long option such
// as "--bogus" is bad usage, status 2. After "--" everything is a frequency, so "--json" there is
// answered as an invalid one. One frequency without settings is enough for status 1, even beside a
// good one.
INSTANTIATE_TEST_SUITE_P(
    Cases, RunCliTest,
    testing::Values(
        RunCase{"AllGetSettings", {"plan", "10000000", "100000000"}, 0, "100000000: exact"},
        RunCase{"InexactHasSettings", {"plan", "77777777.7"}, 0, "77777777.7: inexact"},
        RunCase{
            "JsonOneLinePerFrequency", {"plan", "--json", "10000000", "364"}, 1, "\"outcome\":\"preset\""},
        RunCase{"TooLowHasNone", {"plan", "10000000", "364"}, 1, "364: too_low"},
        RunCase{"NegativeIsTooLow", {"plan", "-5"}, 1, "-5: too_low"},
        RunCase{"InvalidHasNone", {"plan", "abc"}, 1, "abc: invalid"},
        RunCase{"NegativeIntegerIsAFrequency", {"plan", "-3"}, 1, "-3: too_low"},
        RunCase{"NegativeInfinityIsAFrequency", {"plan", "-inf"}, 1, "-inf: invalid"},
        RunCase{"NegativeFractionIsAFrequency", {"plan", "-.5"}, 1, "-.5: too_low"},
        RunCase{"NegativeExponentFormIsAFrequency", {"plan", "-e5"}, 1, "-e5: invalid"},
        RunCase{"UnknownShortNameIsAFrequency", {"plan", "-x"}, 1, "-x: invalid"},
        RunCase{"SignedBeforeOption", {"plan", "-inf", "--json"}, 1, R"({"input":"-inf")"},
        RunCase{"SignedAfterOption", {"plan", "--json", "-3"}, 1, R"({"input":"-3")"},
        RunCase{"SignedAfterMark", {"plan", "--", "-3", "--json"}, 1, "--json: invalid"},
        RunCase{"BeyondDoubleIsTooHigh", {"plan", "1e400"}, 1, "1e400: too_high"},
        RunCase{"BelowDoubleIsTooLow", {"plan", "1e-400"}, 1, "1e-400: too_low"},
        RunCase{"NegativeBeyondDoubleIsTooLow", {"plan", "-1e400"}, 1, "-1e400: too_low"},
        RunCase{"HelpAmongSigned", {"plan", "-3", "-h"}, 0, "Usage: quorvel-cli plan"},
        RunCase{"NoSubcommand", {}, 2, ""}, RunCase{"NoFrequency", {"plan"}, 2, ""},
        RunCase{"UnknownOption", {"plan", "--bogus", "10000000"}, 2, ""},
        RunCase{"UnknownOptionWithSigned", {"plan", "-3", "--bogus"}, 2, ""},
        RunCase{"OnlyTheMark", {"plan", "--"}, 2, ""},
        RunCase{"EmptyFrequency", {"plan", "10000000", ""}, 2, ""}, RunCase{"Help", {"--help"}, 0, "plan"},
        RunCase{"PlanHelp", {"plan", "--help"}, 0, "Exit status: 0 when every FREQ got settings"},
        RunCase{"PlanHelpNamesStandardInput",
                {"plan", "--help"},
                0,
                "- reads frequencies from standard input, one a line"},
        RunCase{"Version", {"--version"}, 0, "quorvel-cli " QUORVEL_VERSION},
        RunCase{"ListLogWithoutSimulate", {"list", "--simulation-log", "log.txt"}, 2, ""}),
    [](const testing::TestParamInfo<RunCase>& row) { return std::string(row.param.name); });

// A preset, a range failure and an unreadable input in one run: a failure does not stop the ones
// after it, and the output is separate objects on separate lines, not a JSON array.
TEST(RunCli, JsonPrintsOneObjectPerLine) {
  const char* argv[] = {"quorvel-cli", "plan", "--json", "10000000", "364", "abc"};
  std::ostringstream out;
  std::ostringstream err;
  // The count is written by hand and must match the array: program name, subcommand, option and
  // three frequencies make 6. The status is 1 although the first frequency succeeded.
  EXPECT_EQ(RunCli(6, argv, out, err), 1);
  EXPECT_EQ(out.str(),
            R"({"input":"10000000","outcome":"preset","GPS":97600,"N31":1,"N2_HS":10,)"
            R"("N2_LS":6250,"N1_HS":5,"NC1_LS":122,"NC2_LS":122,"BW":9,)"
            R"("output_hz":10000000,"error_hz":0,"error_ppb":0,"message":null,"ok":true})"
            "\n"
            R"({"input":"364","outcome":"too_low",)"
            R"("GPS":null,"N31":null,"N2_HS":null,"N2_LS":null,"N1_HS":null,"NC1_LS":null,"NC2_LS":null,)"
            R"("BW":null,"output_hz":null,"error_hz":null,"error_ppb":null,)"
            R"("message":"Lowest available frequency is 365 Hz","ok":false})"
            "\n"
            R"({"input":"abc","outcome":"invalid",)"
            R"("GPS":null,"N31":null,"N2_HS":null,"N2_LS":null,"N1_HS":null,"NC1_LS":null,"NC2_LS":null,)"
            R"("BW":null,"output_hz":null,"error_hz":null,"error_ppb":null,)"
            R"("message":"\"abc\" is not a frequency in Hz.","ok":false})"
            "\n");
}

// Arguments with a minus need care beside the options, and this shows that they are neither moved
// nor dropped: the answers come in the order typed.
TEST(RunCli, SignedFrequenciesKeepTheirPlace) {
  // "--json" stands in the middle on purpose: it also applies to the two frequencies before it.
  const char* argv[] = {"quorvel-cli", "plan", "10000000", "-3", "--json", "-inf", "1e400"};
  std::ostringstream out;
  std::ostringstream err;
  EXPECT_EQ(RunCli(7, argv, out, err), 1);
  EXPECT_EQ(out.str(),
            R"({"input":"10000000","outcome":"preset","GPS":97600,"N31":1,"N2_HS":10,)"
            R"("N2_LS":6250,"N1_HS":5,"NC1_LS":122,"NC2_LS":122,"BW":9,)"
            R"("output_hz":10000000,"error_hz":0,"error_ppb":0,"message":null,"ok":true})"
            "\n"
            R"({"input":"-3","outcome":"too_low",)"
            R"("GPS":null,"N31":null,"N2_HS":null,"N2_LS":null,"N1_HS":null,"NC1_LS":null,"NC2_LS":null,)"
            R"("BW":null,"output_hz":null,"error_hz":null,"error_ppb":null,)"
            R"("message":"Lowest available frequency is 365 Hz","ok":false})"
            "\n"
            R"({"input":"-inf","outcome":"invalid",)"
            R"("GPS":null,"N31":null,"N2_HS":null,"N2_LS":null,"N1_HS":null,"NC1_LS":null,"NC2_LS":null,)"
            R"("BW":null,"output_hz":null,"error_hz":null,"error_ppb":null,)"
            R"("message":"\"-inf\" is not a frequency in Hz.","ok":false})"
            "\n"
            R"({"input":"1e400","outcome":"too_high",)"
            R"("GPS":null,"N31":null,"N2_HS":null,"N2_LS":null,"N1_HS":null,"NC1_LS":null,"NC2_LS":null,)"
            R"("BW":null,"output_hz":null,"error_hz":null,"error_ppb":null,)"
            R"("message":"Highest available frequency is 812.5 MHz","ok":false})"
            "\n");
  EXPECT_EQ(err.str(), "");
}

// A signed frequency earlier on the line must not make the parser take "--bogus" for a frequency
// too; the usage error has to name the culprit.
TEST(RunCli, UnknownOptionIsNamed) {
  const char* argv[] = {"quorvel-cli", "plan", "-3", "--bogus", "10000000"};
  std::ostringstream out;
  std::ostringstream err;
  // Status 2 rather than 1, although "10000000" alone would have got settings: bad usage ends the
  // run before any planning is reported.
  EXPECT_EQ(RunCli(5, argv, out, err), 2);
  EXPECT_NE(err.str().find("--bogus"), std::string::npos) << err.str();
  EXPECT_EQ(out.str(), "");
}

// "-" among the frequencies: the lines of the input stream, in its place.
struct StdinCase {
  const char* name;
  // Handed to RunPlan as already parsed, so the command line's own rules for options play no part
  // in these rows.
  std::vector<std::string> frequencies;
  // The raw bytes of the stream, including line breaks, carriage returns and a possibly unfinished
  // last line.
  const char* input;
  int status;
  // The complete output; failures are expected in it as well, in the same stream and in order with
  // the successes.
  const char* expected;
};

void PrintTo(const StdinCase& row, std::ostream* os) {
  *os << row.name;
}

class PlanStdinTest : public testing::TestWithParam<StdinCase> {};

// A plain test with a suite name of its own, since GoogleTest does not let tests with different
// fixture classes share one.
TEST(PlanStdin, AHugeLineIsOneInvalidLine) {
  PlanOptions options;
  options.frequencies = {"-"};
  // A 1 and 4 * 1024 * 1024 zeros make a line of 4194305 characters, followed by an ordinary one.
  // Unlike "1e400", which is short and counts as too high, this is answered as invalid.
  std::istringstream in("1" + std::string(4 * 1024 * 1024, '0') + "\n10000000\n");
  std::ostringstream out;
  // Status 1 comes from the huge line; the good second line does not outweigh it.
  EXPECT_EQ(RunPlan(options, in, out), 1);
  const std::string text = out.str();
  const auto firstBreak = text.find('\n');
  // Has to be an ASSERT: npos is a huge number, and the length check below would have no line to
  // measure.
  ASSERT_NE(firstBreak, std::string::npos);
  EXPECT_LT(firstBreak, 1000u);  // the answer names a bounded head of the line
  // The "..." shows that the echoed input was cut. On failure just 400 characters are printed, so
  // that a broken cut does not flood the test log.
  EXPECT_NE(text.find("...: invalid"), std::string::npos) << text.substr(0, 400);
  // The rest of the huge line must be read and dropped, or its remaining zeros would be taken for
  // further input lines. The leading line break proves that this answer starts a line of its own.
  EXPECT_NE(text.find("\n10000000: preset"), std::string::npos);
}

// Goes below RunCli, because RunPlan takes the input stream as an argument and a test can supply
// it.
TEST_P(PlanStdinTest, PlansEachLine) {
  const StdinCase& c = GetParam();
  PlanOptions options;
  options.frequencies = c.frequencies;
  std::istringstream in(c.input);
  std::ostringstream out;
  EXPECT_EQ(RunPlan(options, in, out), c.status);
  EXPECT_EQ(out.str(), c.expected);
}

// Lines from the stream are data, so "--json" there is an invalid frequency, not an option. A
// blank line is also answered, as invalid, and is not skipped, which keeps answers in step with
// input lines. "\r\n" endings lose the "\r" before the text is echoed. With "-" given twice, the
// first one uses up the stream and the second adds nothing.
INSTANTIATE_TEST_SUITE_P(
    Cases, PlanStdinTest,
    testing::Values(
        StdinCase{"OneALine",
                  {"-"},
                  "10000000\n100000000\n",
                  0,
                  "10000000: preset GPS=97600 N31=1 N2_HS=10 N2_LS=6250 N1_HS=5 NC1_LS=122 NC2_LS=122 BW=9 "
                  "output=10000000 Hz error=0 Hz (0 ppb)\n"
                  "100000000: exact GPS=156250 N31=1 N2_HS=11 N2_LS=2560 N1_HS=11 NC1_LS=4 NC2_LS=4 BW=15 "
                  "output=100000000 Hz error=0 Hz (0 ppb)\n"},
        StdinCase{"LastLineWithoutBreak",
                  {"-"},
                  "364\n812500001",
                  1,
                  "364: too_low - Lowest available frequency is 365 Hz\n"
                  "812500001: too_high - Highest available frequency is 812.5 MHz\n"},
        StdinCase{"CarriageReturnDropped",
                  {"-"},
                  "364\r\n",
                  1,
                  "364: too_low - Lowest available frequency is 365 Hz\n"},
        StdinCase{"EmptyLineIsInvalid",
                  {"-"},
                  "\n364\n",
                  1,
                  ": invalid - Enter a frequency in Hz.\n"
                  "364: too_low - Lowest available frequency is 365 Hz\n"},
        StdinCase{"SignedLinesAreFrequencies",
                  {"-"},
                  "-3\n-inf\n--json\n",
                  1,
                  "-3: too_low - Lowest available frequency is 365 Hz\n"
                  "-inf: invalid - \"-inf\" is not a frequency in Hz.\n"
                  "--json: invalid - \"--json\" is not a frequency in Hz.\n"},
        StdinCase{"InItsPlace",
                  {"364", "-", "1e400"},
                  "abc\n",
                  1,
                  "364: too_low - Lowest available frequency is 365 Hz\n"
                  "abc: invalid - \"abc\" is not a frequency in Hz.\n"
                  "1e400: too_high - Highest available frequency is 812.5 MHz\n"},
        StdinCase{"EmptyInputPrintsNothing", {"-"}, "", 0, ""},
        StdinCase{"SecondDashFindsTheEnd",
                  {"-", "-"},
                  "364\n",
                  1,
                  "364: too_low - Lowest available frequency is 365 Hz\n"}),
    [](const testing::TestParamInfo<StdinCase>& row) { return std::string(row.param.name); });

// Combines "-" with JSON output, one object for each input line.
TEST(RunPlan, JsonFromStandardInput) {
  PlanOptions options;
  options.frequencies = {"-"};
  // Set directly here, in place of "--json" on a command line.
  options.json = true;
  std::istringstream in("1e-400\n27000000\n");
  std::ostringstream out;
  // The first line, 1e-400, gets no settings and makes the status 1; the second is still planned:
  // 95000 * 10 * 5400 / (5 * 38) = 27000000.
  EXPECT_EQ(RunPlan(options, in, out), 1);
  EXPECT_EQ(out.str(),
            R"({"input":"1e-400","outcome":"too_low",)"
            R"("GPS":null,"N31":null,"N2_HS":null,"N2_LS":null,"N1_HS":null,"NC1_LS":null,"NC2_LS":null,)"
            R"("BW":null,"output_hz":null,"error_hz":null,"error_ppb":null,)"
            R"("message":"Lowest available frequency is 365 Hz","ok":false})"
            "\n"
            R"({"input":"27000000","outcome":"preset","GPS":95000,"N31":1,"N2_HS":10,)"
            R"("N2_LS":5400,"N1_HS":5,"NC1_LS":38,"NC2_LS":38,"BW":9,)"
            R"("output_hz":27000000,"error_hz":0,"error_ppb":0,"message":null,"ok":true})"
            "\n");
}

}  // namespace
}  // namespace cli
