#pragma once
// A source text as the debugger shows it beside the code listing: numbered lines, the line the
// stopped process stands on marked.
#include <string>
#include <string_view>
#include <vector>

namespace pelka::app {

struct SourceLine {
  std::string text;  // CP932: a mark column (">" on the current line), the number, the line
  bool current = false;
};

// One entry for each line of `text` (lines end at "\n", a "\r" before it is dropped); the line
// numbered `current_line` (from 1) is marked, none when it is outside the text.
std::vector<SourceLine> NumberedSource(std::string_view text, int current_line);

}  // namespace pelka::app
