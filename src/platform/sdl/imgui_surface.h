#pragma once
// One window drawn by the user interface toolkit: a context of its own, bound to an SDL window
// and its renderer, with the Japanese font. Contexts are independent, so that several windows can
// be drawn in one pass; each call makes its own context the current one.
#include <SDL.h>

#include <functional>

struct ImGuiContext;

namespace pelka::platform {

// The face of the system's own texts, with Japanese glyphs.
inline constexpr const char* kToolFontFile = "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf";
// 12 pixels: the size of the system's window texts, at which the grid's column widths fit.
inline constexpr float kToolFontPixels = 12.0f;

class ImGuiSurface {
 public:
  ImGuiSurface() = default;
  ~ImGuiSurface() { Detach(); }
  ImGuiSurface(const ImGuiSurface&) = delete;
  ImGuiSurface& operator=(const ImGuiSurface&) = delete;

  // Makes the context and its back ends. The font is the IPA Gothic face when it is installed,
  // the toolkit's own otherwise. `keyboard` is false for a window whose keys belong to the game.
  void Attach(SDL_Window* window, SDL_Renderer* renderer, bool keyboard);
  void Detach();
  bool attached() const { return context_ != nullptr; }

  // Hands an event of the window to the toolkit.
  void Feed(const SDL_Event& event);
  // Whether the toolkit holds the mouse (a menu is open, or a button is held over its widgets).
  bool WantsMouse();
  // Whether a text field has the keyboard and waits for typed text.
  bool WantsText();
  // Whether a popup, such as an open menu, is showing.
  bool PopupOpen();

  // One frame: `body` draws the widgets, then they are rendered on the renderer, over what it
  // holds; nothing is presented.
  void Frame(const std::function<void()>& body);

 private:
  void MakeCurrent();

  ImGuiContext* context_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  bool keyboard_ = false;
};

}  // namespace pelka::platform
