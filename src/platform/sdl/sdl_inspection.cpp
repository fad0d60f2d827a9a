/*
 * Helpers for tests and checks. Each one downcasts the Backend to SdlBackend with dynamic_cast and
 * returns false, null or -1 when it is some other kind. Otherwise it reads from that back end's
 * SdlWindow or SdlToolUi. PlaceOf gathers a window's state. PushSdlToolCloseBox posts the event a
 * close-box click would post.
 */
#include "platform/sdl/sdl_inspection.h"

#include "platform/sdl/sdl_backend_impl.h"

namespace pelka::platform {
namespace {

SdlWindowPlace PlaceOf(SDL_Window* window) {
  SdlWindowPlace place;
  // A null window gives a place with `exists` false and every other field at its default.
  if (window == nullptr) return place;
  place.exists = true;
  // A window that is created but hidden reports `visible` false.
  place.visible = (SDL_GetWindowFlags(window) & SDL_WINDOW_SHOWN) != 0;
  SDL_GetWindowPosition(window, &place.left, &place.top);
  SDL_GetWindowSize(window, &place.width, &place.height);
  place.title = SDL_GetWindowTitle(window);
  return place;
}

}  // namespace

bool InspectSdlWindows(Backend& backend, SdlWindowsPlace& place) {
  auto* sdl = dynamic_cast<SdlBackend*>(&backend);
  if (sdl == nullptr) return false;
  place.main = PlaceOf(sdl->sdl_window().main_window());
  place.splash = PlaceOf(sdl->sdl_window().splash_window());
  return true;
}

bool ReadSdlMainWindow(Backend& backend, std::vector<Colour>& pixels, int& width, int& height) {
  auto* sdl = dynamic_cast<SdlBackend*>(&backend);
  return sdl != nullptr && sdl->sdl_window().ReadMainPicture(pixels, width, height);
}

bool ReadSdlToolWindow(Backend& backend, const std::string& id, std::vector<Colour>& pixels,
                       int& width, int& height) {
  auto* sdl = dynamic_cast<SdlBackend*>(&backend);
  return sdl != nullptr && sdl->sdl_tool_ui().ReadToolWindow(id, pixels, width, height);
}

bool InspectSdlToolWindow(Backend& backend, const std::string& id, SdlWindowPlace& place) {
  auto* sdl = dynamic_cast<SdlBackend*>(&backend);
  if (sdl == nullptr) return false;
  // True even when no tool window has this id; `exists` false in the place tells the caller.
  place = PlaceOf(sdl->sdl_tool_ui().FindWindow(id));
  return true;
}

const void* SdlToolFontAtlas(Backend& backend, const std::string& id) {
  auto* sdl = dynamic_cast<SdlBackend*>(&backend);
  return sdl != nullptr ? sdl->sdl_tool_ui().ToolFontAtlasOf(id) : nullptr;
}

int SdlToolFontBuilds(Backend& backend) {
  auto* sdl = dynamic_cast<SdlBackend*>(&backend);
  // -1 cannot be a count of builds, so it marks a back end that is not SDL.
  return sdl != nullptr ? sdl->sdl_tool_ui().fonts().builds() : -1;
}

namespace {

SDL_Window* ToolWindowOf(Backend& backend, const std::string& id) {
  auto* sdl = dynamic_cast<SdlBackend*>(&backend);
  return sdl != nullptr ? sdl->sdl_tool_ui().FindWindow(id) : nullptr;
}

}  // namespace

bool PushSdlToolCloseBox(Backend& backend, const std::string& id) {
  SDL_Window* window = ToolWindowOf(backend, id);
  if (window == nullptr) return false;
  // Zero-initialised so that every field not set below is 0.
  SDL_Event event{};
  event.type = SDL_WINDOWEVENT;
  event.window.event = SDL_WINDOWEVENT_CLOSE;
  // SdlToolUi::Consume matches the event to the tool window by this ID. It then marks the window
  // closed and calls its closed callback.
  event.window.windowID = SDL_GetWindowID(window);
  // SDL_PushEvent returns 1 only when the event was queued.
  return SDL_PushEvent(&event) == 1;
}

}  // namespace pelka::platform
