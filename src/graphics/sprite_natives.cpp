/*
 * Builds the host-function tables for the script classes classes.scr.Sprite and Window. Each
 * lambda reads its arguments from the native call's argument block and checks their count. Drawing
 * calls also check that the stage is in its drawing step, then add a new sprite to the stage's
 * display list. Text sprites take the font last chosen through _n_setFont from the shared
 * SpriteNativeState, and chips are blitted straight onto that state's map surface. The lambdas
 * capture the stage, state and console by reference, so these must outlive the returned table.
 */
#include "graphics/sprite_natives.h"

#include <memory>
#include <utility>

#include "graphics/colour_args.h"
#include "graphics/sprites.h"
#include "platform/console.h"
#include "vm/native_call.h"
#include "vm/value_ops.h"

namespace pelka::graphics {
namespace {

constexpr const char* kSpriteClass = "classes.scr.Sprite";
// Font size of a text sprite when argument 5 is left out.
constexpr int32_t kDefaultTextSize = 12;
// Depth of a map sprite when argument 5 is left out.
constexpr int32_t kDefaultMapDepth = 10;

using vm::IntArg;
using vm::NativeArg;
using vm::OptionalIntArg;
using vm::TValueRec;

// The object whose native call makes a sprite; the hit test reports it.
OwnerId OwnerOf(const TValueRec* result) {
  // Any result that is not an object gives kNoOwner, which OwnersAt passes over, so the sprite
  // never shows up in the hit test.
  return result->tag == vm::kTagObject ? result->payload : kNoOwner;
}

// A mirror argument flips the pattern only when it is exactly 1; left out, it does not.
bool MirrorArg(const TValueRec* result, int32_t count, int32_t i) {
  // Example: 1 mirrors, while 0, 2, -1 or an absent argument do not.
  return OptionalIntArg(result, count, i) == 1;
}

}  // namespace

vm::NativeTable SpriteNatives(SpriteStage& stage, SpriteNativeState& state,
                              platform::Console& console) {
  vm::HostFunction init = [](vm::Machine& m, TValueRec* result, int32_t, int32_t) {
    // Initialisation makes no sprite and only answers 1.
    vm::SetInt(m, *result, 1);
  };
  vm::HostFunction set = [&stage](vm::Machine&, TValueRec* result, int32_t count, int32_t) {
    // With fewer than 4 arguments, or outside the drawing step, nothing is added. Arguments 2 to 4
    // and the optional 5 and 6 are passed on, and argument 1 is not read.
    if (count < 4 || !stage.DrawingStep()) return;
    stage.DisplayList().AddSprite(std::make_unique<TGrpSprite>(
        stage.Patterns(), OwnerOf(result), IntArg(result, 2), IntArg(result, 3), IntArg(result, 4),
        MirrorArg(result, count, 5), OptionalIntArg(result, count, 6)));
  };
  vm::HostFunction set_text = [&stage, &state, &console](vm::Machine& m, TValueRec* result,
                                                         int32_t count, int32_t) {
    if (!stage.DrawingStep()) return;
    // The message is written for every count below 5. Counts of 3 or 4 still make a sprite, and
    // counts below 3 then return without one.
    if (count < 5) console.Write("SetText..." + std::to_string(count), nullptr, true);
    if (count < 3) return;
    // The font name and style come from the shared state as they stand at this call.
    stage.DisplayList().AddSprite(std::make_unique<TTxtSprite>(
        OwnerOf(result), IntArg(result, 1), IntArg(result, 2), vm::TextArg(m, result, 3),
        OptionalColourArg(result, count, 4), OptionalIntArg(result, count, 5, kDefaultTextSize),
        OptionalIntArg(result, count, 6), state.CurrentFontName, state.CurrentFontStyle));
  };
  vm::HostFunction set_font = [&state](vm::Machine& m, TValueRec* result, int32_t count, int32_t) {
    if (count < 1) return;
    // A style flag is true only when its argument is present and true, so missing flags count as
    // false.
    auto flag = [&](int32_t i) { return i <= count && vm::IsTrue(NativeArg(result, i)); };
    // Arguments 2, 3 and 4 become the three FontStyle flags in that order.
    state.CurrentFontName = vm::TextArg(m, result, 1);
    state.CurrentFontStyle = FontStyle{flag(2), flag(3), flag(4)};
  };
  vm::HostFunction text_extent = [&stage](vm::Machine& m, TValueRec* result, int32_t count,
                                          int32_t) {
    if (count < 3) return;
    const Size extent =
        stage.TargetSurface().TextExtent(vm::TextArg(m, result, 2), IntArg(result, 3));
    // A nonzero argument 1 selects the height and 0 the width. Measuring does not depend on the
    // drawing step.
    vm::SetInt(m, *result, IntArg(result, 1) != 0 ? extent.height : extent.width);
  };
  vm::HostFunction draw_line = [&stage](vm::Machine&, TValueRec* result, int32_t count, int32_t) {
    // Same guard as native_set, with the colour and depth arguments optional.
    if (count < 4 || !stage.DrawingStep()) return;
    stage.DisplayList().AddSprite(std::make_unique<TLineSprite>(
        OwnerOf(result), IntArg(result, 1), IntArg(result, 2), IntArg(result, 3), IntArg(result, 4),
        OptionalColourArg(result, count, 5), OptionalIntArg(result, count, 6)));
  };
  vm::HostFunction fill_rect = [&stage](vm::Machine&, TValueRec* result, int32_t count, int32_t) {
    // Same guard and argument layout as native_drawLine.
    if (count < 4 || !stage.DrawingStep()) return;
    stage.DisplayList().AddSprite(std::make_unique<TRectSprite>(
        OwnerOf(result), IntArg(result, 1), IntArg(result, 2), IntArg(result, 3), IntArg(result, 4),
        OptionalColourArg(result, count, 5), OptionalIntArg(result, count, 6)));
  };
  // native_free ignores its arguments and does nothing.
  vm::HostFunction free = [](vm::Machine&, TValueRec*, int32_t, int32_t) {};
  vm::HostFunction pattern_width = [&stage](vm::Machine& m, TValueRec* result, int32_t count,
                                            int32_t) {
    if (count < 1) return;
    // A number that names no pattern gives 0, since PatternSize then returns (0, 0).
    vm::SetInt(m, *result, stage.Patterns().PatternSize(IntArg(result, 1)).width);
  };
  vm::HostFunction pattern_height = [&stage](vm::Machine& m, TValueRec* result, int32_t count,
                                             int32_t) {
    if (count < 1) return;
    vm::SetInt(m, *result, stage.Patterns().PatternSize(IntArg(result, 1)).height);
  };
  vm::HostFunction draw_chip = [&stage, &state](vm::Machine&, TValueRec* result, int32_t count,
                                                int32_t) {
    // Chips are blitted immediately onto the map surface rather than queued as sprites, so they
    // ignore the drawing step. With no map surface, nothing happens.
    if (count < 3 || state.MapSurface == nullptr) return;
    TPatternList::Found found = stage.Patterns().Lookup(IntArg(result, 3));
    if (found.element == nullptr) return;
    // The set's key is set first so the keyed blit uses this pattern's transparent colour.
    found.set->UseColorKey(*found.element);
    const TPatElem& e = *found.element;
    state.MapSurface->Blit(IntArg(result, 1), IntArg(result, 2), {e.Left, e.Top, e.Right, e.Bottom},
                           found.set->Surface, true, false);
  };
  vm::HostFunction draw_map = [&stage, &state](vm::Machine&, TValueRec* result, int32_t count,
                                               int32_t) {
    // kNoOwner keeps map sprites out of the hit test. Width and height are each passed twice, and
    // the depth defaults to kDefaultMapDepth.
    if (count < 4 || !stage.DrawingStep()) return;
    const int32_t width = IntArg(result, 3);
    const int32_t height = IntArg(result, 4);
    stage.DisplayList().AddSprite(std::make_unique<TMapSprite>(
        kNoOwner, 0, 0, state.MapSurface, width, height, IntArg(result, 1), IntArg(result, 2),
        width, height, 255, OptionalIntArg(result, count, 5, kDefaultMapDepth)));
  };
  vm::HostFunction draw_dx = [&stage](vm::Machine&, TValueRec* result, int32_t count, int32_t) {
    if (count < 8 || !stage.DrawingStep()) return;
    // Scales are reals: an integer converts exactly, anything else but a real gives 0.
    const double scale_x = vm::ToReal(NativeArg(result, 8));
    // Without a ninth argument, the vertical scale equals the horizontal one.
    const double scale_y = count >= 9 ? vm::ToReal(NativeArg(result, 9)) : scale_x;
    // After the scales, argument 7 is passed before argument 6.
    stage.DisplayList().AddSprite(std::make_unique<TDxGrpSprite>(
        stage.Patterns(), OwnerOf(result), IntArg(result, 1), IntArg(result, 2), IntArg(result, 3),
        MirrorArg(result, count, 4), IntArg(result, 5), scale_x, scale_y, IntArg(result, 7),
        IntArg(result, 6)));
  };
  return {
      {kSpriteClass, "native_init", std::move(init)},
      {kSpriteClass, "native_set", std::move(set)},
      {kSpriteClass, "native_setText", std::move(set_text)},
      {kSpriteClass, "_n_setFont", std::move(set_font)},
      {kSpriteClass, "native_textExtent", std::move(text_extent)},
      {kSpriteClass, "native_drawLine", std::move(draw_line)},
      {kSpriteClass, "native_fillRect", std::move(fill_rect)},
      {kSpriteClass, "native_free", std::move(free)},
      {kSpriteClass, "native_getPWidth", std::move(pattern_width)},
      {kSpriteClass, "native_getPHeight", std::move(pattern_height)},
      {kSpriteClass, "_n_drawChip", std::move(draw_chip)},
      {kSpriteClass, "_n_drawMapSprite", std::move(draw_map)},
      {kSpriteClass, "_n_drawDxSprite", std::move(draw_dx)},
  };
}

vm::NativeTable WindowNatives(SpriteStage& stage) {
  vm::HostFunction set_size = [&stage](vm::Machine&, TValueRec* result, int32_t count, int32_t) {
    // Three arguments are needed, and the third is tested for truth as the tracking flag.
    if (count < 3) return;
    stage.SetWindowSize(IntArg(result, 1), IntArg(result, 2), vm::IsTrue(NativeArg(result, 3)));
  };
  return {{"Window", "_n_setSize", std::move(set_size)}};
}

}  // namespace pelka::graphics
