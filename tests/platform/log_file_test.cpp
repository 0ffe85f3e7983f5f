// The request log's file: it never blocks the program and its write errors count.
#include "platform/log_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "scratch_dir.h"

namespace {

using LogFile = testing_support::ScratchDir;

TEST_F(LogFile, WritesEachLineAsItComes) {
  // Older content that must be gone after Open: the log starts empty each time.
  Write("log.txt", "left from before\n");
  std::string error;
  const auto log = platform::LogFile::Open(dir / "log.txt", error);
  ASSERT_TRUE(log) << error;
  EXPECT_TRUE(log->WriteLine("first"));
  // Read while the log is still open, so the line must have reached the file without waiting for a
  // close. WriteLine adds the newline itself.
  EXPECT_EQ(Read(dir / "log.txt"), "first\n");
  EXPECT_TRUE(log->WriteLine("second"));
  EXPECT_EQ(Read(dir / "log.txt"), "first\nsecond\n");
  EXPECT_EQ(log->Fault(), "");
}

TEST_F(LogFile, AFifoWithoutAReaderIsRefusedAtOnce) {
  ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
  std::string error;
  // A blocking open for writing would wait here until somebody opened the other end.
  EXPECT_FALSE(platform::LogFile::Open(dir / "fifo", error));
  EXPECT_EQ(error, "has no reader (a pipe that nobody reads)");
}

// A reader that stops reading: once the pipe is full the write fails at once.
TEST_F(LogFile, AReaderThatDoesNotKeepUpIsAFault) {
  ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
  // The reader has to exist before Open, which refuses a FIFO without one. O_NONBLOCK keeps this
  // open from waiting for a writer in turn. Nothing is ever read from it, so the pipe can only
  // fill.
  const int reader = ::open((dir / "fifo").c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  std::string error;
  const auto log = platform::LogFile::Open(dir / "fifo", error);
  ASSERT_TRUE(log) << error;
  const std::string line(4096, 'x');
  // With the usual Linux pipe of 64 KiB, lines of 4097 bytes with their newline fill it after
  // about 15. The bound of 1000 ends the loop even if no write fails.
  int written = 0;
  while (written < 1000 && log->WriteLine(line)) ++written;
  EXPECT_LT(written, 1000);
  EXPECT_EQ(log->Fault(), "cannot be written (its reader does not keep up)");
  EXPECT_FALSE(log->WriteLine("after"));
  ::close(reader);
}

TEST_F(LogFile, AFullDeviceIsAFaultThatStaysSaid) {
  std::string error;
  // This device opens normally and fails each write with ENOSPC, so the fault comes from WriteLine
  // and not from Open.
  const auto log = platform::LogFile::Open("/dev/full", error);
  ASSERT_TRUE(log) << error;
  EXPECT_FALSE(log->WriteLine("lost"));
  EXPECT_EQ(log->Fault(), "cannot be written (No space left on device)");
  EXPECT_FALSE(log->WriteLine("lost too"));
}

// /dev/stderr: the lines go to the program's own stderr, which is neither
// truncated nor written from its start.
TEST_F(LogFile, TheProgramsOwnStderrIsWrittenAsItsOtherMessages) {
  const auto file = Write("stderr.txt", "");
  const int saved = ::dup(STDERR_FILENO);
  // O_APPEND puts each write at the end of the file, whichever descriptor it comes through.
  const int err = ::open(file.c_str(), O_WRONLY | O_APPEND);
  ASSERT_GE(err, 0);
  ASSERT_EQ(::dup2(err, STDERR_FILENO), STDERR_FILENO);
  ::close(err);
  ASSERT_EQ(::write(STDERR_FILENO, "before\n", 7), 7);
  std::string error;
  {
    // The scope destroys the log before "after" is written, so closing the log must leave the
    // program's own stderr open.
    const auto log = platform::LogFile::Open("/dev/stderr", error);
    ASSERT_TRUE(log) << error;
    EXPECT_TRUE(log->WriteLine("logged"));
  }
  ASSERT_EQ(::write(STDERR_FILENO, "after\n", 6), 6);
  ::dup2(saved, STDERR_FILENO);
  ::close(saved);
  // Truncation on opening would have lost "before"; a write from offset 0 would have overwritten
  // it.
  EXPECT_EQ(Read(file), "before\nlogged\nafter\n");
}

}  // namespace
