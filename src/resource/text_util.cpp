/*
 * Thin wrappers over the platform's ASCII lower-casing, plus literal find-and-replace and CR LF
 * joining for resource text.
 */
#include "resource/text_util.h"

#include "platform/paths.h"

namespace pelka::resource {

std::string LowerAscii(std::string_view text) {
  return platform::ToLowerAscii(text);
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
  // The size check rejects strings of different length before lower-casing either one.
  return a.size() == b.size() && platform::ToLowerAscii(a) == platform::ToLowerAscii(b);
}

std::string ReplaceAll(std::string_view text, std::string_view from, std::string_view to) {
  std::string result;
  result.reserve(text.size());
  size_t pos = 0;
  while (true) {
    const size_t hit = text.find(from, pos);
    if (hit == std::string_view::npos) break;
    result.append(text.substr(pos, hit - pos));
    result.append(to);
    // The search resumes after the whole match, so "aaa" with from "aa" and to "b" gives "ba".
    pos = hit + from.size();
  }
  result.append(text.substr(pos));
  return result;
}

std::string JoinLines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines)
    text += line + "\r\n";
  return text;
}

}  // namespace pelka::resource
