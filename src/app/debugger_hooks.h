#pragma once
// Where the debugger plugs into the pages; the player's debugger (TFormDebug) implements it.
namespace pelka::app {

class DebuggerHooks {
 public:
  virtual ~DebuggerHooks() = default;
  // A page was opened for design: the debugger shows the new page's world.
  virtual void RefreshDebugger() {}
};

}  // namespace pelka::app
