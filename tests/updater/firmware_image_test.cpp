// Reading the image: whole records, the ignored tail, and the files refused
// before anything is sent.
#include "core/updater/firmware_image.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

namespace fs = std::filesystem;

// In a folder of the running test's own: CTest runs tests side by side.
fs::path Scratch(const std::string& name) {
  // The info is null outside a running test, so Scratch and Write have to be called from a test
  // body.
  const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
  const fs::path dir =
      fs::path(::testing::TempDir()) / "quorvel_tests" / (std::string("FirmwareImage.") + test->name());
  fs::create_directories(dir);
  return dir / name;
}

fs::path Write(const std::string& name, std::size_t size) {
  const fs::path path = Scratch(name);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  // Each byte holds its own offset modulo 256, so a value read back tells where in the file it
  // came from.
  for (std::size_t i = 0; i < size; ++i) out.put(static_cast<char>(i & 0xFF));
  return path;
}

TEST(FirmwareImage, WholeRecordsInFileOrderAndTheTailIgnored) {
  struct Case {
    std::size_t size;
    std::size_t records;
    std::uint32_t total;
    std::uint64_t tail;
  };
  // Records are size / 40 and the tail is the remainder: 127 gives 3 records and 7 bytes over, 79
  // gives 1 and 39. The total is one more than the records in each row.
  const Case cases[] = {{40, 1, 2, 0}, {120, 3, 4, 0}, {127, 3, 4, 7}, {79, 1, 2, 39}};
  for (const auto& c : cases) {
    const auto image = core::updater::LoadFirmwareImage(Write("image.bin", c.size));
    ASSERT_TRUE(image.Sendable()) << c.size;
    EXPECT_EQ(image.records.size(), c.records) << c.size;
    EXPECT_EQ(image.RecordTotal(), c.total) << c.size;
    EXPECT_EQ(image.tailBytes, c.tail) << c.size;
  }
  const auto image = core::updater::LoadFirmwareImage(Write("image.bin", 127));
  EXPECT_EQ(image.records[0][0], 0x00);
  EXPECT_EQ(image.records[0][39], 39);
  // Record 2 starts at offset 2 * 40 = 80 and ends at 119; the seven tail bytes from 120 on belong
  // to no record.
  EXPECT_EQ(image.records[2][0], 80);
  EXPECT_EQ(image.records[2][39], 119);
}

TEST(FirmwareImage, FilesThatCannotBeSentAreRefusedAndNeverCreated) {
  const fs::path missing = Scratch("missing.bin");
  fs::remove(missing);
  const fs::path large = Scratch("large.bin");
  { std::ofstream out(large, std::ios::binary | std::ios::trunc); }
  // Growing the closed, empty file sets its size without writing 16 MiB from here. One byte over
  // the limit is enough for the refusal.
  fs::resize_file(large, 16u * 1024u * 1024u + 1);
  struct Case {
    fs::path path;
    core::updater::ImageProblem problem;
    const char* caption;
  };
  // Each row fails for its own reason: 39 bytes is one short of a record, and joining an empty
  // name to the scratch folder names the folder itself.
  const Case cases[] = {
      {missing, core::updater::ImageProblem::Missing, "image file missing"},
      {Write("empty.bin", 0), core::updater::ImageProblem::Empty, "image file empty"},
      {Write("short.bin", 39), core::updater::ImageProblem::NoWholeRecord, "image has no record"},
      {Scratch(""), core::updater::ImageProblem::NotRegularFile, "image is not a file"},
      {large, core::updater::ImageProblem::TooLarge, "image file too large"},
  };
  for (const auto& c : cases) {
    const auto image = core::updater::LoadFirmwareImage(c.path);
    EXPECT_EQ(image.problem, c.problem) << c.path;
    EXPECT_FALSE(image.Sendable());
    EXPECT_TRUE(image.records.empty());
    EXPECT_EQ(core::updater::ShortImageProblem(image.problem), c.caption);
  }
  // Loading a path that does not exist must not leave a file behind there.
  EXPECT_FALSE(fs::exists(missing));
  EXPECT_EQ(
      core::updater::DescribeImage(core::updater::LoadFirmwareImage(Write("short.bin", 39))),
      "Cannot update: " + Scratch("short.bin").string() + " holds 39 bytes, less than one 40-byte record.");
}

TEST(FirmwareImage, ExactlySixteenMebibytesIsAccepted) {
  const fs::path path = Scratch("limit.bin");
  { std::ofstream out(path, std::ios::binary | std::ios::trunc); }
  fs::resize_file(path, 16u * 1024u * 1024u);
  const auto image = core::updater::LoadFirmwareImage(path);
  EXPECT_EQ(image.problem, core::updater::ImageProblem::None);
  // 419430 * 40 = 16777200, which leaves 16 of the 16777216 bytes. The limit itself is inside the
  // accepted range.
  EXPECT_EQ(image.records.size(), 419430u);  // 16 MiB / 40, tail 16
  EXPECT_EQ(image.tailBytes, 16u);
  fs::remove(path);
}

TEST(FirmwareImage, DeviceFilesAreNotImages) {
  // Reading this device would never reach an end, so it has to be turned away by its file type and
  // not by counting bytes.
  if (!fs::exists("/dev/zero")) GTEST_SKIP() << "no /dev/zero here";
  EXPECT_EQ(core::updater::LoadFirmwareImage("/dev/zero").problem,
            core::updater::ImageProblem::NotRegularFile);
}

TEST(FirmwareImage, DescribesASendableImageByFileAndRecordCount) {
  const fs::path path = Write("three.bin", 127);
  // The 7 tail bytes of the 127 are not mentioned to the user.
  EXPECT_EQ(core::updater::DescribeImage(core::updater::LoadFirmwareImage(path)),
            "Sends " + path.string() + ": 3 records of 40 bytes.");
}

TEST(FirmwareImage, ProgressIsRecordsSentOverTheRecordTotal) {
  EXPECT_DOUBLE_EQ(core::updater::ProgressFraction(0, 4), 0.0);
  EXPECT_DOUBLE_EQ(core::updater::ProgressFraction(1, 4), 0.25);
  EXPECT_DOUBLE_EQ(core::updater::ProgressFraction(3, 4), 0.75);
  // A total of zero gives 0.0, where a plain division 0 / 0 would give NaN.
  EXPECT_DOUBLE_EQ(core::updater::ProgressFraction(0, 0), 0.0);
}

}  // namespace
