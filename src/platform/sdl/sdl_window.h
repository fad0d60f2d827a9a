#pragma once
#include <SDL.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/sdl/mouse_mapping.h"
#include "platform/sdl/screen_layout.h"
#include "platform/sdl/sdl_backend.h"
#include "platform/sdl/sdl_canvas.h"
#include "platform/window.h"

namespace pelka::platform {

// The main window, showing the game screen enlarged by a whole factor, and the splash window.
// Windowed, the factor is the chosen scale and the window follows the size of the frames shown;
// full screen, the factor is the largest that fits the desktop and black borders fill the rest.
class SdlWindow : public Window {
 public:
  static constexpr int kMaxScale = 16;

  SdlWindow() = default;
  ~SdlWindow() override;
  SdlWindow(const SdlWindow&) = delete;
  SdlWindow& operator=(const SdlWindow&) = delete;

  // Creates and shows the main window; false with the reason in `error`.
  bool Open(const SdlOptions& options, std::string& error);

  void SetCaption(const std::string& caption) override;
  void Present(const PixelView& frame) override;
  bool IsActive() override;
  void ShowSplash(const PixelView& image) override;
  void HideSplash() override;

  bool IsMain(Uint32 window_id) const;
  bool IsSplash(Uint32 window_id) const;
  // After the main window changed size: lays the screen out again.
  void OnMainResized();
  // The client area in game pixels, as the game's resize handler sees it.
  void ClientSizeInGamePixels(int& width, int& height) const;
  GamePoint ToGame(int window_x, int window_y) const {
    return WindowToGame(layout_, window_x, window_y);
  }
  void RedrawSplash();
  // After the renderers lost their textures.
  void OnRenderReset();

  // A bar of `height` window pixels above the game area, drawn by `overlay` over each picture of
  // the main window before it is shown; the window grows by the bar. Full screen has no bar.
  void SetTopBar(int height, std::function<void()> overlay);
  bool HasTopBar() const { return bar_height_ > 0; }
  int top_bar_height() const { return bar_height_; }
  // Draws the main window again: the last frame and the bar.
  void Redraw();

  SDL_Window* main_window() const { return main_; }
  SDL_Renderer* main_renderer() const { return main_canvas_.renderer(); }
  SDL_Window* splash_window() const { return splash_; }
  bool ReadMainPicture(std::vector<Colour>& pixels, int& width, int& height);

 private:
  void UpdateLayout();

  SDL_Window* main_ = nullptr;
  SdlCanvas main_canvas_;
  ScreenLayout layout_;
  int scale_ = 1;
  bool fullscreen_ = false;
  int game_width_ = kGameWidth;
  int game_height_ = kGameHeight;
  int bar_height_ = 0;
  std::function<void()> overlay_;

  SDL_Window* splash_ = nullptr;
  SdlCanvas splash_canvas_;
  bool splash_failed_ = false;
};

}  // namespace pelka::platform
