#pragma once
// The stop of a run without a debugger window (a headless run, or no window to show): the stop
// goes to the console, a line naming the class, the function and the place in the source, then
// the stack, and the run goes on as the debugger's "実行" would let it, so that a scripted run
// never waits for a user who is not there.
#include "app/debugger_stop.h"
#include "platform/console.h"

namespace pelka::app {

class LoggedStop : public StopWait {
 public:
  // The prefix of the stop's log line.
  static constexpr const char* kPrefix = "[debugger] stopped in ";

  explicit LoggedStop(platform::Console& console) : console_(console) {}

  void Wait(TFormDebug& debugger) override;

 private:
  platform::Console& console_;
};

}  // namespace pelka::app
