#pragma once
#include <SDL.h>

#include <string>

#include "platform/process_midi_link.h"
#include "platform/sdl/sdl_audio.h"
#include "platform/sdl/sdl_backend.h"
#include "platform/sdl/sdl_clock.h"
#include "platform/sdl/sdl_events.h"
#include "platform/sdl/sdl_input.h"
#include "platform/sdl/sdl_launcher.h"
#include "platform/sdl/sdl_message_box.h"
#include "platform/sdl/sdl_tool_ui.h"
#include "platform/sdl/sdl_window.h"

namespace pelka::platform {

// SDL's video, events and timers for as long as the back end lives. SDL is one per process:
// one SDL back end at a time.
class SdlSession {
 public:
  SdlSession() = default;
  ~SdlSession();
  SdlSession(const SdlSession&) = delete;
  SdlSession& operator=(const SdlSession&) = delete;

  // Fails when SDL cannot start, or when it found no display and fell back to a video driver that
  // shows nothing without SDL_VIDEODRIVER naming it.
  bool Start(std::string& error);

 private:
  bool started_ = false;
};

class SdlBackend : public Backend {
 public:
  SdlBackend() = default;
  bool Open(const SdlOptions& options, std::string& error);

  Clock& clock() override { return clock_; }
  Window& window() override { return window_; }
  EventSource& events() override { return events_; }
  MessageBox& message_box() override { return message_box_; }
  KeyState& keys() override { return keys_; }
  Joystick& joystick() override { return joystick_; }
  AudioDevice& audio() override { return audio_; }
  Launcher& launcher() override { return launcher_; }
  MidiLink& midi() override { return midi_; }
  ToolUi& tool_ui() override { return tool_ui_; }
  void EndMainLoopPass() override {}
  bool HasDisplay() const override { return true; }
  bool HasRealTimeClock() const override { return true; }

  SdlWindow& sdl_window() { return window_; }
  SdlToolUi& sdl_tool_ui() { return tool_ui_; }

 private:
  // Members end in reverse order: the devices and windows before SDL itself.
  SdlSession session_;
  SdlClock clock_;
  SdlWindow window_;
  SdlKeys keys_;
  SdlToolUi tool_ui_{window_};
  SdlEvents events_{window_, keys_, tool_ui_};
  SdlMessageBox message_box_{window_};
  SdlJoystick joystick_;
  SdlAudio audio_;
  SdlLauncher launcher_;
  ProcessMidiLink midi_;
};

}  // namespace pelka::platform
