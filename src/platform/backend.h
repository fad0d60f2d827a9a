#pragma once
#include <memory>

#include "platform/audio.h"
#include "platform/clock.h"
#include "platform/events.h"
#include "platform/input.h"
#include "platform/launcher.h"
#include "platform/message_box.h"
#include "platform/midi_link.h"
#include "platform/tool_ui.h"
#include "platform/window.h"

namespace pelka::platform {

// One back end implements every seam. The core reaches the platform only through these.
class Backend {
 public:
  virtual ~Backend() = default;
  virtual Clock& clock() = 0;
  virtual Window& window() = 0;
  virtual EventSource& events() = 0;
  virtual MessageBox& message_box() = 0;
  virtual KeyState& keys() = 0;
  virtual Joystick& joystick() = 0;
  virtual AudioDevice& audio() = 0;
  virtual Launcher& launcher() = 0;
  virtual MidiLink& midi() = 0;
  virtual ToolUi& tool_ui() = 0;
  // Called once per pass of the main loop; the headless clock advances 17 ms here.
  virtual void EndMainLoopPass() = 0;
  // Called before pass `frame` of the frame loop, counted from the start of the game as --frames
  // counts; the headless back end delivers its scripted input here.
  virtual void BeginFramePass(long frame) {}
  // Whether a person sees the main window. One who does closes it: a window whose boot failed
  // stays open for its error to be read, where a run without a display ends at once.
  virtual bool HasDisplay() const = 0;
  // Whether the clock runs by itself. A clock that only EndMainLoopPass moves is never worth
  // waiting for, and on it a span of time is a number of passes.
  virtual bool HasRealTimeClock() const = 0;
};

}  // namespace pelka::platform
