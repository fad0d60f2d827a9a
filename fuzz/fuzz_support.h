#pragma once
// What the fuzz targets share: a console that keeps nothing, and a scratch folder of the process's
// own for the readers that take a file by its path.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/console.h"
#include "platform/file_system.h"

namespace pelka::fuzz {

// Keeps nothing, unless PELKA_FUZZ_VERBOSE is set: then every line goes to stderr, to see what a
// reader made of an input.
class NullConsole : public platform::Console {
 public:
  using platform::Console::Write;
  void Write(const std::string& text, const std::vector<platform::SourcePosition>*, bool) override {
    static const bool verbose = std::getenv("PELKA_FUZZ_VERBOSE") != nullptr;
    if (verbose) std::fprintf(stderr, "console: %s\n", text.c_str());
  }
};

inline std::string_view Bytes(const uint8_t* data, size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

// A folder under TMPDIR (or /tmp) named after the process, made on first use and removed at exit.
inline const std::filesystem::path& ScratchFolder() {
  static const std::filesystem::path folder = [] {
    const char* tmp = std::getenv("TMPDIR");
    std::filesystem::path path = std::filesystem::path(tmp && *tmp ? tmp : "/tmp") /
                                 ("pelka-fuzz-" + std::to_string(getpid()));
    std::filesystem::create_directories(path);
    std::atexit([] {
      std::error_code ignored;
      std::filesystem::remove_all(ScratchFolder(), ignored);
    });
    return path;
  }();
  return folder;
}

// The inside path (platform/file_system.h) of a file in the scratch folder.
inline std::string InsidePath(const std::filesystem::path& real) {
  return platform::FileSystem::ToInsidePath(real.string());
}

// The first line of the input and the rest, for targets that take two texts.
inline void SplitAtNewline(std::string_view input, std::string& first, std::string& rest) {
  const size_t end = input.find('\n');
  first = std::string(input.substr(0, end));
  rest = end == std::string_view::npos ? std::string() : std::string(input.substr(end + 1));
}

}  // namespace pelka::fuzz
