// The firmware image reader: any bytes, as a file, give an image whose whole
// records and short tail are the file's bytes, every one, in order; it can be
// sent exactly when it holds a whole record, and what it says of itself
// names the file and is one line.
//
// The file is an in-memory one (memfd), read through its /proc/self/fd path.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "core/updater/firmware_image.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const int fd = memfd_create("firmware-image", 0);
  if (fd < 0) __builtin_trap();
  if (ftruncate(fd, 0) != 0 || pwrite(fd, data, size, 0) != static_cast<ssize_t>(size)) __builtin_trap();
  const std::string path = "/proc/self/fd/" + std::to_string(fd);

  const core::updater::FirmwareImage image = core::updater::LoadFirmwareImage(path);
  using core::updater::ImageProblem;
  const ImageProblem expected = size == 0                             ? ImageProblem::Empty
                                : size < core::updater::kRecordLength ? ImageProblem::NoWholeRecord
                                                                      : ImageProblem::None;
  if (image.problem != expected || image.Sendable() != (expected == ImageProblem::None)) __builtin_trap();
  // Records and tail account for every byte.
  if (image.records.size() * core::updater::kRecordLength + image.tailBytes != size) __builtin_trap();
  if (image.tailBytes >= core::updater::kRecordLength) __builtin_trap();
  for (std::size_t k = 0; k < image.records.size(); ++k) {
    for (std::size_t i = 0; i < core::updater::kRecordLength; ++i) {
      if (image.records[k][i] != data[k * core::updater::kRecordLength + i]) __builtin_trap();
    }
  }
  if (image.Sendable() && image.RecordTotal() != image.records.size() + 1) __builtin_trap();
  const std::string said = core::updater::DescribeImage(image);
  if (said.find(path) == std::string::npos || said.find('\n') != std::string::npos) __builtin_trap();
  return 0;
}
