#pragma once
// An empty folder of the test's own below the temporary folder, removed when the test ends:
// <temp>\<area>\<suite>.<test>.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/file_system.h"

namespace pelka::resource::testing {

class ScratchFolder {
 public:
  explicit ScratchFolder(const std::string& area) {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    path_ = std::filesystem::path(::testing::TempDir()) / area /
            (std::string(info->test_suite_name()) + "." + info->name());
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
  }
  ~ScratchFolder() { std::filesystem::remove_all(path_); }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }
  // The folder as the system writes paths.
  std::string inside() const { return platform::FileSystem::ToInsidePath(path_.string()); }

 private:
  std::filesystem::path path_;
};

}  // namespace pelka::resource::testing
