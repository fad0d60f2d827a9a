#pragma once
// The splash window shown while the system starts. A timer ticks every 100 ms (and on every console
// write); for two seconds it grows a progress bar along the image's bottom edge, and once the
// system has booted and the two seconds are over it hides the splash and lets the frame loop run.
#include <cstdint>
#include <vector>

#include "platform/clock.h"
#include "platform/pixels.h"
#include "platform/window.h"

namespace pelka::app {

class Splash {
 public:
  static constexpr uint32_t kTimerIntervalMs = 100;
  static constexpr uint32_t kShowMs = 2000;
  static constexpr platform::Colour kBarColour = platform::MakeColour(163, 224, 208);

  Splash(platform::Clock& clock, platform::Window& window);

  // Shows the splash, records the start time and enables the timer.
  void Show();
  // Shows it again (after an error stopped a frame), without restarting the timer.
  void ShowAgain();
  // True when the 100 ms timer is due.
  bool TimerDue();
  // One tick of the timer. Returns true on the tick that finishes the splash: the caller then
  // ticks "自動実行" so that the frame loop runs.
  bool TimerTick(bool booted);

  bool timer_enabled() const { return timer_enabled_; }
  int image_width() const { return width_; }
  int image_height() const { return height_; }
  const std::vector<platform::Colour>& image() const { return image_; }

 private:
  platform::PixelView View() const { return {image_.data(), width_, height_, width_}; }

  platform::Clock& clock_;
  platform::Window& window_;
  int width_;
  int height_;
  std::vector<platform::Colour> image_;
  uint32_t splash_start_ = 0;
  uint32_t last_tick_ = 0;
  bool timer_enabled_ = false;
};

// Paints the splash picture: the system's name on a dark background.
std::vector<platform::Colour> PaintSplashImage(int width, int height);

}  // namespace pelka::app
