/*
 * Turns SDL events into the game's events. Poll first hands out events that Wait or Push queued in
 * pending_, then drains SDL's queue until an event translates to something. Wait blocks for at
 * most the given time for a single SDL event and queues it only if it translates. Translate offers
 * every event to the tool UI first. It then maps quitting, the main window's window and mouse
 * events, keys and renderer resets. Key presses are also noted to the key state as they are
 * translated.
 */
#include "platform/sdl/sdl_events.h"

#include <algorithm>
#include <climits>

#include "platform/sdl/virtual_keys.h"

namespace pelka::platform {

static_assert(SDL_BUTTON_LEFT == 1 && SDL_BUTTON_MIDDLE == 2 && SDL_BUTTON_RIGHT == 3,
              "GameButtonFromSdl assumes SDL's button numbers");

bool SdlEvents::Poll(Event& event) {
  if (!pending_.empty()) {
    event = pending_.front();
    pending_.pop_front();
    return true;
  }
  SDL_Event from;
  // Events that translate to nothing are dropped and polling goes on, so one Poll returns the next
  // event the game cares about, or false once SDL's queue is empty.
  while (SDL_PollEvent(&from) == 1) {
    if (Translate(from, event)) return true;
  }
  return false;
}

void SdlEvents::Wait(uint32_t ms) {
  // An event is already waiting, so Wait does not block.
  if (!pending_.empty()) return;
  SDL_Event from;
  // SDL takes an int timeout; a uint32 above INT_MAX cast straight to int would turn negative.
  int timeout = static_cast<int>(std::min<uint32_t>(ms, INT_MAX));
  // A timeout or an error leaves nothing to queue.
  if (SDL_WaitEventTimeout(&from, timeout) != 1) return;
  Event event;
  if (Translate(from, event)) pending_.push_back(event);
}

bool SdlEvents::Translate(const SDL_Event& from, Event& to) {
  // Cleared first, so fields from an earlier event never carry over into this one.
  to = Event{};
  if (tool_ui_.Consume(from)) return false;
  switch (from.type) {
    case SDL_QUIT:
      to.kind = EventKind::kClose;
      return true;
    case SDL_WINDOWEVENT:
      return TranslateWindowEvent(from.window, to);
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      if (!window_.IsMain(from.button.windowID)) return false;
      to.button = GameButtonFromSdl(from.button.button);
      // A button that GameButtonFromSdl maps to 0 is not one the game knows, and the event is
      // dropped.
      if (to.button == 0) return false;
      to.kind = from.type == SDL_MOUSEBUTTONDOWN ? EventKind::kMouseDown : EventKind::kMouseUp;
      // Window coordinates are converted to game pixels before the game sees them.
      GamePoint point = window_.ToGame(from.button.x, from.button.y);
      to.x = point.x;
      to.y = point.y;
      return true;
    }
    case SDL_MOUSEMOTION: {
      if (!window_.IsMain(from.motion.windowID)) return false;
      to.kind = EventKind::kMouseMove;
      GamePoint point = window_.ToGame(from.motion.x, from.motion.y);
      to.x = point.x;
      to.y = point.y;
      return true;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      to.key = VirtualKeyFromScancode(from.key.keysym.scancode);
      if (to.key == 0) return false;
      to.kind = from.type == SDL_KEYDOWN ? EventKind::kKeyDown : EventKind::kKeyUp;
      to.ctrl = (from.key.keysym.mod & KMOD_CTRL) != 0;
      // Only the first press of a held key is noted; SDL's auto-repeats still reach the game as
      // key-down events.
      if (to.kind == EventKind::kKeyDown && from.key.repeat == 0) keys_.NotePress(to.key);
      return true;
    case SDL_RENDER_TARGETS_RESET:
    case SDL_RENDER_DEVICE_RESET:
      // The renderer lost its textures. The window deals with that, and a paint event asks the
      // game to draw again.
      window_.OnRenderReset();
      to.kind = EventKind::kPaint;
      return true;
    default:
      return false;
  }
}

bool SdlEvents::TranslateWindowEvent(const SDL_WindowEvent& from, Event& to) {
  // The splash window redraws itself when exposed; the game never hears of its events.
  if (window_.IsSplash(from.windowID)) {
    if (from.event == SDL_WINDOWEVENT_EXPOSED) window_.RedrawSplash();
    return false;
  }
  if (!window_.IsMain(from.windowID)) return false;
  switch (from.event) {
    case SDL_WINDOWEVENT_EXPOSED:
      to.kind = EventKind::kPaint;
      return true;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
      window_.OnMainResized();
      to.kind = EventKind::kResize;
      // The resize event carries the new client size in game pixels.
      window_.ClientSizeInGamePixels(to.width, to.height);
      return true;
    case SDL_WINDOWEVENT_CLOSE:
      to.kind = EventKind::kClose;
      return true;
    default:
      return false;
  }
}

}  // namespace pelka::platform
