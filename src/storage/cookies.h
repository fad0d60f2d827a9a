#pragma once
// Cookies: the few values the player remembers between runs, kept as lines "env:" + name + "=" +
// value in the cookie file Kernel\Cookies.ini of the system folder. The file is read once at
// start-up; changes stay in memory, the player never writes the file.
#include <string>
#include <string_view>
#include <vector>

namespace pelka::platform {
class FileSystem;
}

namespace pelka::storage {

// The cookie file, relative to the system folder.
inline constexpr const char* kCookieFile = "Kernel\\Cookies.ini";
// Cookie files larger than this are refused rather than read into memory.
inline constexpr size_t kMaxCookieFileSize = size_t{1} << 20;

class Cookies {
 public:
  // Replaces the lines by those of the cookie file of `program_dir`, when the file exists. Lines
  // end at CR LF, LF or CR. A file that cannot be read raises the file system's error.
  void LoadCookies(const platform::FileSystem& files, const std::string& program_dir);

  // The value of the first line whose part before its first "=" is "env:" + name, letter case
  // ignored; empty when there is none.
  std::string GetEnv(std::string_view name) const;
  // Removes every line that begins with "env:" + name + "=" exactly as written (letter case
  // counts), then appends "env:" + name + "=" + value.
  void SetEnv(std::string_view name, std::string_view value);

  const std::vector<std::string>& lines() const { return lines_; }

 private:
  std::vector<std::string> lines_;
};

}  // namespace pelka::storage
