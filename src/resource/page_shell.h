#pragma once
// What pages ask of the player around them: its screen, sound, main window and frame loop. The
// player implements it; tests record the calls.
namespace pelka::resource {

class PageShell {
 public:
  virtual ~PageShell() = default;
  // The screen's busy indicator.
  virtual void SetBusy(bool busy) = 0;
  // Whether the screen lacks a runnable page; while it does, drawing skips the background fill.
  virtual void SetPageNotReady(bool not_ready) = 0;
  // Empties the display list, destroying every sprite in it.
  virtual void ClearDisplayList() = 0;
  // Stops the music and every sound effect.
  virtual void StopSound() = 0;
  // Cuts the pattern list back to the kernel's patterns and rebuilds it with the page's
  // "usr.patterns".
  virtual void RebuildPatterns() = 0;
  // The screen enters design mode (true) or leaves it.
  virtual void SetScreenDesignMode(bool design) = 0;
  // Switches the music sequencer's timer on.
  virtual void StartSequencerTimer() = 0;
  // A page has started executing: the frame loop feeds the music again after an error stop.
  virtual void PageStarted() = 0;
  // The debugger shows the new page's world.
  virtual void RefreshDebugger() = 0;
  // Closes the main window, which ends the player normally.
  virtual void CloseMainWindow() = 0;
};

}  // namespace pelka::resource
