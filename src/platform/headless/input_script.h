#pragma once
// Scripted input for headless runs: a text file of timed events, one a line.
//
//   # a comment; blank lines are skipped too
//   FRAME key down KEY
//   FRAME key up KEY
//   FRAME mouse move X Y
//   FRAME mouse press X Y [left|right|middle]     (left when not given)
//   FRAME mouse release X Y [left|right|middle]
//
// FRAME counts the passes of the frame loop from the start of the game, as --frames does: the
// events of frame 0 happen before the first pass runs. Frames never go backwards from one line
// to the next. KEY is a key name (A to Z, 0 to 9, LEFT, UP, RIGHT, DOWN, SPACE, ENTER, ESCAPE,
// SHIFT, CTRL, ALT, F1 to F12, any letter case) or a Windows virtual-key code in hexadecimal
// (0x01 to 0xFF). X and Y are game pixels. A key down and up on the same frame is a tap, which
// the game's next read of that key sees held (see KeyState).
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/error.h"
#include "platform/events.h"

namespace pelka::platform {

struct ScriptedEvent {
  long frame = 0;
  // kKeyDown and kKeyUp carry the virtual-key code, the mouse kinds the position and button.
  Event event;

  bool operator==(const ScriptedEvent& other) const;
};

// A line that does not parse: "line N: what is wrong".
class InputScriptError : public Error {
 public:
  InputScriptError(int line, const std::string& detail)
      : Error("line " + std::to_string(line) + ": " + detail), line_(line), detail_(detail) {}
  int line() const { return line_; }
  const std::string& detail() const { return detail_; }

 private:
  int line_;
  std::string detail_;
};

// The events of a script in the order of its lines. Throws InputScriptError.
std::vector<ScriptedEvent> ParseInputScript(std::string_view text);
// The same read from a file. Throws Error: "PATH: cannot be read", or "PATH:N: what is wrong" for
// line N.
std::vector<ScriptedEvent> ReadInputScript(const std::string& path);

// Hands out the events of a script frame by frame.
class InputScript {
 public:
  InputScript() = default;
  explicit InputScript(std::vector<ScriptedEvent> events) : events_(std::move(events)) {}

  // The events of every frame up to and including `frame` not handed out before.
  std::vector<Event> TakeUntil(long frame);

 private:
  std::vector<ScriptedEvent> events_;
  size_t next_ = 0;
};

}  // namespace pelka::platform
