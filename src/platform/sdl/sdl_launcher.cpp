/*
 * Converts the game's CP932 address to UTF-8 for SDL_OpenURL; a failure is only printed to
 * standard error.
 */
#include "platform/sdl/sdl_launcher.h"

#include <SDL.h>

#include <cstdio>

#include "platform/cp932.h"

namespace pelka::platform {

void SdlLauncher::OpenAddress(const std::string& address) {
  const std::string utf8 = Cp932ToUtf8(address);
  if (SDL_OpenURL(utf8.c_str()) != 0)
    std::fprintf(stderr, "pelka: cannot open %s: %s\n", utf8.c_str(), SDL_GetError());
}

}  // namespace pelka::platform
