#pragma once
// The stop of a run with a debugger window: the window shows, and the player goes on handling its
// events and drawing its windows (the main window keeps painting) until a command of the window
// lets the run go on, or the main window closes, which ends the run.
#include <functional>

#include "app/debugger_stop.h"
#include "app/debugger_view.h"

namespace pelka::app {

class WindowStop : public StopWait {
 public:
  // `pump` handles the pending events, draws the windows and waits a little; false once the
  // main window is closing.
  WindowStop(DebuggerView& view, std::function<bool()> pump)
      : view_(view), pump_(std::move(pump)) {}

  void Wait(TFormDebug& debugger) override;

 private:
  DebuggerView& view_;
  std::function<bool()> pump_;
};

}  // namespace pelka::app
