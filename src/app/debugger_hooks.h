#pragma once
// Where the debugger window plugs into the player (issue 18). Until then there is no debugger and
// every hook does nothing.
namespace pelka::app {

class DebuggerHooks {
 public:
  virtual ~DebuggerHooks() = default;
  // A page was opened for design: the debugger shows the new page's world.
  virtual void RefreshDebugger() {}
};

}  // namespace pelka::app
