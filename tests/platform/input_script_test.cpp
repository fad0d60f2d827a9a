// Scripted input for headless runs: the lines of the text format, the errors that name the line,
// and the back end handing each frame's events out before the frame's pass.
#include "platform/headless/input_script.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "platform/headless/headless_backend.h"

namespace pelka::platform {
namespace {

// Key builds the expected event for a key line and sets only frame, kind and key. The equality
// check below therefore also requires the parser to leave x, y and button at the values a fresh
// ScriptedEvent starts with.
ScriptedEvent Key(long frame, EventKind kind, int key) {
  ScriptedEvent e;
  e.frame = frame;
  e.event.kind = kind;
  e.event.key = key;
  return e;
}

// Mouse leaves button at 0 for moves. In the cases below, a press or release with no button named
// expects 1, "right" expects 2 and "middle" expects 3.
ScriptedEvent Mouse(long frame, EventKind kind, int x, int y, int button = 0) {
  ScriptedEvent e;
  e.frame = frame;
  e.event.kind = kind;
  e.event.x = x;
  e.event.y = y;
  e.event.button = button;
  return e;
}

// Each line must parse into exactly one event. The cases show key names read without regard to
// case ("UP", "Right", "f12") and hex codes read with a 0x prefix. Leading, trailing and repeated
// spaces or tabs are skipped, and so is a final carriage return.
TEST(InputScriptTest, ReadsEachKindOfLine) {
  struct Case {
    const char* line;
    ScriptedEvent expected;
  } cases[] = {
      {"0 key down A", Key(0, EventKind::kKeyDown, 0x41)},
      {"3 key up z", Key(3, EventKind::kKeyUp, 0x5A)},
      {"1 key down 7", Key(1, EventKind::kKeyDown, 0x37)},
      {"1 key down left", Key(1, EventKind::kKeyDown, 0x25)},
      {"1 key down UP", Key(1, EventKind::kKeyDown, 0x26)},
      {"1 key down Right", Key(1, EventKind::kKeyDown, 0x27)},
      {"1 key down down", Key(1, EventKind::kKeyDown, 0x28)},
      {"1 key down space", Key(1, EventKind::kKeyDown, 0x20)},
      {"1 key down enter", Key(1, EventKind::kKeyDown, 0x0D)},
      {"1 key down escape", Key(1, EventKind::kKeyDown, 0x1B)},
      {"1 key down shift", Key(1, EventKind::kKeyDown, 0x10)},
      {"1 key down ctrl", Key(1, EventKind::kKeyDown, 0x11)},
      {"1 key down alt", Key(1, EventKind::kKeyDown, 0x12)},
      {"1 key down F1", Key(1, EventKind::kKeyDown, 0x70)},
      {"1 key down f12", Key(1, EventKind::kKeyDown, 0x7B)},
      {"1 key down 0x25", Key(1, EventKind::kKeyDown, 0x25)},
      {"1 key down 0xff", Key(1, EventKind::kKeyDown, 0xFF)},
      {"  12\tmouse   move 10 -4  ", Mouse(12, EventKind::kMouseMove, 10, -4)},
      {"5 mouse press 100 200", Mouse(5, EventKind::kMouseDown, 100, 200, 1)},
      {"5 mouse press 100 200 right", Mouse(5, EventKind::kMouseDown, 100, 200, 2)},
      {"5 mouse press 1 2 middle", Mouse(5, EventKind::kMouseDown, 1, 2, 3)},
      {"6 mouse release 100 200 left", Mouse(6, EventKind::kMouseUp, 100, 200, 1)},
      {"6 mouse release 0 0\r", Mouse(6, EventKind::kMouseUp, 0, 0, 1)},
  };
  // The size check is an ASSERT so that events[0] is never read from an empty vector. A failure
  // ends the whole test, not just this case.
  for (const Case& c : cases) {
    std::vector<ScriptedEvent> events = ParseInputScript(c.line);
    ASSERT_EQ(events.size(), 1u) << c.line;
    EXPECT_EQ(events[0], c.expected) << c.line;
  }
}

// Empty lines, lines of only whitespace and lines whose first non-blank character is '#' give no
// event. Empty text gives an empty vector rather than an error.
TEST(InputScriptTest, SkipsBlankLinesAndComments) {
  const std::vector<ScriptedEvent> events = ParseInputScript(
      "# hold the right arrow\n\n  \n0 key down right\n  # let go\n9 key up right");
  EXPECT_EQ(events, (std::vector<ScriptedEvent>{Key(0, EventKind::kKeyDown, 0x27),
                                                Key(9, EventKind::kKeyUp, 0x27)}));
  EXPECT_TRUE(ParseInputScript("").empty());
}

TEST(InputScriptTest, BadLinesNameTheirLine) {
  struct Case {
    const char* text;
    int line;
    const char* says;
  } cases[] = {
      {"key down A", 1, "frame number"},
      {"-1 key down A", 1, "frame number"},
      {"+1 key down A", 1, "frame number"},
      {"1.5 key down A", 1, "frame number"},
      {"99999999999999999999 key down A", 1, "frame number"},
      {"# fine\n3", 2, "an event must follow"},
      {"0 key down A\n\n1 key press A", 3, "down or up"},
      {"0 key down", 1, "expected: FRAME key down|up KEY"},
      {"0 key down A B", 1, "expected: FRAME key"},
      {"0 key down AB", 1, "unknown key 'AB'"},
      {"0 key down 0x0", 1, "unknown key"},
      {"0 key down 0x100", 1, "unknown key"},
      {"0 key down 0x0x25", 1, "unknown key"},
      {"0 key down 0x-5", 1, "unknown key"},
      {"-0 key down A", 1, "frame number"},
      {"0 mouse move 1 --2", 1, "X and Y"},
      {"0 key down F13", 1, "unknown key"},
      {"0 key down F0", 1, "unknown key"},
      {"0 key down 65", 1, "unknown key"},
      {"0 joystick left", 1, "unknown event 'joystick'"},
      {"0 mouse", 1, "expected: FRAME mouse"},
      {"0 mouse click 1 2", 1, "unknown mouse event 'click'"},
      {"0 mouse move 1", 1, "expected: FRAME mouse move X Y"},
      {"0 mouse move 1 2 left", 1, "expected: FRAME mouse move X Y"},
      {"0 mouse press 1 2 left extra", 1, "expected: FRAME mouse press X Y"},
      {"0 mouse press 1 y", 1, "X and Y"},
      {"0 mouse press 1 99999999 left", 1, "X and Y"},
      {"0 mouse press 1 2 top", 1, "unknown button 'top'"},
      {"5 key down A\n4 key up A", 2, "frame 4 comes after frame 5"},
  };
  // If parsing returns normally, ADD_FAILURE records it and the loop moves on. An exception of any
  // other type leaves the test and fails it.
  for (const Case& c : cases) {
    try {
      ParseInputScript(c.text);
      ADD_FAILURE() << "no error for: " << c.text;
    } catch (const InputScriptError& error) {
      EXPECT_EQ(error.line(), c.line) << c.text;
      const std::string message = error.message();
      // rfind with start position 0 matches only at the front, so this checks that the message
      // begins with "line N: ".
      EXPECT_EQ(message.rfind("line " + std::to_string(c.line) + ": ", 0), 0u) << message;
      EXPECT_NE(message.find(c.says), std::string::npos) << c.text << "\n" << message;
    }
  }
}

// Errors from a file use the form "PATH:LINE: text" in place of "line N: ". A file that cannot be
// opened gives "PATH: cannot be read".
TEST(InputScriptTest, FileErrorsNameTheFileAndLine) {
  const std::string path = ::testing::TempDir() + "input_script_test.txt";
  {
    // The inner block closes the stream, so the text is flushed to disk before ReadInputScript
    // opens the file.
    std::ofstream out(path);
    out << "0 key down A\n1 key sideways A\n";
  }
  try {
    ReadInputScript(path);
    ADD_FAILURE() << "no error";
  } catch (const Error& error) {
    EXPECT_EQ(error.message(), path + ":2: a key goes down or up, not 'sideways'");
  }
  // Removing the file makes the second read take the path for a file that cannot be read.
  std::remove(path.c_str());
  try {
    ReadInputScript(path);
    ADD_FAILURE() << "no error for a missing file";
  } catch (const Error& error) {
    EXPECT_EQ(error.message(), path + ": cannot be read");
  }
}

// TakeUntil(f) hands out every event not yet taken whose frame is at most f, in script order.
// Trace: 0 gives the frame-0 event, 1 gives none, 2 gives both frame-2 events, and 2 again gives
// none because they are already taken. Then 9 gives the frame-7 event, and 1000 finds the script
// used up.
TEST(InputScriptTest, HandsOutEachFrameOnce) {
  InputScript script(ParseInputScript("0 key down A\n2 mouse move 1 1\n2 key up A\n7 key down B"));
  EXPECT_EQ(script.TakeUntil(0).size(), 1u);
  EXPECT_TRUE(script.TakeUntil(1).empty());
  EXPECT_EQ(script.TakeUntil(2).size(), 2u);
  EXPECT_TRUE(script.TakeUntil(2).empty());
  // A frame skipped over still delivers its events at the next pass.
  EXPECT_EQ(script.TakeUntil(9).size(), 1u);
  EXPECT_TRUE(script.TakeUntil(1000).empty());
}

// BeginFramePass(n) delivers frame n's scripted events to both keys() and the events() queue.
TEST(InputScriptTest, HeadlessBackEndDeliversKeysAndMouse) {
  HeadlessBackend backend;
  Event event;
  // This drains the paint queued at construction, so the empty queue checked at frame 0 means no
  // scripted event was delivered early.
  ASSERT_TRUE(backend.events().Poll(event));  // the first paint
  backend.set_input_script(InputScript(ParseInputScript(
      "1 key down right\n1 mouse press 30 40 right\n3 key up right\n3 mouse release 31 41")));
  // The script starts at frame 1, so at frame 0 the key reads up and no event is queued.
  backend.BeginFramePass(0);
  EXPECT_FALSE(backend.keys().Poll(0x27));
  EXPECT_FALSE(backend.events().Poll(event));

  backend.BeginFramePass(1);
  EXPECT_TRUE(backend.keys().Poll(0x27));
  std::vector<Event> seen;
  while (backend.events().Poll(event))
    seen.push_back(event);
  // Events on one frame come out in script order, key before mouse. The "right" button arrives as
  // 2.
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].kind, EventKind::kKeyDown);
  EXPECT_EQ(seen[0].key, 0x27);
  EXPECT_EQ(seen[1].kind, EventKind::kMouseDown);
  EXPECT_EQ(seen[1].x, 30);
  EXPECT_EQ(seen[1].y, 40);
  EXPECT_EQ(seen[1].button, 2);

