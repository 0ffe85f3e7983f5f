#include "core/updater/firmware_image.h"

#include "platform/user_file.h"
#include "platform/utf8_path.h"

namespace core::updater {

namespace {

ImageProblem ProblemOf(platform::UserFileProblem problem) {
  switch (problem) {
    case platform::UserFileProblem::None:
      return ImageProblem::None;
    case platform::UserFileProblem::Missing:
      return ImageProblem::Missing;
    case platform::UserFileProblem::Directory:
    case platform::UserFileProblem::NotRegularFile:
      return ImageProblem::NotRegularFile;
    case platform::UserFileProblem::TooLarge:
      return ImageProblem::TooLarge;
    case platform::UserFileProblem::Unreadable:
      return ImageProblem::Unreadable;
  }
  return ImageProblem::Unreadable;
}

}  // namespace

FirmwareImage LoadFirmwareImage(const std::filesystem::path& path) {
  FirmwareImage image;
  image.path = path;
  std::string error;
  platform::UserFileProblem problem = platform::UserFileProblem::None;
  const auto bytes = platform::ReadUserFile(path, kMaxImageBytes, error, problem);
  if (!bytes) {
    image.problem = ProblemOf(problem);
    return image;
  }
  const std::size_t size = bytes->size();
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
      image.records[k][i] = static_cast<std::uint8_t>((*bytes)[k * kRecordLength + i]);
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
  const std::string name = platform::Utf8Text(image.path);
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
