#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace core::updater {

// The image is a plain sequence of 40-byte records from its first byte, no
// header; a shorter tail is not a record and is never sent.
inline constexpr std::size_t kRecordLength = 40;
using FirmwareRecord = std::array<std::uint8_t, kRecordLength>;

// Larger files are refused: no firmware image comes near this.
inline constexpr std::uint64_t kMaxImageBytes = 16u * 1024u * 1024u;

enum class ImageProblem {
  None,
  Missing,
  NotRegularFile,  // a directory, a device such as /dev/zero, ...
  TooLarge,
  Unreadable,
  Empty,
  NoWholeRecord,  // 1 to 39 bytes
};

struct FirmwareImage {
  std::filesystem::path path;
  ImageProblem problem = ImageProblem::Missing;
  std::vector<FirmwareRecord> records;  // every whole record, in file order
  std::uint64_t tailBytes = 0;          // the short tail, ignored

  bool Sendable() const { return problem == ImageProblem::None; }
  // The record total of the progress rule: one read per whole record plus the
  // final read that comes up short.
  std::uint32_t RecordTotal() const { return static_cast<std::uint32_t>(records.size()) + 1; }
};

// Reads the file read-only through platform/user_file.h (it is never created,
// and what is not a regular file is not read). Nothing is sent before this
// has said the image can be sent.
FirmwareImage LoadFirmwareImage(const std::filesystem::path& path);

// Why the image cannot be sent, as a sentence naming the file; or, for a
// sendable one, the file and its record count.
std::string DescribeImage(const FirmwareImage& image);
// A few words for the button caption: "image file missing", ...
std::string ShortImageProblem(ImageProblem problem);

// The bar's share of its full width after `sent` records.
double ProgressFraction(std::uint32_t sent, std::uint32_t total);

}  // namespace core::updater
