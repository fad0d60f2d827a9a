// The source beside the debugger's listing: numbered lines with the current one marked.
#include "app/source_lines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pelka::app {
namespace {

TEST(SourceLinesTest, LinesAreNumberedAndTheCurrentOneMarked) {
  // Each case gives a text, the 1-based current line, the expected rendered lines and which one is
  // marked.
  struct Case {
    const char* name;
    std::string text;
    int current;
    std::vector<std::string> lines;
    int marked;  // index of the marked line, -1 for none
  };
  // A trailing line break adds no line, yet empty text still yields one line; a current line of 0
  // or one past the end marks none.
  const Case cases[] = {
      {"second of three", "a\r\nb\r\nc", 2, {"    1  a", ">   2  b", "    3  c"}, 1},
      {"line breaks alone", "a\nb\n", 1, {">   1  a", "    2  b"}, 0},
      {"no current line", "a\nb", 0, {"    1  a", "    2  b"}, -1},
      {"past the end", "a\nb", 3, {"    1  a", "    2  b"}, -1},
      {"empty lines count", "\n\nx", 3, {"    1  ", "    2  ", ">   3  x"}, 2},
      {"empty text", "", 1, {">   1  "}, 0},
      // A double-byte character whose trail byte is "\\" stays whole.
      {"CP932 kept", "\x95\x5C", 1, {">   1  \x95\x5C"}, 0},
  };
  for (const Case& c : cases) {
    std::vector<SourceLine> lines = NumberedSource(c.text, c.current);
    std::vector<std::string> texts;
    int marked = -1;
    for (size_t i = 0; i < lines.size(); ++i) {
      texts.push_back(lines[i].text);
      if (lines[i].current) marked = static_cast<int>(i);
    }
    // The case name in the message tells which row failed.
    EXPECT_EQ(texts, c.lines) << c.name;
    EXPECT_EQ(marked, c.marked) << c.name;
  }
}

TEST(SourceLinesTest, LongSourcesKeepTheirNumbersAligned) {
  std::string text;
  for (int line = 0; line < 12000; ++line)
    text += "x\n";
  std::vector<SourceLine> lines = NumberedSource(text, 10000);
  ASSERT_EQ(lines.size(), 12000u);
  EXPECT_EQ(lines[8].text, "    9  x");
  EXPECT_EQ(lines[9999].text, ">10000  x");
  EXPECT_TRUE(lines[9999].current);
}

}  // namespace
}  // namespace pelka::app
