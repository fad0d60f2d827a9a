#include "platform/sdl/sdl_backend.h"

#include "platform/sdl/sdl_backend_impl.h"

namespace pelka::platform {
namespace {

constexpr Uint32 kSessionSystems = SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER;

}  // namespace

SdlSession::~SdlSession() {
  if (started_) SDL_QuitSubSystem(kSessionSystems);
  if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
}

bool SdlSession::Start(std::string& error) {
  // Closing the main window is the game's affair; SDL must not turn it into a second quit.
  SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
  if (SDL_InitSubSystem(kSessionSystems) != 0) {
    error = std::string("SDL could not start: ") + SDL_GetError();
    return false;
  }
  started_ = true;
  return true;
}

bool SdlBackend::Open(const SdlOptions& options, std::string& error) {
  if (!session_.Start(error) || !window_.Open(options, error)) return false;
  // With text input on, an input method can swallow letter keys.
  SDL_StopTextInput();
  // The main window is painted once it is shown, as on a desktop.
  events_.Push(Event{EventKind::kPaint});
  return true;
}

std::unique_ptr<Backend> MakeSdlBackend(const SdlOptions& options, std::string& error) {
  auto backend = std::make_unique<SdlBackend>();
  if (!backend->Open(options, error)) return nullptr;
  return backend;
}

}  // namespace pelka::platform
