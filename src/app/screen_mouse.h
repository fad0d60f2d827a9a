#pragma once
// The mouse on the game screen: presses reach the objects under the pointer (or the object held
// by "$_mouse_event") through short script texts, moves and drags through global values.
// Positions are in game pixels.
#include <cstdint>
#include <string>

#include "graphics/screen.h"
#include "graphics/sprites.h"

namespace pelka::app {

// What the mouse handling asks of the running system.
class MouseClient {
 public:
  virtual ~MouseClient() = default;
  virtual bool Booting() = 0;
  virtual bool Booted() = 0;
  virtual bool PageNotReady() = 0;
  // The root process runs Boot's design rather than execute.
  virtual bool DesignMode() = 0;
  virtual void EvalStatements(const std::string& text) = 0;
  virtual void SetGlobalInt(const std::string& name, int32_t value) = 0;
  // Whether the object that drew a sprite still exists.
  virtual bool IsLiveObject(graphics::OwnerId owner) = 0;
  // Sets "$_tmp_cur_select" to the object; false when the global cannot be found.
  virtual bool SelectObject(graphics::OwnerId owner) = 0;
  virtual void RunDrawingStep() = 0;
  // One pass of the frame loop, as an idle call would run it.
  virtual void RunFramePass() = 0;
  // The multimedia time in milliseconds.
  virtual uint32_t TimeMs() = 0;
};

class ScreenMouse {
 public:
  // Buttons as the back end numbers them.
  static constexpr int kLeft = 1;
  static constexpr int kRight = 2;
  // A press becomes a drag once the pointer has moved more than this (in x plus y) from it.
  static constexpr int kDragDistance = 8;
  // A move this long after the previous one starts the drag's reference point afresh.
  static constexpr uint32_t kMoveGapMs = 1000;

  ScreenMouse(graphics::TScreen& screen, MouseClient& client) : screen_(screen), client_(client) {}

  void Press(int button, int32_t x, int32_t y);
  void Move(int32_t x, int32_t y);
  void Release(int button, int32_t x, int32_t y);

  bool left_down() const { return left_down_; }
  bool right_down() const { return right_down_; }

 private:
  bool Held(int button) const { return (held_ & (1 << button)) != 0; }

  graphics::TScreen& screen_;
  MouseClient& client_;
  // The back end reports buttons one event at a time; the buttons held are what its presses and
  // releases have left.
  unsigned held_ = 0;
  bool left_down_ = false;
  bool right_down_ = false;
  int32_t press_x_ = 0;
  int32_t press_y_ = 0;
  int32_t last_x_ = 0;
  int32_t last_y_ = 0;
  uint32_t last_move_time_ = 0;
};

}  // namespace pelka::app
