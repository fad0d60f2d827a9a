/*
 * Shows the text and caption, converted from CP932 to UTF-8, in SDL's information box over the
 * main window; if SDL cannot show it, both are printed to standard error.
 */
#include "platform/sdl/sdl_message_box.h"

#include <cstdio>

#include "platform/cp932.h"

namespace pelka::platform {

void SdlMessageBox::Show(const std::string& text, const std::string& caption) {
  std::string text_utf8 = Cp932ToUtf8(text);
  std::string caption_utf8 = Cp932ToUtf8(caption);
  if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, caption_utf8.c_str(), text_utf8.c_str(),
                               window_.main_window()) != 0) {
    std::fprintf(stderr, "%s: %s\n", caption_utf8.c_str(), text_utf8.c_str());
  }
}

}  // namespace pelka::platform
