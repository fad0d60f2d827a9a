#pragma once
#include <string>

#include "platform/pixels.h"

namespace pelka::platform {

// The game's main window and the splash window shown while the system starts. Texts are CP932.
class Window {
 public:
  virtual ~Window() = default;
  virtual void SetCaption(const std::string& caption) = 0;
  // Shows a finished frame of the game screen (560 by 384 unless a script resized it).
  virtual void Present(const PixelView& frame) = 0;
  // Whether the application is the active one (has the input focus).
  virtual bool IsActive() = 0;

  // The splash is a borderless window centred over the main window, staying on top.
  virtual void ShowSplash(const PixelView& image) = 0;
  virtual void HideSplash() = 0;
};

}  // namespace pelka::platform
