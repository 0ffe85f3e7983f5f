// Files named by the user, through the Windows file API: devices by their
// reserved names, folders, a size past the limit; any character in a name.
#include "platform/user_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;
using Problem = platform::UserFileProblem;

class WindowsUserFile : public ::testing::Test {
 protected:
  void SetUp() override {
    // A parameterized test's name holds a slash, as in BeforeReadingWithAReason/Missing, so its
    // scratch folder lies one level deeper and create_directories has to make both levels.
    dir = fs::temp_directory_path() / (std::string("quorvel_windows_user_file_") +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Leftovers of an interrupted run go first; a stale file could otherwise turn up where a case
    // expects none.
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }

  fs::path dir;
};

TEST_F(WindowsUserFile, ReadsAFileWhoseNameHoldsAnyCharacter) {
  // Outside every code page: only a wide path reaches it.
  const fs::path path = dir / fs::path(u8"Gr\u00fc\u00dfe \u65e5\u672c \U0001F6F0.bin");
  // Six bytes: a, CR, LF, b, 0x1A, c. The literal is split because "\x1Ac" would read c as a
  // further hex digit. The temporary stream closes at the end of the statement, so the content is
  // on disk before the read.
  std::ofstream(path, std::ios::binary) << std::string(
      "a\r\nb\x1A"
      "c",
      6);
  std::string error = "stale";
  // The limit equals the file's size, so it is inclusive. The "stale" text set before must be gone
  // after a success.
  const auto bytes = platform::ReadUserFile(path, 6, error);
  ASSERT_TRUE(bytes) << error;
  EXPECT_EQ(*bytes, std::string("a\r\nb\x1A"
                                "c",
                                6));  // bytes as they are, no text mode
  EXPECT_EQ(error, "");
  EXPECT_TRUE(platform::CheckUserFile(path, 6, error)) << error;
}

struct RefusedCase {
  const char* name;
  const char* path;  // as it is, or under the scratch folder
  bool inScratch;
  const char* error;
  Problem problem;
};

class Refused : public WindowsUserFile, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(Refused, BeforeReadingWithAReason) {
  // Joining the empty path of the Folder case names the scratch folder itself.
  const fs::path path = GetParam().inScratch ? dir / GetParam().path : fs::path(GetParam().path);
  // Only the TooLarge case gets a file, of 11 bytes against the limit of 10.
  if (GetParam().problem == Problem::TooLarge) std::ofstream(path, std::ios::binary) << "0123456789A";
  std::string error;
  EXPECT_FALSE(platform::CheckUserFile(path, 10, error));
  EXPECT_EQ(error, GetParam().error);
  // Cleared so that the text compared next can only come from the read, not from the check before
  // it.
  error.clear();
  auto problem = Problem::None;
  EXPECT_FALSE(platform::ReadUserFile(path, 10, error, problem));
  EXPECT_EQ(error, GetParam().error);
  EXPECT_EQ(problem, GetParam().problem);
}

INSTANTIATE_TEST_SUITE_P(
    WindowsUserFile, Refused,
    ::testing::Values(
        RefusedCase{"Missing", "missing.json", true, "no such file", Problem::Missing},
        RefusedCase{"Folder", "", true, "is a directory", Problem::Directory},
        RefusedCase{"Nul", "NUL", false, "is not a regular file", Problem::NotRegularFile},
        RefusedCase{"DevicePath", "\\\\.\\NUL", false, "is not a regular file", Problem::NotRegularFile},
        RefusedCase{"Console", "CON", false, "is not a regular file", Problem::NotRegularFile},
        RefusedCase{"OneByteTooMany", "eleven.txt", true, "is larger than 10 bytes", Problem::TooLarge}),
    [](const auto& row) { return std::string(row.param.name); });

}  // namespace
