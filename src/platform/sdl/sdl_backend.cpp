#include "platform/sdl/sdl_backend.h"

#include <string_view>

#include "platform/sdl/sdl_backend_impl.h"

namespace pelka::platform {
namespace {

constexpr Uint32 kSessionSystems = SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER;

// Video drivers that show nothing on any screen.
constexpr const char* kInvisibleDrivers[] = {"offscreen", "dummy"};

// Whether SDL_VIDEODRIVER is `driver`: SDL 2.26 takes one driver name there, as written.
bool AskedForDriver(std::string_view driver) {
  const char* asked = SDL_GetHint(SDL_HINT_VIDEODRIVER);
  return asked != nullptr && driver == asked;
}

// Without X11 or Wayland SDL falls back to a driver that shows nothing, and the game would run
// unseen: that is only wanted when asked for, as tests do.
bool DriverShowsWindows(std::string& error) {
  const char* driver = SDL_GetCurrentVideoDriver();
  if (driver == nullptr) return true;
  for (const char* invisible : kInvisibleDrivers) {
    if (std::string_view(driver) == invisible && !AskedForDriver(driver)) {
      error = std::string("no display: SDL found neither X11 nor Wayland and chose its \"") +
              driver + "\" video driver, which shows nothing";
      return false;
    }
  }
  return true;
}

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
  return DriverShowsWindows(error);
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
