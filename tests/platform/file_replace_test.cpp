// A file replaced whole or not at all: through links, never a read-only one,
// no temporary file left after a failure.
#include "platform/file_replace.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include "scratch_dir.h"

namespace {

namespace fs = std::filesystem;
using FileReplace = testing_support::ScratchDir;

// stat follows links, so this is the mode of the file a link leads to. The mask drops the file
// type and keeps the permission bits with setuid, setgid and sticky. If stat fails, the zeroed
// struct gives 0 and the test is marked failed but goes on.
mode_t ModeOf(const fs::path& path) {
  struct stat s {};
  EXPECT_EQ(::stat(path.c_str(), &s), 0) << path;
  return s.st_mode & 07777;
}

TEST_F(FileReplace, WritesANewFileAndLeavesNothingElse) {
  // Filled beforehand, so that the empty text checked below shows that a success clears it.
  std::string error = "stale";
  ASSERT_TRUE(platform::ReplaceFile(dir / "state.json", "new", error)) << error;
  EXPECT_EQ(Read(dir / "state.json"), "new");
  EXPECT_EQ(error, "");
  EXPECT_EQ(Names(), std::vector<std::string>{"state.json"});
}

TEST_F(FileReplace, KeepsThePermissionBitsOfTheFileItReplaces) {
  const fs::path file = Write("state.json", "old");
  // 0640 is neither the 0644 of a new file under the common umask 022 nor the 0600 of a private
  // temporary file, so the mode checked below can only come from the old file.
  ASSERT_EQ(::chmod(file.c_str(), 0640), 0);
  std::string error;
  ASSERT_TRUE(platform::ReplaceFile(file, "new", error)) << error;
  EXPECT_EQ(Read(file), "new");
  EXPECT_EQ(ModeOf(file), 0640u);
}

TEST_F(FileReplace, WritesThroughLinksToTheirTarget) {
  fs::create_directories(dir / "real");
  const fs::path target = Write("real/state.json", "old");
  // A relative link target counts from the folder that holds the link, not from the working
  // directory. The chain is link, then hop, then real/state.json, so following a single link would
  // stop at hop.
  fs::create_symlink("real/state.json", dir / "hop");
  fs::create_symlink("hop", dir / "link");
  // The target is missing but its folder exists, so a write through this link has to create the
  // file there.
  fs::create_symlink("real/missing.json", dir / "dangling");
  std::string error;
  ASSERT_TRUE(platform::ReplaceFile(dir / "link", "new", error)) << error;
  ASSERT_TRUE(platform::ReplaceFile(dir / "dangling", "made", error)) << error;
  // symlink_status looks at the link itself. A rename onto the given path, without resolving it
  // first, would have put a regular file in the link's place.
  EXPECT_TRUE(fs::is_symlink(fs::symlink_status(dir / "link")));
  EXPECT_TRUE(fs::is_symlink(fs::symlink_status(dir / "dangling")));
  EXPECT_EQ(Read(target), "new");
  EXPECT_EQ(Read(dir / "real/missing.json"), "made");
  EXPECT_EQ(Names(), (std::vector<std::string>{"dangling", "hop", "link", "real"}));
}

TEST_F(FileReplace, RefusesALoopOfLinks) {
  // A link may be made before its target exists, which lets a and b point at each other. Following
  // them never reaches a file.
  fs::create_symlink("b", dir / "a");
  fs::create_symlink("a", dir / "b");
  std::string error;
  EXPECT_FALSE(platform::ReplaceFile(dir / "a", "new", error));
  EXPECT_EQ(error, "has too many levels of symbolic links");
}

// Root may write a 0444 file; the owner's write bit is refused for root too.
TEST_F(FileReplace, RefusesAFileWhoseOwnerMayNotWriteIt) {
  const fs::path file = Write("state.json", "old");
  fs::create_symlink("state.json", dir / "link");
  ASSERT_EQ(::chmod(file.c_str(), 0444), 0);
  // The file is tried by its own name and through a link, as the mode that counts is that of the
  // file at the end.
  for (const fs::path& path : {file, dir / "link"}) {
    std::string error;
    EXPECT_FALSE(platform::ReplaceFile(path, "new", error)) << path;
    EXPECT_EQ(error, "is read-only (its owner may not write it)");
  }
  EXPECT_EQ(Read(file), "old");
  EXPECT_EQ(Names(), (std::vector<std::string>{"link", "state.json"}));
}

TEST_F(FileReplace, RefusesWhatIsNoRegularFile) {
  fs::create_directories(dir / "folder");
  // Opening a FIFO for writing in blocking mode waits for a reader, and none comes here. A refusal
  // that came only after such an open would hang the test.
  ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
  for (const char* name : {"folder", "fifo"}) {
    std::string error;
    EXPECT_FALSE(platform::ReplaceFile(dir / name, "new", error)) << name;
    EXPECT_EQ(error, "is not a regular file") << name;
  }
}

TEST_F(FileReplace, AFolderThatDoesNotExistIsAFailure) {
  std::string error;
  // The missing folder is not made on the way; the system's own text for ENOENT stands in the
  // parentheses.
  EXPECT_FALSE(platform::ReplaceFile(dir / "none" / "state.json", "new", error));
  EXPECT_EQ(error, "cannot be written (No such file or directory)");
}

// A full disk, as a file size limit (which holds for root too): the write
// fails, the old file stays whole and no temporary file is left. In a child
// process, so that the limit stays there.
TEST_F(FileReplace, AFailedWriteKeepsTheOldFileAndLeavesNoTemporaryFile) {
  const fs::path file = Write("state.json", "old");
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  // The child leaves through _exit on its last line. A return would run the rest of the test
  // program twice, and its TearDown would delete the folder the parent still reads.
  if (child == 0) {
    ::signal(SIGXFSZ, SIG_IGN);
    // Soft and hard limit are 4 bytes, so the 100 bytes below cannot fit. With SIGXFSZ ignored the
    // write fails with EFBIG; by default that signal would kill the child before it could report
    // anything.
    const rlimit limit{4, 4};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    std::string error;
    const bool replaced = platform::ReplaceFile(file, std::string(100, 'x'), error);
    ::_exit(!replaced && error == "cannot be written (File too large)" ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  // WEXITSTATUS has a meaning only after a normal exit, so WIFEXITED is asked first. A child
  // killed by a signal thus fails too.
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
  EXPECT_EQ(Read(file), "old");
  EXPECT_EQ(Names(), std::vector<std::string>{"state.json"});
}

}  // namespace
