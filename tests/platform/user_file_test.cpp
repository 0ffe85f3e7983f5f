// The checks on files named by the user.
#include "platform/user_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

// A scratch folder of its own for each test, removed at the end.
class UserFile : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // The process id keeps concurrent runs of the same test apart, and the removal that follows
    // clears what an earlier process with the same id may have left. A parameterized test's name
    // holds a slash ("BeforeReadingWithAReason/Missing"), so the path gains a level, which is why
    // the parent folders are created too.
    dir = fs::temp_directory_path() /
          (std::string("quorvel_user_file_") + info->name() + "_" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }

  fs::path Write(const char* name, const std::string& bytes) {
    const fs::path path = dir / name;
    // The temporary stream is destroyed at the end of this statement, so the bytes are flushed and
    // the file closed before the path is returned.
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }

  fs::path dir;
};

TEST_F(UserFile, ReadsARegularFileWithinTheLimit) {
  // Starts non-empty so that the check below proves a successful read clears it.
  std::string error = "stale";
  // Ten bytes against a limit of 10: the limit is inclusive, and the OneByteTooMany case covers
  // 11.
  const auto bytes = platform::ReadUserFile(Write("ten.txt", "0123456789"), 10, error);
  ASSERT_TRUE(bytes) << error;
  EXPECT_EQ(*bytes, "0123456789");
  EXPECT_EQ(error, "");
  // An empty file is a success: the result holds a value, and that value is the empty string.
  const auto empty = platform::ReadUserFile(Write("empty.txt", ""), 10, error);
  ASSERT_TRUE(empty) << error;
  EXPECT_EQ(*empty, "");
}

TEST_F(UserFile, FollowsSymbolicLinks) {
  const fs::path target = Write("target.txt", "abc");
  fs::create_symlink(target, dir / "link.txt");
  std::string error;
  const auto bytes = platform::ReadUserFile(dir / "link.txt", 10, error);
  ASSERT_TRUE(bytes) << error;
  EXPECT_EQ(*bytes, "abc");
}

// The name both selects the branch in MakeRefused and becomes the test's suffix, so it must be
// unique and made of characters valid in a test name.
struct RefusedCase {
  const char* name;
  const char* error;
  platform::UserFileProblem problem;
};

// Each case makes its own kind of path in the scratch folder.
fs::path MakeRefused(const std::string& name, const fs::path& dir) {
  if (name == "Missing") return dir / "missing.json";
  if (name == "EmptyName") return {};
  if (name == "Directory") return dir;
  // Reading this device never reaches an end, so it has to be refused by its kind, not by its
  // length.
  if (name == "CharacterDevice") return "/dev/zero";
  if (name == "Fifo") {
    const fs::path fifo = dir / "fifo";
    // Nothing ever opens the write end, so a plain blocking open for reading would hang the test.
    mkfifo(fifo.c_str(), 0600);
    return fifo;
  }
  if (name == "OneByteTooMany") {
    std::ofstream(dir / "eleven.txt") << "0123456789A";
    return dir / "eleven.txt";
  }
  if (name == "DanglingLink") {
    fs::create_symlink(dir / "gone", dir / "dangling");
    return dir / "dangling";
  }
  // A name without a branch yields the same empty path as EmptyName, so a new row needs its own
  // branch above.
  return {};
}

using Problem = platform::UserFileProblem;

class Refused : public UserFile, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(Refused, BeforeReadingWithAReason) {
  const fs::path path = MakeRefused(GetParam().name, dir);
  std::string error;
  EXPECT_FALSE(platform::CheckUserFile(path, 10, error));
  EXPECT_EQ(error, GetParam().error);
  // Cleared between calls so that each one has to supply the reason itself.
  error.clear();
  EXPECT_FALSE(platform::ReadUserFile(path, 10, error));
  EXPECT_EQ(error, GetParam().error);
  error.clear();
  auto problem = platform::UserFileProblem::None;
  EXPECT_FALSE(platform::ReadUserFile(path, 10, error, problem));
  EXPECT_EQ(error, GetParam().error);
  EXPECT_EQ(problem, GetParam().problem);
}

// The limit of 10 passed in the test body is part of the OneByteTooMany text, so the two change
// together.
INSTANTIATE_TEST_SUITE_P(
    UserFile, Refused,
    ::testing::Values(RefusedCase{"Missing", "no such file", Problem::Missing},
                      RefusedCase{"EmptyName", "no such file", Problem::Missing},
                      RefusedCase{"Directory", "is a directory", Problem::Directory},
                      RefusedCase{"CharacterDevice", "is not a regular file", Problem::NotRegularFile},
                      RefusedCase{"Fifo", "is not a regular file", Problem::NotRegularFile},
                      RefusedCase{"OneByteTooMany", "is larger than 10 bytes", Problem::TooLarge},
                      RefusedCase{"DanglingLink", "no such file", Problem::Missing}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(UserFile, ALargeFileIsRefusedWithoutReadingIt) {
  // Sparse: 1 GiB of size, no blocks; a read of it would take seconds.
  const fs::path big = Write("big.bin", "");
  fs::resize_file(big, std::uintmax_t{1} << 30);
  std::string error;
  EXPECT_FALSE(platform::ReadUserFile(big, 4 * 1024 * 1024, error));
  EXPECT_EQ(error, "is larger than 4 MiB");
}

TEST(SizeText, NamesTheLimitInItsLargestWholeUnit) {
  // 1536 is one and a half KiB, not a whole number, so it stays in bytes, while 1024 divides
  // evenly and becomes 1 KiB.
  const std::pair<std::uintmax_t, const char*> cases[] = {
      {1, "1 byte"},           {100, "100 bytes"},         {1024, "1 KiB"},         {1536, "1536 bytes"},
      {512 * 1024, "512 KiB"}, {4 * 1024 * 1024, "4 MiB"}, {64 * 1048576, "64 MiB"}};
  for (const auto& [bytes, text] : cases) EXPECT_EQ(platform::SizeText(bytes), text) << bytes;
}

}  // namespace