  // Frame 2 has no events, and the key held since frame 1 still reads down.
  backend.BeginFramePass(2);
  EXPECT_TRUE(backend.keys().Poll(0x27));
  // Frame 3 releases the key, and a release with no button named reports button 1.
  backend.BeginFramePass(3);
  EXPECT_FALSE(backend.keys().Poll(0x27));
  ASSERT_TRUE(backend.events().Poll(event));
  EXPECT_EQ(event.kind, EventKind::kKeyUp);
  ASSERT_TRUE(backend.events().Poll(event));
  EXPECT_EQ(event.kind, EventKind::kMouseUp);
  EXPECT_EQ(event.button, 1);
}

// A down and an up on the same frame still count as one press: the first poll in that frame reads
// down and a second poll reads up.
TEST(InputScriptTest, AKeyDownAndUpOnOneFrameReadsDownForOnePoll) {
  HeadlessBackend backend;
  backend.set_input_script(InputScript(ParseInputScript(
      "1 key down space\n1 key up space\n3 key down A\n4 key down A\n4 key up A")));
  backend.BeginFramePass(0);
  EXPECT_FALSE(backend.keys().Poll(0x20));
  backend.BeginFramePass(1);
  EXPECT_TRUE(backend.keys().Poll(0x20));
  EXPECT_FALSE(backend.keys().Poll(0x20));  // a second poll in the same frame
  backend.BeginFramePass(2);
  // By frame 2 the press from frame 1 has been consumed, and the key is not held.
  EXPECT_FALSE(backend.keys().Poll(0x20));
  backend.BeginFramePass(3);
  EXPECT_TRUE(backend.keys().Poll('A'));
  // A "key down" for a key already down is no new press: let go on the same frame, it is up.
  backend.BeginFramePass(4);
  EXPECT_FALSE(backend.keys().Poll('A'));
}

}  // namespace
}  // namespace pelka::platform
