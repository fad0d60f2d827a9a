#pragma once
#include <SDL.h>

#include <deque>

#include "platform/events.h"
#include "platform/input.h"
#include "platform/sdl/sdl_window.h"

namespace pelka::platform {

// SDL's event queue in the game's terms. Events of the splash window are handled here (it redraws
// itself); the game hears only of the main window, the keyboard and quitting. Each key press is
// also told to the key state as it is translated, so that a poll of the keys sees it even when
// its release came in the same pumping of events.
class SdlEvents : public EventSource {
 public:
  SdlEvents(SdlWindow& window, KeyState& keys) : window_(window), keys_(keys) {}
  bool Poll(Event& event) override;
  void Wait(uint32_t ms) override;
  // Queues an event of our own ahead of SDL's.
  void Push(const Event& event) { pending_.push_back(event); }

 private:
  bool Translate(const SDL_Event& from, Event& to);
  bool TranslateWindowEvent(const SDL_WindowEvent& from, Event& to);

  SdlWindow& window_;
  KeyState& keys_;
  // Taken from SDL by Wait but not yet polled.
  std::deque<Event> pending_;
};

}  // namespace pelka::platform
