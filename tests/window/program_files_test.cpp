// The window programs as child processes: a file named on the command line is
// the file written or read, byte for byte, when its name is not valid UTF-8;
// a write that fails (a full disk) ends the program with status 1 and the
// reason.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "support/child_process.h"

namespace {

namespace fs = std::filesystem;
using testing_support::ChildProcess;
using namespace std::chrono_literals;

// A folder of its own per test, removed at the end.
class Folder {
 public:
  explicit Folder(const std::string& name)
      : m_path(fs::temp_directory_path() / ("quorvel_files_" + std::to_string(getpid()) + "_" + name)) {
    fs::remove_all(m_path);
    fs::create_directories(m_path);
  }
  ~Folder() { fs::remove_all(m_path); }
  const fs::path& Path() const { return m_path; }
  std::string operator/(const std::string& name) const { return (m_path / name).string(); }

  // The names in the folder, as bytes.
  std::set<std::string> Names() const {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(m_path)) names.insert(entry.path().filename().string());
    return names;
  }

 private:
  fs::path m_path;
};

void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// Runs `program` to its end; its stderr is in `err`.
ChildProcess::End RunToEnd(const char* program, const std::vector<std::string>& arguments,
                           const fs::path& err) {
  ChildProcess child(program, arguments, err);
  if (!child.Started()) return {};
  return child.Wait(60s);
}

// Names that are not valid UTF-8: a lone continuation byte, a Latin-1 letter,
// a cut sequence.
struct NameCase {
  const char* test;
  const char* program;
  // "@/" stands for the test's folder.
  std::vector<std::string> arguments;
  std::vector<std::pair<std::string, std::string>> prepared;  // files made before the run: name, bytes
  std::set<std::string> namesAfter;                           // every file in the folder after the run
  std::string inDump;                                         // a text the dump d.json holds
};

std::vector<std::string> InFolder(const std::vector<std::string>& arguments, const Folder& folder) {
  std::vector<std::string> placed;
  for (std::string argument : arguments) {
    if (const auto at = argument.find("@/"); at != std::string::npos)
      argument.replace(at, 2, folder.Path().string() + "/");
    placed.push_back(argument);
  }
  return placed;
}

// 80 bytes: two records of 40.
const std::string kImage(80, '\x5a');
// One simulated device by its serial number.
const std::string kSimulation = R"({"devices": [{"serial": "QV0042"}]})";

class NotUtf8Name : public ::testing::TestWithParam<NameCase> {};

TEST_P(NotUtf8Name, NamesTheFileWrittenOrRead) {
  const NameCase& c = GetParam();
  const Folder folder(c.test);
  for (const auto& [name, bytes] : c.prepared) WriteBytes(folder / name, bytes);
  const fs::path err = folder.Path().string() + ".err";
  const ChildProcess::End end = RunToEnd(c.program, InFolder(c.arguments, folder), err);
  ASSERT_TRUE(end.ended);
  EXPECT_FALSE(end.bySignal);
  EXPECT_EQ(end.status, 0) << testing_support::ReadText(err);
  EXPECT_EQ(folder.Names(), c.namesAfter);
  if (!c.inDump.empty()) {
    const std::string dump = testing_support::ReadText(folder / "d.json");
    EXPECT_NE(dump.find(c.inDump), std::string::npos) << dump;
  }
  fs::remove(err);
}

