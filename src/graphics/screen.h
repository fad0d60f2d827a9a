#pragma once
// The game screen: the display list, the surfaces a frame is drawn on and the frame that the
// selected drawing method shows, which the program around the screen presents in the window. The
// window's client area is the game area (560 by 384 unless a script resized it); the display
// surface always has the client size, the off-screen surface may be larger.
#include <cstdint>
#include <optional>

#include "graphics/rect.h"
#include "graphics/sprite_list.h"
#include "graphics/surface.h"
#include "platform/pixels.h"
#include "platform/profiler.h"

namespace pelka::graphics {

// A: sprites on the off-screen surface, copied to the display surface, which is shown.
// B: sprites on the off-screen surface, shown through the window's canvas (no display surface).
// C: sprites on the display surface itself, which is shown.
enum class DrawingMethod { kA, kB, kC };

// What the program around the screen decides for one frame.
struct FrameSettings {
  // The colour the background is filled with. None while the system boots or no page is runnable:
  // the white of the screen's preparation then stays behind the sprites.
  std::optional<Colour> background;
  // Times the background fill, the display list and the presentation; may be null.
  platform::Profiler* profiler = nullptr;
};

class TScreen {
 public:
  static constexpr int32_t kGameWidth = 560;
  static constexpr int32_t kGameHeight = 384;
  // The window's outer size, the size of the off-screen surface made at start.
  static constexpr int32_t kOuterWidth = 568;
  static constexpr int32_t kOuterHeight = 430;
  // The off-screen surface grows by this much beyond the client area, so that a window dragged
  // larger a little at a time does not make a new surface for every pixel.
  static constexpr int32_t kOffscreenMargin = 50;
  static constexpr Colour kBusyOn = 0x11FF11;
  static constexpr Colour kBusyOff = 0x001100;

  TScreen();

  TSpriteList& display_list() { return display_list_; }
  // The surface on which sprites are drawn: the display surface for method C, otherwise the
  // off-screen surface.
  Surface& TargetSurface();
  Surface& display_surface() { return display_; }
  Surface& offscreen_surface() { return offscreen_; }

  DrawingMethod method() const { return method_; }
  void set_method(DrawingMethod method) { method_ = method; }
  int32_t client_width() const { return client_width_; }
  int32_t client_height() const { return client_height_; }
  Rect ClientRect() const { return {0, 0, client_width_, client_height_}; }
  // The client area takes the new size; the display surface follows it.
  void SetClientSize(int32_t width, int32_t height);
  // Whether a resize writes the client size into "$ScreenWidth" and "$ScreenHeight".
  bool track_screen_size() const { return track_screen_size_; }
  void set_track_screen_size(bool track) { track_screen_size_ = track; }

  // The off-screen surface at the window's outer size, made during the environment's preparation.
  void CreateOffscreen();
  // The first preparation remembers the client size, later ones restore it; then the target is
  // filled white and drawn. Returns the frame to show.
  platform::PixelView PrepareScreen(const FrameSettings& settings);
  // Fills the background with the settings' colour (unless it has none), draws the display list
  // in depth order and returns the frame that the selected method shows.
  platform::PixelView DrawAll(const FrameSettings& settings);
  // A 16 by 8 block blinking near the bottom-right corner while a page loads. Returns the frame
  // to show, empty when the indicator is off.
  platform::PixelView ShowBusy(bool force);
  void HideBusy() { busy_active_ = false; }
  bool busy_active() const { return busy_active_; }
  int32_t busy_count() const { return busy_count_; }
  // Grows the off-screen surface to the client size plus the margin when it is smaller; it is
  // never made smaller.
  void EnsureOffscreenSize();

  // The frame last drawn for showing, of the client size; empty before anything was drawn.
  platform::PixelView LastFrame() const { return last_frame_; }

 private:
  // The client rectangle of a surface, as the window would show it.
  platform::PixelView ClientView(const Surface& surface) const;
  // Remembers the frame as the last one and returns it.
  platform::PixelView Shown(const platform::PixelView& frame);

  TSpriteList display_list_;
  Surface offscreen_;
  Surface display_;
  DrawingMethod method_ = DrawingMethod::kA;
  int32_t client_width_ = kGameWidth;
  int32_t client_height_ = kGameHeight;
  int32_t saved_client_width_ = 0;
  int32_t saved_client_height_ = 0;
  bool track_screen_size_ = true;
  bool busy_active_ = false;
  int32_t busy_count_ = 0;
  platform::PixelView last_frame_;
};

}  // namespace pelka::graphics
