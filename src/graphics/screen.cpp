#include "graphics/screen.h"

#include <algorithm>

namespace pelka::graphics {
namespace {

// Profiler sections of a frame's drawing.
constexpr int kSectionDrawList = 48;
constexpr int kSectionPresent = 49;
constexpr int kSectionFillBackground = 50;

// A client side of any size a script asks for would make surfaces beyond what a surface may
// hold; this keeps the off-screen surface, margin included, within the limits.
constexpr int32_t kMaxClientSide = 4000;

constexpr Colour kWhite = 0xFFFFFF;

}  // namespace

TScreen::TScreen(ScreenHost& host) : host_(host), display_(kGameWidth, kGameHeight) {}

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

void TScreen::PrepareScreen() {
  if (saved_client_width_ == 0) {
    saved_client_width_ = client_width_;
    saved_client_height_ = client_height_;
  } else {
    SetClientSize(saved_client_width_, saved_client_height_);
  }
  TargetSurface().FillRect(ClientRect(), kWhite);
  DrawAll();
}

void TScreen::DrawAll() {
  Surface& target = TargetSurface();
  host_.BeginSection(kSectionFillBackground);
  if (!host_.SkipBackground()) {
    target.FillRect(ClientRect(), static_cast<Colour>(host_.GlobalInt("$bgcolor")) & 0xFFFFFF);
  }
  host_.EndSection(kSectionFillBackground);

  host_.BeginSection(kSectionDrawList);
  display_list_.DrawSorted(target);
  host_.EndSection(kSectionDrawList);

  host_.BeginSection(kSectionPresent);
  switch (method_) {
    case DrawingMethod::kA:
      display_.Blit(0, 0, ClientRect(), offscreen_, false, false);
      Show(ClientView(display_));
      break;
    case DrawingMethod::kB:
      Show(ClientView(offscreen_));
      break;
    case DrawingMethod::kC:
      Show(ClientView(display_));
      break;
  }
  host_.EndSection(kSectionPresent);
}

void TScreen::ShowBusy(bool force) {
  if (!force && !busy_active_) return;
  busy_active_ = true;
  if (++busy_count_ > 1000) busy_count_ &= 7;
  Surface& target = TargetSurface();
  target.FillRect({client_width_ - 24, client_height_ - 16, client_width_ - 8, client_height_ - 8},
                  busy_count_ % 2 != 0 ? kBusyOn : kBusyOff);
  display_list_.DrawSorted(target);
  Show(ClientView(target));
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

void TScreen::Show(const platform::PixelView& frame) {
  last_frame_ = frame;
  if (frame.pixels != nullptr) host_.Show(frame);
}

}  // namespace pelka::graphics