INSTANTIATE_TEST_SUITE_P(
    Program, NotUtf8Name,
    ::testing::Values(
        NameCase{"ConfigStateFile",
                 QUORVEL_CONFIG_PROGRAM,
                 {"--simulate", "--simulation-state", "@/st\xff.json", "--dump-state", "@/d.json"},
                 {},
                 {"st\xff.json", "st\xff.json.lock", "d.json"},  // the lock beside it stays
                 ""},
        NameCase{"ConfigSimulationLog",
                 QUORVEL_CONFIG_PROGRAM,
                 {"--simulate", "--simulation-log", "@/log\xe9.txt", "--dump-state", "@/d.json"},
                 {},
                 {"log\xe9.txt", "d.json"},
                 ""},
        NameCase{"ConfigDump",
                 QUORVEL_CONFIG_PROGRAM,
                 {"--simulate", "--dump-state", "@/d\xc3.json"},
                 {},
                 {"d\xc3.json"},
                 ""},
        NameCase{"ConfigScreenshot",
                 QUORVEL_CONFIG_PROGRAM,
                 {"--simulate", "--screenshot", "@/p\xff.png"},
                 {},
                 {"p\xff.png"},
                 ""},
        NameCase{"ConfigSimulationFile",
                 QUORVEL_CONFIG_PROGRAM,
                 {"--simulate=@/sim\xe9.json", "--dump-state", "@/d.json"},
                 {{"sim\xe9.json", kSimulation}},
                 {"sim\xe9.json", "d.json"},
                 "QV0042"},
        NameCase{"UpdaterStateFile",
                 QUORVEL_UPDATER_PROGRAM,
                 {"--simulate", "--simulation-state", "@/st\xff.json", "--dump-state", "@/d.json"},
                 {},
                 {"st\xff.json", "st\xff.json.lock", "d.json"},  // the lock beside it stays
                 ""},
        NameCase{"UpdaterDump",
                 QUORVEL_UPDATER_PROGRAM,
                 {"--simulate", "--dump-state", "@/d\xff.json"},
                 {},
                 {"d\xff.json"},
                 ""},
        NameCase{"UpdaterScreenshot",
                 QUORVEL_UPDATER_PROGRAM,
                 {"--simulate", "--screenshot", "@/p\xe9.png"},
                 {},
                 {"p\xe9.png"},
                 ""},
        NameCase{"UpdaterSimulationFile",
                 QUORVEL_UPDATER_PROGRAM,
                 {"--simulate=@/sim\xff.json", "--dump-state", "@/d.json"},
                 {{"sim\xff.json", kSimulation}},
                 {"sim\xff.json", "d.json"},
                 "QV0042"},
        NameCase{"UpdaterImageOption",
                 QUORVEL_UPDATER_PROGRAM,
                 {"--simulate", "--image", "@/img\xe9.bin", "--dump-state", "@/d.json"},
                 {{"img\xe9.bin", kImage}},
                 {"img\xe9.bin", "d.json"},
                 ": 2 records of 40 bytes."},
        NameCase{"UpdaterImageArgument",
                 QUORVEL_UPDATER_PROGRAM,
                 {"--simulate", "--dump-state", "@/d.json", "@/img\xff.bin"},
                 {{"img\xff.bin", kImage}},
                 {"img\xff.bin", "d.json"},
                 ": 2 records of 40 bytes."}),
    [](const auto& row) { return std::string(row.param.test); });

// The state file is read back from the same bytes: a serial number changed in
// it between two runs is the one the second run shows.
TEST(NotUtf8StateFile, IsReadBackByTheNextRun) {
  for (const char* program : {QUORVEL_CONFIG_PROGRAM, QUORVEL_UPDATER_PROGRAM}) {
    SCOPED_TRACE(program);
    const Folder folder("state_again");
    const std::string state = folder / "st\xff.json";
    const fs::path err = folder.Path().string() + ".err";
    const std::vector<std::string> arguments = {"--simulate", "--simulation-state", state, "--dump-state",
                                                folder / "d.json"};
    ChildProcess::End end = RunToEnd(program, arguments, err);
    ASSERT_TRUE(end.ended);
    ASSERT_EQ(end.status, 0) << testing_support::ReadText(err);
    std::string text = testing_support::ReadText(state);
    const auto at = text.find("SIM001");
    ASSERT_NE(at, std::string::npos) << text;
    WriteBytes(state, text.replace(at, 6, "QV0042"));

    end = RunToEnd(program, arguments, err);
    ASSERT_TRUE(end.ended);
    EXPECT_EQ(end.status, 0) << testing_support::ReadText(err);
    EXPECT_NE(testing_support::ReadText(folder / "d.json").find("QV0042"), std::string::npos);
    fs::remove(err);
  }
}

// A write that fails fails the program: /dev/full takes the open and refuses
// the bytes, at the write or only at the close.
struct FullCase {
  const char* test;
  const char* program;
  const char* programName;
  const char* option;
};

class FullDisk : public ::testing::TestWithParam<FullCase> {};

TEST_P(FullDisk, FailsWithStatusOneAndTheReason) {
  const FullCase& c = GetParam();
  const fs::path err =
      fs::temp_directory_path() / ("quorvel_full_" + std::to_string(getpid()) + "_" + c.test + ".txt");
  const ChildProcess::End end = RunToEnd(c.program, {"--simulate", c.option, "/dev/full"}, err);
  ASSERT_TRUE(end.ended);
  EXPECT_FALSE(end.bySignal);
  EXPECT_EQ(end.status, 1);
  const std::string text = testing_support::ReadText(err);
  EXPECT_NE(text.find(std::string(c.programName) + ": cannot write /dev/full: No space left on device\n"),
            std::string::npos)
      << text;
  fs::remove(err);
}

INSTANTIATE_TEST_SUITE_P(
    Program, FullDisk,
    ::testing::Values(FullCase{"ConfigDump", QUORVEL_CONFIG_PROGRAM, "quorvel-config", "--dump-state"},
                      FullCase{"ConfigScreenshot", QUORVEL_CONFIG_PROGRAM, "quorvel-config", "--screenshot"},
                      FullCase{"UpdaterDump", QUORVEL_UPDATER_PROGRAM, "quorvel", "--dump-state"},
                      FullCase{"UpdaterScreenshot", QUORVEL_UPDATER_PROGRAM, "quorvel", "--screenshot"}),
    [](const auto& row) { return std::string(row.param.test); });

}  // namespace
