#pragma once
// The platform around a ranking under test: a clock that moves only when the test moves it, and a
// launcher that keeps the addresses instead of starting a browser.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/launcher.h"

namespace pelka::services::testing {

class FakeClock : public platform::Clock {
 public:
  double NowMs() override { return now; }
  uint32_t TickCount() override { return static_cast<uint32_t>(now); }
  void Sleep(uint32_t) override {}

  double now = 5000;
};

class FakeLauncher : public platform::Launcher {
 public:
  void OpenAddress(const std::string& address) override { opened.push_back(address); }

  std::vector<std::string> opened;
};

}  // namespace pelka::services::testing
