#pragma once
// The running game as the frame loop drives it: the root process, the display list and the
// screen, the page a script asked for, the music, and the machine's counts for the status line.
#include "app/frame_loop.h"
#include "app/root_driver.h"
#include "app/screen_shell.h"
#include "app/sound_hooks.h"
#include "app/splash.h"
#include "resource/pages.h"
#include "vm/machine.h"

namespace pelka::app {

class RunningGame : public FrameClient {
 public:
  RunningGame(vm::Machine& machine, ScreenShell& screen, resource::TPages& pages, Splash& splash,
              SoundHooks& sound)
      : machine_(machine), screen_(screen), pages_(pages), splash_(splash), sound_(sound) {}

  bool HasRootProcess() override { return root_.HasRootProcess(); }
  void SetDoDraw(bool draw) override { root_.SetDoDraw(draw); }
  void ClearDisplayList() override { screen_.screen().display_list().ClearAll(); }
  bool RunRootProcess(int budget) override { return root_.RunRootProcess(budget); }
  void FeedMusic() override { sound_.FeedMusic(); }
  void DrawScreen() override { screen_.DrawFrame(); }
  void ServePageSwitch() override { pages_.ServeRequest(); }
  // The machine keeps no count of the memory blocks it allocates; the status line, the debugger's
  // caption (issue 18), shows none.
  int HostBlocks() override { return 0; }
  int ProcessStacks() override { return static_cast<int>(machine_.counters().live_stacks); }
  int ArrayCells() override { return static_cast<int>(machine_.counters().live_cells); }
  void ShowSplashAgain() override { splash_.ShowAgain(); }

 private:
  vm::Machine& machine_;
  RootDriver root_{machine_};
  ScreenShell& screen_;
  resource::TPages& pages_;
  Splash& splash_;
  SoundHooks& sound_;
};

}  // namespace pelka::app
