#pragma once
// Panels: off-screen pictures that a game paints now and then (a background, a map of chips, a
// score board) and shows through the display list as a scrolling view that wraps around at the
// picture's edges. A script holds a panel as a host reference; every lookup checks it, so a
// forged, stale or freed reference draws nothing.
#include <cstdint>
#include <memory>
#include <utility>

#include "graphics/sprite_natives.h"
#include "graphics/sprites.h"
#include "graphics/surface.h"
#include "vm/host_budget.h"
#include "vm/host_table.h"
#include "vm/native_table.h"

namespace pelka::graphics {

// Pixels of all live panels together.
inline constexpr int64_t kMaxPanelPixels = int64_t{1} << 26;

// A panel's picture, black being transparent when it is shown. Views of it that the display list
// holds share it, so freeing the panel in the middle of a frame leaves them something to draw.
class TPanelSurface : public vm::HostObject {
 public:
  static constexpr vm::HostKind kHostKind = vm::HostKind::kPanel;

  // Counts its pixels in `pixels` for as long as it lives.
  TPanelSurface(int32_t width, int32_t height, std::shared_ptr<vm::HostBudget> pixels);
  ~TPanelSurface() override;
  TPanelSurface(const TPanelSurface&) = delete;
  TPanelSurface& operator=(const TPanelSurface&) = delete;
  const char* HostClassName() const override { return "TPanelSurface"; }

  Surface& surface() { return *surface_; }
  std::shared_ptr<const Surface> shared() const { return surface_; }

 private:
  std::shared_ptr<Surface> surface_;
  std::shared_ptr<vm::HostBudget> pixels_;
};

// A map sprite over a panel's picture that keeps the picture for as long as it exists.
class TPanelSprite : public TMapSprite {
 public:
  TPanelSprite(std::shared_ptr<const Surface> source, int32_t x, int32_t y, int32_t source_width,
               int32_t source_height, int32_t scroll_x, int32_t scroll_y, int32_t view_width,
               int32_t view_height, int32_t depth, int32_t alpha)
      : TMapSprite(kNoOwner, x, y, source.get(), source_width, source_height, scroll_x, scroll_y,
                   view_width, view_height, alpha, depth),
        keep_(std::move(source)) {}

 private:
  std::shared_ptr<const Surface> keep_;
};

// Panel's _n_drawSprite, _n_drawLine, _n_getPixel, _n_fillRect, _n_drawText, _n_draw, _n_init,
// _n_free, in the boot's order. Patterns and the display list come from `stage`; text takes the
// current font of `font` at the time it is drawn.
vm::NativeTable PanelNatives(SpriteStage& stage, const SpriteNativeState& font);

}  // namespace pelka::graphics
