#pragma once
// A fresh machine, a scratch base folder and a storage host over it, with the resource stream
// natives and the file natives bound.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "platform/file_system.h"
#include "resource/scratch_folder.h"
#include "storage/file_natives.h"
#include "storage/resource_stream_natives.h"
#include "storage/storage_host.h"
#include "vm/native_caller.h"

namespace pelka::storage::testing {

class StreamNativesTest : public vm::testing::NativeCallerTest {
 protected:
  StreamNativesTest() {
    host.files = &files;
    host.base_folder = [this] { return base; };
    host.evaluate_text = [this](const std::string& expression) -> std::optional<std::string> {
      expressions.push_back(expression);
      return url;
    };
    host.console_write = [this](const std::string& line) { console_lines.push_back(line); };
    Bind(ResourceStreamNatives(host));
    Bind(FileNatives(host));
    live_at_start = machine.hosts().live();
  }

  // Files of the base folder, by a path relative to it with slashes.
  std::filesystem::path Real(const std::string& relative) const {
    return scratch.path() / relative;
  }
  std::string Inside(const std::string& relative) const {
    std::string path = base + "\\" + relative;
    for (char& c : path) {
      if (c == '/') c = '\\';
    }
    return path;
  }
  void Put(const std::string& relative, const std::string& bytes) const {
    std::filesystem::create_directories(Real(relative).parent_path());
    std::ofstream(Real(relative), std::ios::binary) << bytes;
  }
  std::string Get(const std::string& relative) const {
    std::ifstream in(Real(relative), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  resource::testing::ScratchFolder scratch{"pelka_streams"};
  platform::FileSystem files;
  std::string base = scratch.inside();
  // What "$_tmp_rrdr.getURL()" or "$_tmp_rwrt.getURL()" gives; none makes the evaluation fail.
  std::optional<std::string> url;
  std::vector<std::string> expressions;
  std::vector<std::string> console_lines;
  StorageHost host;
  // Host objects of the machine before the test made any.
  size_t live_at_start = 0;
};

}  // namespace pelka::storage::testing
