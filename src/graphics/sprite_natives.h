#pragma once
// The natives of the kernel classes classes.scr.Sprite and Window: scripts draw by adding sprites
// to the display list during the drawing step of a frame, measure texts and patterns, and size
// the game screen.
#include <cstdint>
#include <string>

#include "graphics/font_style.h"
#include "graphics/pattern_list.h"
#include "graphics/sprite_list.h"
#include "graphics/surface.h"
#include "vm/native_table.h"

namespace pelka::platform {
class Console;
}

namespace pelka::graphics {

// What the natives draw into and consult.
class SpriteStage {
 public:
  virtual ~SpriteStage() = default;
  virtual TSpriteList& DisplayList() = 0;
  virtual const TPatternList& Patterns() = 0;
  // The screen's target surface, on which texts are measured.
  virtual Surface& TargetSurface() = 0;
  // Sprites are added only while the current step is the drawing step of a frame.
  virtual bool DrawingStep() = 0;
  // Window._n_setSize: whether resizes write the screen-size globals, then the client size.
  virtual void SetWindowSize(int32_t width, int32_t height, bool track) = 0;
};

// The font that text sprites copy when they are made, and the surface of a scrolling map, which
// nothing in this system fills.
struct SpriteNativeState {
  std::string CurrentFontName;
  FontStyle CurrentFontStyle;
  Surface* MapSurface = nullptr;
};

// classes.scr.Sprite's natives in the boot's order. `console` shows the "SetText..." message.
vm::NativeTable SpriteNatives(SpriteStage& stage, SpriteNativeState& state,
                              platform::Console& console);
// Window._n_setSize.
vm::NativeTable WindowNatives(SpriteStage& stage);

}  // namespace pelka::graphics
