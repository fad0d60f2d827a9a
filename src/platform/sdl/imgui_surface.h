#pragma once
// One window drawn by the user interface toolkit: a context of its own, bound to an SDL window
// and its renderer, with the Japanese font. Contexts are independent, so that several windows can
// be drawn in one pass; each call makes its own context the current one. The font's glyphs are
// one atlas that all contexts share.
#include <SDL.h>

#include <functional>
#include <memory>

struct ImGuiContext;
struct ImFontAtlas;

namespace pelka::platform {

// The face of the system's own texts, with Japanese glyphs.
inline constexpr const char* kToolFontFile = "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf";
// 12 pixels: the size of the system's window texts, at which the grid's column widths fit.
inline constexpr float kToolFontPixels = 12.0f;

// The font atlas of every toolkit context of a back end: the IPA Gothic face when it is installed,
// the toolkit's own otherwise, rasterised once, when the first window that draws with it is
// attached, and kept until the back end goes. Each renderer makes its own texture of it.
class ToolFontAtlas {
 public:
  ToolFontAtlas();
  ~ToolFontAtlas();
  ToolFontAtlas(const ToolFontAtlas&) = delete;
  ToolFontAtlas& operator=(const ToolFontAtlas&) = delete;

  // The atlas, built on the first call.
  ImFontAtlas* Get();
  // How often the atlas was built: once at most.
  int builds() const { return builds_; }

 private:
  std::unique_ptr<ImFontAtlas> atlas_;
  int builds_ = 0;
};

class ImGuiSurface {
 public:
  ImGuiSurface() = default;
  ~ImGuiSurface() { Detach(); }
  ImGuiSurface(const ImGuiSurface&) = delete;
  ImGuiSurface& operator=(const ImGuiSurface&) = delete;

  // Makes the context and its back ends, drawing with the glyphs of `fonts`, which outlives the
  // context. `keyboard` is false for a window whose keys belong to the game.
  void Attach(SDL_Window* window, SDL_Renderer* renderer, bool keyboard, ToolFontAtlas& fonts);
  void Detach();
  bool attached() const { return context_ != nullptr; }
  // The font atlas of the context, as the toolkit holds it; none while detached.
  const ImFontAtlas* FontAtlas() const;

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
  ImFontAtlas* fonts_ = nullptr;
  // This renderer's texture of the shared atlas, made by the renderer's back end on the first
  // frame; the atlas names it again before each frame, since another context's frame named its
  // own.
  void* font_texture_ = nullptr;
};

}  // namespace pelka::platform
