#pragma once
#include <SDL.h>

#include "platform/message_box.h"
#include "platform/sdl/sdl_window.h"

namespace pelka::platform {

// SDL's simple message box over the main window. Without a display it cannot be shown; the text
// then goes to the standard error stream.
class SdlMessageBox : public MessageBox {
 public:
  explicit SdlMessageBox(SdlWindow& window) : window_(window) {}
  void Show(const std::string& text, const std::string& caption) override;

 private:
  SdlWindow& window_;
};

}  // namespace pelka::platform
