/*
 * Splits a text into lines and gives each an entry made of a mark column, a right-aligned number
 * and the line's text, marking only the line whose number equals current_line. An empty text still
 * gives one empty line numbered 1.
 */
#include "app/source_lines.h"

#include <cstdio>

namespace pelka::app {

std::vector<SourceLine> NumberedSource(std::string_view text, int current_line) {
  std::vector<SourceLine> lines;
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    const int number = static_cast<int>(lines.size()) + 1;
    const bool current = number == current_line;
    char prefix[16];
    std::snprintf(prefix, sizeof prefix, "%s%4d  ", current ? ">" : " ", number);
    lines.push_back({prefix + std::string(line), current});
    // A text ending in a line break has no empty line after it.
    if (end == text.size() || end + 1 == text.size()) break;
    start = end + 1;
  }
  return lines;
}

}  // namespace pelka::app
