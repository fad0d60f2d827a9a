#pragma once
// The player's own user interface beside the game: the main window's menu bar and the tool
// windows (information, profiler results, debugger). The views draw their contents with the UI
// toolkit inside the drawers handed in here; the back end owns the toolkit and the windows.
#include <functional>
#include <string>

namespace pelka::platform {

// Draws one frame of a window's contents. A tool window's drawer returns false when the window
// should close.
using MenuBarDrawer = std::function<void()>;
using ToolWindowDrawer = std::function<bool()>;
// Told when the user closes a tool window with its close box, so that the window's owner knows
// it is gone; may be empty.
using ToolWindowClosed = std::function<void()>;

class ToolUi {
 public:
  virtual ~ToolUi() = default;
  // Whether menu bars and tool windows can be shown at all; without them nothing is drawn and
  // the calls below do nothing.
  virtual bool Available() const = 0;
  // The main window's menu bar, drawn above the game area, which keeps its pixels. An empty
  // drawer removes the bar. A full-screen window has no bar.
  virtual void SetMenuBar(MenuBarDrawer drawer) = 0;
  // Opens the tool window known by `id` with a caption (CP932) and a client size, or raises it
  // when it is open already (its drawer and close handler are then replaced).
  virtual void OpenToolWindow(const std::string& id, const std::string& caption, int width,
                              int height, ToolWindowDrawer drawer, ToolWindowClosed closed) = 0;
  virtual bool IsToolWindowOpen(const std::string& id) const = 0;
  // Changes the caption (CP932) of an open tool window.
  virtual void SetToolWindowCaption(const std::string& id, const std::string& caption) = 0;
  // Closes the tool window known by `id`, if it is open; its drawer is not called again.
  virtual void CloseToolWindow(const std::string& id) = 0;
  // Draws the menu bar and every tool window once; called once per pass of the main loop.
  virtual void DrawToolWindows() = 0;
  // Runs `action` once the windows being drawn are done, or at once when none is: a command that
  // opens a window or runs scripts (which may stop in the debugger and so draw the windows
  // again) cannot run inside a window's drawing.
  virtual void AfterDrawing(std::function<void()> action) = 0;
};

// A platform without a user interface of its own: headless runs.
class NoToolUi : public ToolUi {
 public:
  bool Available() const override { return false; }
  void SetMenuBar(MenuBarDrawer) override {}
  void OpenToolWindow(const std::string&, const std::string&, int, int, ToolWindowDrawer,
                      ToolWindowClosed) override {}
  bool IsToolWindowOpen(const std::string&) const override { return false; }
  void SetToolWindowCaption(const std::string&, const std::string&) override {}
  void CloseToolWindow(const std::string&) override {}
  void DrawToolWindows() override {}
  void AfterDrawing(std::function<void()> action) override { action(); }
};

}  // namespace pelka::platform
