#pragma once
// What the pages ask of the player: the screen's busy indicator and design mode, the boot's
// page-not-ready flag, the patterns, the frame loop's error stop, the sound, the debugger, and
// closing the main window.
#include "app/boot_state.h"
#include "app/debugger_hooks.h"
#include "app/frame_loop.h"
#include "app/screen_shell.h"
#include "app/sound_hooks.h"
#include "resource/page_shell.h"
#include "resource/pattern_book.h"

namespace pelka::app {

class PageHost : public resource::PageShell {
 public:
  // `close_requested` is set when a page closes the main window: the player ends after the
  // current pass of its main loop, as when the window is closed.
  PageHost(ScreenShell& screen, BootState& boot, resource::PatternBook& patterns,
           FrameLoop& frame_loop, SoundHooks& sound, DebuggerHooks& debugger, bool& close_requested)
      : screen_(screen),
        boot_(boot),
        patterns_(patterns),
        frame_loop_(frame_loop),
        sound_(sound),
        debugger_(debugger),
        close_requested_(close_requested) {}

  void SetBusy(bool busy) override;
  void SetPageNotReady(bool not_ready) override { boot_.page_not_ready = not_ready; }
  void ClearDisplayList() override { screen_.screen().display_list().ClearAll(); }
  void StopSound() override { sound_.StopSound(); }
  void RebuildPatterns() override { patterns_.RebuildForPage(); }
  // The screen's design mode is whether resizes keep the screen-size globals up to date.
  void SetScreenDesignMode(bool design) override { screen_.screen().set_track_screen_size(design); }
  void StartSequencerTimer() override { sound_.StartSequencerTimer(); }
  void PageStarted() override;
  void RefreshDebugger() override { debugger_.RefreshDebugger(); }
  void CloseMainWindow() override { close_requested_ = true; }

 private:
  ScreenShell& screen_;
  BootState& boot_;
  resource::PatternBook& patterns_;
  FrameLoop& frame_loop_;
  SoundHooks& sound_;
  DebuggerHooks& debugger_;
  bool& close_requested_;
};

}  // namespace pelka::app
