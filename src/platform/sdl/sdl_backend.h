#pragma once
// The SDL2 back end: the real player's window, events, clocks and message boxes.
#include <memory>
#include <string>

#include "platform/backend.h"

namespace pelka::platform {

struct SdlOptions {
  int scale = 1;  // whole-number enlargement of the 560 by 384 game area
  bool fullscreen = false;
};

// Opens the main window. Returns null and sets `error` (UTF-8) when SDL cannot start or finds no
// display ("no display: ..."; SDL's offscreen and dummy drivers count as a display only when
// SDL_VIDEODRIVER names them).
std::unique_ptr<Backend> MakeSdlBackend(const SdlOptions& options, std::string& error);

}  // namespace pelka::platform
