#pragma once
// A look at the SDL back end's windows from outside, for checks and tests: where they are and what
// the main window shows. Works with every video driver, the dummy one included.
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/pixels.h"

namespace pelka::platform {

struct SdlWindowPlace {
  bool exists = false;
  bool visible = false;
  int left = 0;
  int top = 0;
  int width = 0;  // client area, in window pixels
  int height = 0;
  std::string title;  // UTF-8
};

struct SdlWindowsPlace {
  SdlWindowPlace main;
  SdlWindowPlace splash;
};

// False when `backend` is not an SDL back end.
bool InspectSdlWindows(Backend& backend, SdlWindowsPlace& place);

// Draws the main window's picture once more and reads it back, black borders included, row by
// row in the system's colour format. False when `backend` is not an SDL back end or the renderer
// cannot be read.
bool ReadSdlMainWindow(Backend& backend, std::vector<Colour>& pixels, int& width, int& height);

// Draws the tool window known by `id` once more and reads back what it shows, as above. False
// when `backend` is not an SDL back end or no such window is open.
bool ReadSdlToolWindow(Backend& backend, const std::string& id, std::vector<Colour>& pixels,
                       int& width, int& height);

// The place of the tool window known by `id`; `exists` is false when none is open.
bool InspectSdlToolWindow(Backend& backend, const std::string& id, SdlWindowPlace& place);

// The font atlas that the tool window known by `id` draws with, only to be told apart from
// another; null when `backend` is not an SDL back end or no such window is open.
const void* SdlToolFontAtlas(Backend& backend, const std::string& id);
// How often the back end built the atlas that all its toolkit windows share; -1 when `backend` is
// not an SDL back end.
int SdlToolFontBuilds(Backend& backend);

// Sends what the window manager sends when the user clicks the close box of the tool window known
// by `id`; the back end's next poll of events takes it. False when no such window is open.
bool PushSdlToolCloseBox(Backend& backend, const std::string& id);

}  // namespace pelka::platform
