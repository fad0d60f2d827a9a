#pragma once
// A clock that moves only when a test moves it, and a window whose activity a test sets.
#include <cstdint>
#include <vector>

#include "platform/clock.h"
#include "platform/headless/headless_backend.h"

namespace pelka::app::testing {

class TestClock : public platform::Clock {
 public:
  double NowMs() override { return now; }
  uint32_t TickCount() override { return static_cast<uint32_t>(now); }
  void Sleep(uint32_t ms) override { sleeps.push_back(ms); }
  double now = 1000;
  std::vector<uint32_t> sleeps;
};

class TestWindow : public platform::HeadlessWindow {
 public:
  bool IsActive() override { return active; }
  bool active = true;
};

}  // namespace pelka::app::testing
