#include "core/updater/firmware_image.h"

#include <algorithm>
#include <fstream>
#include <system_error>

namespace core::updater {

FirmwareImage LoadFirmwareImage(const std::filesystem::path& path) {
  FirmwareImage image;
  image.path = path;
  std::error_code ec;
  const auto status = std::filesystem::status(path, ec);
  if (status.type() == std::filesystem::file_type::not_found) {
    image.problem = ImageProblem::Missing;
    return image;
  }
  if (ec) {
    image.problem = ImageProblem::Unreadable;
    return image;
  }
  if (status.type() != std::filesystem::file_type::regular) {
    image.problem = ImageProblem::NotRegularFile;
    return image;
  }
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    image.problem = ImageProblem::Unreadable;
    return image;
  }
  // Read at most one byte past the limit, whatever the size says: the file
  // may grow between the look and the read.
  const auto listed = std::filesystem::file_size(path, ec);
  std::vector<char> bytes(static_cast<std::size_t>(ec ? kMaxImageBytes : std::min(listed, kMaxImageBytes)) +
                          1);
  file.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (file.bad()) {
    image.problem = ImageProblem::Unreadable;
    return image;
  }
  const auto size = static_cast<std::size_t>(file.gcount());
  if (size > kMaxImageBytes) {
    image.problem = ImageProblem::TooLarge;
    return image;
  }
  if (size == 0) {
    image.problem = ImageProblem::Empty;
    return image;
  }
  const std::size_t whole = size / kRecordLength;
  if (whole == 0) {
    image.problem = ImageProblem::NoWholeRecord;
    image.tailBytes = size;
    return image;
  }
  image.records.resize(whole);
  for (std::size_t k = 0; k < whole; ++k) {
    for (std::size_t i = 0; i < kRecordLength; ++i) {
      image.records[k][i] = static_cast<std::uint8_t>(bytes[k * kRecordLength + i]);
    }
  }
  image.tailBytes = size % kRecordLength;
  image.problem = ImageProblem::None;
  return image;
}

std::string ShortImageProblem(ImageProblem problem) {
  switch (problem) {
    case ImageProblem::None:
      return "image ready";
    case ImageProblem::Missing:
      return "image file missing";
    case ImageProblem::NotRegularFile:
      return "image is not a file";
    case ImageProblem::TooLarge:
      return "image file too large";
    case ImageProblem::Unreadable:
      return "image file unreadable";
    case ImageProblem::Empty:
      return "image file empty";
    case ImageProblem::NoWholeRecord:
      return "image has no record";
  }
  return "image unusable";
}

std::string DescribeImage(const FirmwareImage& image) {
  const std::string name = image.path.string();
  switch (image.problem) {
    case ImageProblem::None: {
      const std::size_t n = image.records.size();
      return "Sends " + name + ": " + std::to_string(n) + (n == 1 ? " record" : " records") + " of 40 bytes.";
    }
    case ImageProblem::Missing:
      return "Cannot update: there is no firmware image " + name + ".";
    case ImageProblem::NotRegularFile:
      return "Cannot update: " + name + " is not a regular file.";
    case ImageProblem::TooLarge:
      return "Cannot update: " + name + " is larger than 16 MiB, too large for a firmware image.";
    case ImageProblem::Unreadable:
      return "Cannot update: " + name + " cannot be read.";
    case ImageProblem::Empty:
      return "Cannot update: " + name + " is empty.";
    case ImageProblem::NoWholeRecord:
      return "Cannot update: " + name + " holds " + std::to_string(image.tailBytes) +
             " bytes, less than one 40-byte record.";
  }
  return "Cannot update: " + name + ".";
}

double ProgressFraction(std::uint32_t sent, std::uint32_t total) {
  return total == 0 ? 0.0 : static_cast<double>(sent) / static_cast<double>(total);
}

}  // namespace core::updater
