/*
 * Gives each test an empty folder below the system's temporary directory and helpers to fill and
 * inspect it. Suites use the fixture under an alias, and the suite name, test name and process id
 * together form the folder name, so tests running in parallel do not meet. SetUp fills in dir
 * before the test body runs, and the helpers that make or list files work relative to it. Bytes
 * are written and read in binary mode, so comparisons are exact.
 */
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace testing_support {

// A scratch folder of its own for each test, removed at the end.
class ScratchDir : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir = std::filesystem::temp_directory_path() / (std::string("quorvel_") + info->test_suite_name() + "_" +
                                                    info->name() + "_" + std::to_string(getpid()));
    // A run that crashed may have left a folder of the same name; its files would spoil checks on
    // the folder's contents.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
  }
  void TearDown() override { std::filesystem::remove_all(dir); }

  std::filesystem::path Write(const char* name, const std::string& bytes) {
    const std::filesystem::path path = dir / name;
    // The temporary stream is closed at the end of this statement, so the bytes are in the file
    // before the path is returned. Folders inside name must exist already.
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }
  static std::string Read(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // The names in the folder, sorted.
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir))
      names.push_back(entry.path().filename());
    // directory_iterator gives no fixed order, so comparing with a list needs the sort.
    std::sort(names.begin(), names.end());
    return names;
  }

  std::filesystem::path dir;
};

}  // namespace testing_support
