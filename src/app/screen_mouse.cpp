/*
 * Turns the back end's one-at-a-time button and move events into script effects. A press on live
 * objects selects each one through "$_tmp_cur_select" and calls its mouseDown; on empty space it
 * calls the onDown of "$_mouse_event". A release calls inspect on the selection. A move publishes
 * the pointer, and a drag also publishes its start and buttons before running a step or pass.
 */
#include "app/screen_mouse.h"

#include <cstdlib>
#include <vector>

namespace pelka::app {
namespace {

constexpr const char* kSelect = "$_tmp_cur_select";

// The arguments of onDown and mouseDown: x, y and the left and right buttons as 1 or 0, joined
// by single commas.
std::string Arguments(int32_t x, int32_t y, bool left, bool right) {
  return std::to_string(x) + "," + std::to_string(y) + "," + (left ? "1" : "0") + "," +
         (right ? "1" : "0");
}

}  // namespace

void ScreenMouse::Press(int button, int32_t x, int32_t y) {
  // Button numbers outside 1 to 31 are not recorded, but left and right are still read back from
  // the mask.
  if (button > 0 && button < 32) held_ |= 1u << button;
  left_down_ = Held(kLeft);
  right_down_ = Held(kRight);
  // A right press moves the drag reference to the press point. A left press keeps the point the
  // last move set while no button was held.
  if (right_down_) {
    press_x_ = x;
    press_y_ = y;
  }
  const std::vector<graphics::OwnerId> hit =
      screen_.display_list().OwnersAt(screen_.display_surface(), {x, y, x + 1, y + 1});
  if (client_.Booting() || client_.PageNotReady()) return;
  const std::string arguments = Arguments(x, y, left_down_, right_down_);
  if (hit.empty()) {
    client_.EvalStatements(std::string(kSelect) + "=0;if ($_mouse_event) $_mouse_event.onDown (" +
                           arguments + ");");
  } else {
    for (graphics::OwnerId owner : hit) {
      // An object destroyed since it drew is passed over.
      if (!client_.IsLiveObject(owner)) continue;
      // A missing global stops the loop, since no later object could be selected either.
      if (!client_.SelectObject(owner)) break;
      client_.EvalStatements(std::string(kSelect) + ".mouseDown(" + arguments + ");");
    }
  }
  if (client_.DesignMode()) client_.RunDrawingStep();
}

void ScreenMouse::Move(int32_t x, int32_t y) {
  if (client_.PageNotReady() || !client_.Booted()) return;
  const uint32_t now = client_.TimeMs();
  // After a pause longer than kMoveGapMs, the previous position is dropped, so "$mouseSX" and
  // "$mouseSY" report this move's own point.
  if (now - last_move_time_ > kMoveGapMs) {
    last_x_ = x;
    last_y_ = y;
  }
  client_.SetGlobalInt("$mouseX", x);
  client_.SetGlobalInt("$mouseY", y);
  left_down_ = Held(kLeft);
  right_down_ = Held(kRight);
  if (!left_down_ && !right_down_) {
    press_x_ = x;
    press_y_ = y;
  }
  // The sum of the x and y distances, taken in 64 bits so that the -10 marker and any int32
  // coordinates cannot overflow. For example, (100,100) to (105,104) gives 9, which is over 8, so
  // this move counts as a drag.
  const int64_t distance = std::llabs(int64_t{x} - press_x_) + std::llabs(int64_t{y} - press_y_);
  if ((left_down_ || right_down_) && distance > kDragDistance) {
    // From here on every move of this drag counts as one.
    press_x_ = -10;
    press_y_ = -10;
    client_.SetGlobalInt("$mouseSX", last_x_);
    client_.SetGlobalInt("$mouseSY", last_y_);
    client_.SetGlobalInt("$leftButton", left_down_ ? 1 : 0);
    client_.SetGlobalInt("$rightButton", right_down_ ? 1 : 0);
    if (client_.DesignMode()) {
      client_.RunDrawingStep();
    } else {
      client_.RunFramePass();
    }
  }
  last_x_ = x;
  last_y_ = y;
  last_move_time_ = now;
}

void ScreenMouse::Release(int button, int32_t, int32_t) {
  if (button > 0 && button < 32) held_ &= ~(1u << button);
  // The mask is updated even while booting, so presses and releases stay paired.
  if (client_.Booting()) return;
  if (button == kLeft) left_down_ = false;
  if (button == kRight) right_down_ = false;
  client_.EvalStatements("if ($_tmp_cur_select) $_tmp_cur_select.inspect();");
  if (client_.DesignMode()) client_.RunDrawingStep();
}

}  // namespace pelka::app
