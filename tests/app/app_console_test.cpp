// What the player's console shows in a message box.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/app_console.h"
#include "platform/headless/headless_backend.h"

namespace pelka::app {
namespace {

struct CutCase {
  const char* what;
  std::string text;
  std::string shown;
};

// A message quoting a script's value is cut, between characters, with "..." after the cut.
TEST(AppConsoleTest, MessageBoxTextIsCutBetweenCharacters) {
  const size_t limit = AppConsole::kMaxMessageBytes;
  // \x82\xa0 is a double-byte character; the second byte of \x83\x5c is a backslash.
  const CutCase cases[] = {
      {"short", "Division by zero", "Division by zero"},
      {"exactly the limit", std::string(limit, 'x'), std::string(limit, 'x')},
      {"a megabyte", std::string(1 << 20, 'x'), std::string(limit, 'x') + "..."},
      {"a character across the limit", std::string(limit - 1, 'x') + "\x82\xa0" + "yz",
       std::string(limit - 1, 'x') + "..."},
      {"a character ending at the limit", std::string(limit - 2, 'x') + "\x83\x5c" + "yz",
       std::string(limit - 2, 'x') + "\x83\x5c" + "..."},
  };
  for (const CutCase& c : cases) {
    SCOPED_TRACE(c.what);
    platform::RecordedMessageBox box;
    AppConsole console(box);
    console.ShowMessage(c.text);
    ASSERT_EQ(box.shown().size(), 1u);
    EXPECT_EQ(box.shown()[0], c.shown);
  }
}

// The places of an error's trace follow its text, one a line, innermost first; places the
// locator cannot name are left out, a recursion's repeated place is one line, and a long trace is
// cut.
TEST(AppConsoleTest, ErrorsInABoxNameTheirPlaces) {
  platform::RecordedMessageBox box;
  AppConsole console(box);
  console.SetLocator([](const platform::SourcePosition& at) {
    return at.file.empty() ? std::string() : at.file + ":" + std::to_string(at.position);
  });
  const std::vector<platform::SourcePosition> trace{{"A.pelka", 3}, {"", 9}, {"B.pelka", 7}};
  console.Write("Division by zero", &trace, true);
  console.Write("printed", &trace, false);
  std::vector<platform::SourcePosition> recursion(100, {"C.pelka", 1});
  recursion.front() = {"C.pelka", 5};
  console.Write("recursion", &recursion, true);
  std::vector<platform::SourcePosition> long_trace;
  for (int i = 0; i < 100; ++i)
    long_trace.push_back({"D.pelka", i});
  console.Write("long", &long_trace, true);

  ASSERT_EQ(box.shown().size(), 3u);
  EXPECT_EQ(box.shown()[0], "Division by zero\n  at A.pelka:3\n  at B.pelka:7");
  EXPECT_EQ(box.shown()[1], "recursion\n  at C.pelka:5\n  at C.pelka:1 (99 times)");
  std::string expected_long = "long";
  for (size_t i = 0; i < AppConsole::kMaxTracePlaces; ++i)
    expected_long += "\n  at D.pelka:" + std::to_string(i);
  EXPECT_EQ(box.shown()[2], expected_long + "\n  ...");
}

// In a frame, each different box is shown once, after the frame, saying how many times it came;
// outside a frame a box shows at once.
TEST(AppConsoleTest, IdenticalBoxesOfAFrameShowOnce) {
  platform::RecordedMessageBox box;
  AppConsole console(box);
  console.BeginGrouping();
  for (int i = 0; i < 20; ++i)
    console.Write("Division by zero", nullptr, true);
  console.Write("other", nullptr, true);
  EXPECT_TRUE(box.shown().empty());
  console.EndGrouping();
  console.Write("after", nullptr, true);

  const std::vector<std::string> expected{"Division by zero\n\n(20 times in this frame)", "other",
                                          "after"};
  EXPECT_EQ(box.shown(), expected);
}

}  // namespace
}  // namespace pelka::app
