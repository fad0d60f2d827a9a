// What the player's console shows in a message box.
#include <gtest/gtest.h>

#include <string>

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

}  // namespace
}  // namespace pelka::app
