/*
 * Binds the script class Panel's natives to host-side panels. _n_init makes a TPanelSurface that
 * the machine's host table adopts and the script then holds as a reference; the drawing natives
 * find it through PanelArg and paint on it with a one-off sprite of the matching kind. _n_draw
 * puts a TPanelSprite that shares the picture into the display list. Each native returns at once
 * when given fewer arguments than it reads, leaving the result untouched.
 */
#include "graphics/panel_natives.h"

#include <utility>

#include "graphics/colour_args.h"
#include "vm/native_call.h"
#include "vm/value_ops.h"

namespace pelka::graphics {
namespace {

constexpr const char* kPanelClass = "Panel";
// Name of the pixel budget that the panels of one table share.
constexpr const char* kPanelClassPath = "classes.scr.Panel";

using vm::IntArg;
using vm::NativeArg;
using vm::TValueRec;

// The panel that argument 1 designates; none for anything but a live panel reference.
TPanelSurface* PanelArg(vm::Machine& m, const TValueRec* result) {
  // Argument 1 holds the panel reference in every native here; null means the native does nothing.
  return vm::HostArg<TPanelSurface>(m, result, 1);
}

}  // namespace

TPanelSurface::TPanelSurface(int32_t width, int32_t height, std::shared_ptr<vm::HostBudget> pixels)
    : surface_(std::make_shared<Surface>(width, height)), pixels_(std::move(pixels)) {
  // The surface's own size is read back after creation, so the destructor gives back exactly what
  // was taken.
  pixels_->Take(int64_t{surface_->SurfaceWidth()} * surface_->SurfaceHeight());
  // Colour key 0 makes black transparent when the picture is shown.
  surface_->SetColorKey(0);
}

TPanelSurface::~TPanelSurface() {
  pixels_->Give(int64_t{surface_->SurfaceWidth()} * surface_->SurfaceHeight());
}

// Immediate drawing makes the sprite that the display list would hold, at depth 0 without an
// owner, draws it on the panel and drops it.
vm::NativeTable PanelNatives(SpriteStage& stage, const SpriteNativeState& font) {
  // stage and font are captured by reference, so both must outlive the returned table.
  vm::HostFunction draw_sprite = [&stage](vm::Machine& m, TValueRec* result, int32_t count,
                                          int32_t) {
    if (count < 4) return;
    if (TPanelSurface* panel = PanelArg(m, result)) {
      // Arguments 2 to 4 go to the sprite as they are, with the stage's patterns as they stand at
      // the call.
      TGrpSprite(stage.Patterns(), kNoOwner, IntArg(result, 2), IntArg(result, 3),
                 IntArg(result, 4), false, 0)
          .Draw(panel->surface());
    }
  };
  vm::HostFunction draw_line = [](vm::Machine& m, TValueRec* result, int32_t count, int32_t) {
    if (count < 6) return;
    if (TPanelSurface* panel = PanelArg(m, result)) {
      TLineSprite(kNoOwner, IntArg(result, 2), IntArg(result, 3), IntArg(result, 4),
                  IntArg(result, 5), ColourArg(result, 6), 0)
          .Draw(panel->surface());
    }
  };
  vm::HostFunction get_pixel = [](vm::Machine& m, TValueRec* result, int32_t count, int32_t) {
    if (count < 3) return;
    if (TPanelSurface* panel = PanelArg(m, result)) {
      const Colour colour = panel->surface().Pixel(IntArg(result, 2), IntArg(result, 3));
      // The result keeps its old value when the reference is no live panel.
      vm::SetInt(m, *result, static_cast<int32_t>(colour));
    }
  };
  vm::HostFunction fill_rect = [](vm::Machine& m, TValueRec* result, int32_t count, int32_t) {
    if (count < 6) return;
    if (TPanelSurface* panel = PanelArg(m, result)) {
      // The colour keeps only its low 24 bits, as in draw_line and draw_text.
      TRectSprite(kNoOwner, IntArg(result, 2), IntArg(result, 3), IntArg(result, 4),
                  IntArg(result, 5), ColourArg(result, 6), 0)
          .Draw(panel->surface());
    }
  };
  vm::HostFunction draw_text = [&font](vm::Machine& m, TValueRec* result, int32_t count, int32_t) {
    if (count < 6) return;
    if (TPanelSurface* panel = PanelArg(m, result)) {
      TTxtSprite(kNoOwner, IntArg(result, 2), IntArg(result, 3), vm::TextArg(m, result, 4),
                 ColourArg(result, 5), IntArg(result, 6), 0, font.CurrentFontName,
                 font.CurrentFontStyle)
          .Draw(panel->surface());
    }
  };
  // Added whenever it is called, drawing step or not; a reference that is no panel gives a
  // sprite without a picture.
  vm::HostFunction draw = [&stage](vm::Machine& m, TValueRec* result, int32_t count, int32_t) {
    if (count < 11) return;
    const TPanelSurface* panel = PanelArg(m, result);
    // The sprite is added even when panel is null, then with no source; otherwise the shared
    // pointer keeps a freed panel's picture alive until the sprite is gone.
    stage.DisplayList().AddSprite(std::make_unique<TPanelSprite>(
        panel ? panel->shared() : nullptr, IntArg(result, 2), IntArg(result, 3), IntArg(result, 4),
        IntArg(result, 5), IntArg(result, 6), IntArg(result, 7), IntArg(result, 8),
        IntArg(result, 9), IntArg(result, 10), IntArg(result, 11)));
  };
  // One budget, made once when PanelNatives runs, is shared by every panel this table's _n_init
  // creates; each panel gives its share back when destroyed.
  vm::HostFunction init = [pixels =
                               std::make_shared<vm::HostBudget>(kPanelClassPath, kMaxPanelPixels)](
                              vm::Machine& m, TValueRec* result, int32_t count, int32_t) {
    if (count < 2) return;
    auto panel = std::make_unique<TPanelSurface>(IntArg(result, 1), IntArg(result, 2), pixels);
    // The host table takes ownership, and the result becomes the reference that PanelArg later
    // checks.
    vm::SetHost(m, *result, m.hosts().Adopt(std::move(panel), vm::HostKind::kPanel));
  };
  vm::HostFunction release = [](vm::Machine& m, TValueRec* result, int32_t count, int32_t) {
    // Only a reference to a live panel is removed, so freeing twice or freeing a non-panel does
    // nothing.
    if (count < 1 || !PanelArg(m, result)) return;
    m.hosts().Remove(NativeArg(result, 1).payload);
  };
  return {
      {kPanelClass, "_n_drawSprite", draw_sprite},
      {kPanelClass, "_n_drawLine", draw_line},
      {kPanelClass, "_n_getPixel", get_pixel},
      {kPanelClass, "_n_fillRect", fill_rect},
      {kPanelClass, "_n_drawText", draw_text},
      {kPanelClass, "_n_draw", draw},
      {kPanelClass, "_n_init", init},
      {kPanelClass, "_n_free", release},
  };
}

}  // namespace pelka::graphics
