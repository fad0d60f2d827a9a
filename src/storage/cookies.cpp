/*
 * Keeps the cookie file's lines in memory and reads or sets "env:" entries among them. LoadCookies
 * fills the lines from the file resolved against the program folder; GetEnv and SetEnv then work
 * only on that list.
 */
#include "storage/cookies.h"

#include <algorithm>

#include "platform/file_system.h"
#include "platform/paths.h"

namespace pelka::storage {

namespace {

constexpr std::string_view kPrefix = "env:";

// Splits on \r, \n or \r\n. An empty line between two breaks is kept, but a final break adds none:
// "a\r\nb\n\nc\n" gives a, b, an empty line and c.
std::vector<std::string> SplitLines(std::string_view text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find_first_of("\r\n", start);
    if (end == std::string_view::npos) end = text.size();
    lines.emplace_back(text.substr(start, end - start));
    if (end + 1 < text.size() && text[end] == '\r' && text[end + 1] == '\n') ++end;
    start = end + 1;
  }
  return lines;
}

}  // namespace

void Cookies::LoadCookies(const platform::FileSystem& files, const std::string& program_dir) {
  const std::string path = platform::ResolvePath(kCookieFile, program_dir);
  // With no such file, the lines already held stay as they are.
  if (path.empty() || !files.IsFile(path)) return;
  lines_ = SplitLines(files.ReadFile(path, kMaxCookieFileSize));
}

std::string Cookies::GetEnv(std::string_view name) const {
  // Names compare without ASCII case, up to the line's first '='. The first matching line wins,
  // and its value may itself hold '='. No match gives an empty string.
  const std::string wanted = platform::ToLowerAscii(std::string(kPrefix) + std::string(name));
  for (const std::string& line : lines_) {
    const size_t equals = line.find('=');
    if (equals == std::string::npos) continue;
    if (platform::ToLowerAscii(std::string_view(line).substr(0, equals)) == wanted) {
      return line.substr(equals + 1);
    }
  }
  return {};
}

void Cookies::SetEnv(std::string_view name, std::string_view value) {
  // The name is matched as plain text: a name such as "a.b" must not also remove "axb".
  const std::string head = std::string(kPrefix) + std::string(name) + "=";
  lines_.erase(std::remove_if(lines_.begin(), lines_.end(),
                              [&](const std::string& line) { return line.starts_with(head); }),
               lines_.end());
  lines_.push_back(head + std::string(value));
}

}  // namespace pelka::storage
