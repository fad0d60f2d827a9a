#pragma once
// The frame loop's client for tests that run a real root process: the real root driver, drawing
// only counted, and the machine's own figures for the status line.
#include "app/frame_loop.h"
#include "app/root_driver.h"
#include "vm/machine.h"

namespace pelka::app::testing {

class DrivingClient : public FrameClient {
 public:
  explicit DrivingClient(vm::Machine& machine) : machine_(machine), driver_(machine) {}
  bool HasRootProcess() override { return driver_.HasRootProcess(); }
  void SetDoDraw(bool draw) override { driver_.SetDoDraw(draw); }
  void ClearDisplayList() override {}
  bool RunRootProcess(int budget) override { return driver_.RunRootProcess(budget); }
  void FeedMusic() override {}
  void DrawScreen() override { ++draws; }
  void ServePageSwitch() override {}
  int HostBlocks() override { return 0; }
  int ProcessStacks() override { return static_cast<int>(machine_.counters().live_stacks); }
  int ArrayCells() override { return static_cast<int>(machine_.counters().live_cells); }
  void ShowSplashAgain() override {}

  int draws = 0;

 private:
  vm::Machine& machine_;
  RootDriver driver_;
};

}  // namespace pelka::app::testing
