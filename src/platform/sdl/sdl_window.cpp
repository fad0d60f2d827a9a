/*
 * Drives the main SDL window and the splash window behind the Window interface. Open creates the
 * main window hidden, at the game size times the clamped scale, attaches its canvas and only then
 * shows it. UpdateLayout then computes layout_, which Redraw, ReadMainPicture and ToGame all read.
 * Present uploads each frame, handles a change of frame size by resizing the window (windowed) or
 * recomputing the layout (full screen), then redraws the frame and the top-bar overlay. The splash
 * window is created on the first ShowSplash and kept between uses; once creating it fails, it is
 * never tried again.
 */
#include "platform/sdl/sdl_window.h"

#include <algorithm>
#include <cstdio>

#include "platform/cp932.h"

namespace pelka::platform {
namespace {

constexpr char kMainCaption[] = "Pelka System";

SDL_Window* FocusedWindow() {
  return SDL_GetKeyboardFocus();
}

}  // namespace

// Each canvas is released before the window it was attached to is destroyed.
SdlWindow::~SdlWindow() {
  splash_canvas_.Release();
  if (splash_ != nullptr) SDL_DestroyWindow(splash_);
  main_canvas_.Release();
  if (main_ != nullptr) SDL_DestroyWindow(main_);
}

bool SdlWindow::Open(const SdlOptions& options, std::string& error) {
  // A scale of 0 or less becomes 1 and one above kMaxScale becomes kMaxScale, so the window size
  // stays positive and bounded; scale 3 opens a window of 3 * kGameWidth by 3 * kGameHeight.
  scale_ = std::clamp(options.scale, 1, kMaxScale);
  fullscreen_ = options.fullscreen;
  // The window starts hidden and is shown only after its canvas is attached, so a failed attach
  // leaves nothing on screen.
  Uint32 flags = SDL_WINDOW_HIDDEN;
  if (fullscreen_) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  main_ = SDL_CreateWindow(kMainCaption, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                           kGameWidth * scale_, kGameHeight * scale_, flags);
  if (main_ == nullptr) {
    error = std::string("cannot open the window: ") + SDL_GetError();
    return false;
  }
  std::string reason;
  if (!main_canvas_.Attach(main_, reason)) {
    error = "cannot draw in the window: " + reason;
    return false;
  }
  SDL_ShowWindow(main_);
  UpdateLayout();
  return true;
}

void SdlWindow::SetCaption(const std::string& caption) {
  if (main_ != nullptr) SDL_SetWindowTitle(main_, Cp932ToUtf8(caption).c_str());
}

void SdlWindow::UpdateLayout() {
  int width = 0;
  int height = 0;
  SDL_GetWindowSize(main_, &width, &height);
  // Full screen picks the largest whole factor that fits below the bar, and windowed keeps the
  // chosen factor; bar_height_ stays 0 full screen because SetTopBar returns early there.
  int scale = fullscreen_
                  ? LargestWholeScale(width, height - bar_height_, game_width_, game_height_)
                  : scale_;
  layout_ = CentreScreenBelow(bar_height_, width, height, game_width_, game_height_, scale);
}

void SdlWindow::OnMainResized() {
  if (main_ != nullptr) UpdateLayout();
}

void SdlWindow::ClientSizeInGamePixels(int& width, int& height) const {
  // Full screen, the game always sees its own size; windowed, the window size is divided by the
  // scale with the bar taken off, so a 1120 by 788 window at scale 2 with a 20-pixel bar gives 560
  // by 384.
  if (fullscreen_ || main_ == nullptr) {
    width = game_width_;
    height = game_height_;
    return;
  }
  SDL_GetWindowSize(main_, &width, &height);
  width /= scale_;
  height = (height - bar_height_) / scale_;
}

void SdlWindow::SetTopBar(int height, std::function<void()> overlay) {
  // The overlay is stored before the height check, so a new drawer replaces the old one even when
  // the height is unchanged; a height of 0 or less drops the drawer.
  if (main_ == nullptr || fullscreen_) return;
  height = std::max(0, height);
  overlay_ = height > 0 ? std::move(overlay) : nullptr;
  if (height == bar_height_) return;
  bar_height_ = height;
  // The size comes from the game size, not the current window size, so the game area keeps scale_
  // times its pixels and the bar is added on top.
  SDL_SetWindowSize(main_, game_width_ * scale_, game_height_ * scale_ + bar_height_);
  UpdateLayout();
}

void SdlWindow::Redraw() {
  if (main_ == nullptr) return;
  main_canvas_.Draw(layout_);
  if (overlay_) overlay_();
  main_canvas_.Show();
}

void SdlWindow::Present(const PixelView& frame) {
  // A frame the canvas cannot upload is neither shown nor allowed to change the remembered game
  // size.
  if (main_ == nullptr || !main_canvas_.Upload(frame)) return;
  if (frame.width != game_width_ || frame.height != game_height_) {
    // A script resized the screen: the window follows, or full screen the factor changes.
    game_width_ = frame.width;
    game_height_ = frame.height;
    if (!fullscreen_) {
      SDL_SetWindowSize(main_, game_width_ * scale_, game_height_ * scale_ + bar_height_);
    }
    UpdateLayout();
  }
  Redraw();
}

bool SdlWindow::IsActive() {
  SDL_Window* focused = FocusedWindow();
  // Focus on the splash also counts, since ShowSplash raises the splash above the main window.
  return focused != nullptr && (focused == main_ || focused == splash_);
}

void SdlWindow::ShowSplash(const PixelView& image) {
  // After a failed creation, later calls return at once, so the error is printed only once.
  if (main_ == nullptr || !IsShowableFrame(image) || splash_failed_) return;
  if (splash_ == nullptr) {
    splash_ = SDL_CreateWindow(kMainCaption, 0, 0, image.width, image.height,
                               SDL_WINDOW_HIDDEN | SDL_WINDOW_BORDERLESS |
                                   SDL_WINDOW_ALWAYS_ON_TOP | SDL_WINDOW_SKIP_TASKBAR);
    // The SDL error is captured first, so it is the reason printed when creation failed; when
    // Attach fails, Attach fills in the reason instead.
    std::string reason = SDL_GetError();
    if (splash_ == nullptr || !splash_canvas_.Attach(splash_, reason)) {
      std::fprintf(stderr, "pelka: cannot show the splash window: %s\n", reason.c_str());
      splash_failed_ = true;
      return;
    }
  }
  int width = 0;
  int height = 0;
  SDL_GetWindowSize(splash_, &width, &height);
  // A reused splash window is resized only when the new image differs in size.
  if (width != image.width || height != image.height) {
    SDL_SetWindowSize(splash_, image.width, image.height);
  }
  int main_left = 0;
  int main_top = 0;
  SDL_GetWindowPosition(main_, &main_left, &main_top);
  SDL_GetWindowSize(main_, &width, &height);
  WindowPlace place = CentreOver(main_left, main_top, width, height, image.width, image.height);
  SDL_SetWindowPosition(splash_, place.left, place.top);
  // Only a splash that is not yet shown gets shown and raised, so later images on a visible splash
  // do not raise it again.
  if ((SDL_GetWindowFlags(splash_) & SDL_WINDOW_SHOWN) == 0) {
    SDL_ShowWindow(splash_);
    // A window manager keeps a focused full-screen window above every other.
    SDL_RaiseWindow(splash_);
  }
  if (!splash_canvas_.Upload(image)) return;
  RedrawSplash();
}

void SdlWindow::HideSplash() {
  if (splash_ == nullptr) return;
  // Focus goes back to the main window only when the splash held it.
  bool had_focus = FocusedWindow() == splash_;
  SDL_HideWindow(splash_);
  if (had_focus) SDL_RaiseWindow(main_);
}

bool SdlWindow::IsMain(Uint32 window_id) const {
  return main_ != nullptr && window_id == SDL_GetWindowID(main_);
}

bool SdlWindow::IsSplash(Uint32 window_id) const {
  return splash_ != nullptr && window_id == SDL_GetWindowID(splash_);
}

void SdlWindow::RedrawSplash() {
  if (splash_ == nullptr) return;
  splash_canvas_.Draw(ScreenLayout{});
  splash_canvas_.Show();
}

void SdlWindow::OnRenderReset() {
  main_canvas_.ForgetTexture();
  splash_canvas_.ForgetTexture();
}

bool SdlWindow::ReadMainPicture(std::vector<Colour>& pixels, int& width, int& height) {
  if (main_ == nullptr) return false;
  // The picture is drawn with the overlay, as in Redraw, but not shown, and then read back, so the
  // capture includes the bar.
  main_canvas_.Draw(layout_);
  if (overlay_) overlay_();
  return main_canvas_.ReadPixels(pixels, width, height);
}

}  // namespace pelka::platform
