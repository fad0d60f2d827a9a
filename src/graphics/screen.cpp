#include "graphics/screen.h"

#include <algorithm>

namespace pelka::graphics {
namespace {

// A client side of any size a script asks for would make surfaces beyond what a surface may
// hold; this keeps the off-screen surface, margin included, within the limits.
constexpr int32_t kMaxClientSide = 4000;

constexpr Colour kWhite = 0xFFFFFF;

}  // namespace

TScreen::TScreen() : display_(kGameWidth, kGameHeight) {}

Surface& TScreen::TargetSurface() {
  return method_ == DrawingMethod::kC ? display_ : offscreen_;
}

void TScreen::SetClientSize(int32_t width, int32_t height) {
  client_width_ = std::clamp(width, 1, kMaxClientSide);
  client_height_ = std::clamp(height, 1, kMaxClientSide);
  if (display_.SurfaceWidth() != client_width_ || display_.SurfaceHeight() != client_height_) {
    display_ = Surface(client_width_, client_height_);
    last_frame_ = {};
  }
}

void TScreen::CreateOffscreen() {
  offscreen_ = Surface(kOuterWidth, kOuterHeight);
  last_frame_ = {};
}

platform::PixelView TScreen::PrepareScreen(const FrameSettings& settings) {
  if (saved_client_width_ == 0) {
    saved_client_width_ = client_width_;
    saved_client_height_ = client_height_;
  } else {
    SetClientSize(saved_client_width_, saved_client_height_);
  }
  TargetSurface().FillRect(ClientRect(), kWhite);
  return DrawAll(settings);
}

platform::PixelView TScreen::DrawAll(const FrameSettings& settings) {
  Surface& target = TargetSurface();
  {
    platform::ProfilerSpan fill(settings.profiler, platform::kSectionFillBackground);
    if (settings.background) target.FillRect(ClientRect(), *settings.background & 0xFFFFFF);
  }
  {
    platform::ProfilerSpan draw(settings.profiler, platform::kSectionDrawList);
    display_list_.DrawSorted(target);
  }
  platform::ProfilerSpan present(settings.profiler, platform::kSectionPresent);
  // B shows the off-screen surface itself, A copies it to the display surface first, and C drew on
  // the display surface.
  if (method_ == DrawingMethod::kB) return Shown(ClientView(offscreen_));
  if (method_ == DrawingMethod::kA) display_.Blit(0, 0, ClientRect(), offscreen_, false, false);
  return Shown(ClientView(display_));
}

platform::PixelView TScreen::ShowBusy(bool force) {
  if (!force && !busy_active_) return {};
  busy_active_ = true;
  if (++busy_count_ > 1000) busy_count_ &= 7;
  Surface& target = TargetSurface();
  target.FillRect({client_width_ - 24, client_height_ - 16, client_width_ - 8, client_height_ - 8},
                  busy_count_ % 2 != 0 ? kBusyOn : kBusyOff);
  display_list_.DrawSorted(target);
  return Shown(ClientView(target));
}

void TScreen::EnsureOffscreenSize() {
  if (offscreen_.empty()) return;
  if (offscreen_.SurfaceWidth() >= client_width_ && offscreen_.SurfaceHeight() >= client_height_)
    return;
  offscreen_ = Surface(client_width_ + kOffscreenMargin, client_height_ + kOffscreenMargin);
  last_frame_ = {};
}

platform::PixelView TScreen::ClientView(const Surface& surface) const {
  // Until the off-screen surface has caught up with a larger client area, the part that exists
  // is shown.
  return {surface.empty() ? nullptr : surface.row(0),
          std::min(client_width_, surface.SurfaceWidth()),
          std::min(client_height_, surface.SurfaceHeight()), surface.SurfaceWidth()};
}

platform::PixelView TScreen::Shown(const platform::PixelView& frame) {
  last_frame_ = frame;
  return frame;
}

}  // namespace pelka::graphics
