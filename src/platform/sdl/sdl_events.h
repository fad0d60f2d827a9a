#pragma once
#include <SDL.h>

#include <deque>

#include "platform/events.h"
#include "platform/input.h"
#include "platform/sdl/sdl_tool_ui.h"
#include "platform/sdl/sdl_window.h"

namespace pelka::platform {

// SDL's event queue in the game's terms. Events of the splash window are handled here (it redraws
// itself), and the tool windows and the menu bar take theirs first; the game hears only of the
// main window, the keyboard and quitting. Each key press is
// also told to the key state as it is translated, so that a poll of the keys sees it even when
// its release came in the same pumping of events.
class SdlEvents : public EventSource {
 public:
  SdlEvents(SdlWindow& window, KeyState& keys, SdlToolUi& tool_ui)
      : window_(window), keys_(keys), tool_ui_(tool_ui) {}
  bool Poll(Event& event) override;
  void Wait(uint32_t ms) override;
  // Queues an event of our own ahead of SDL's.
  void Push(const Event& event) { pending_.push_back(event); }

 private:
  bool Translate(const SDL_Event& from, Event& to);
  bool TranslateWindowEvent(const SDL_WindowEvent& from, Event& to);

  SdlWindow& window_;
  KeyState& keys_;
  SdlToolUi& tool_ui_;
  // Taken from SDL by Wait but not yet polled.
  std::deque<Event> pending_;
};

}  // namespace pelka::platform
