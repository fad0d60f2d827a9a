#pragma once
// The debugger window on screen: a tool window drawing TFormDebug as it stands, every control a
// widget that calls the model's command, and beside the code listing the source of the stopped
// process with its current line marked. Its "Start" and "Stop" start the section profiler's
// measurement and show its results window.
#include <functional>
#include <string>

#include "app/debugger.h"
#include "app/source_locator.h"
#include "app/time_ana_result_view.h"
#include "platform/tool_ui.h"
#include "services/time_ana_result.h"
#include "services/time_analyzer.h"

namespace pelka::app {

class DebuggerView {
 public:
  static constexpr const char* kWindowId = "debugger";
  static constexpr int kWidth = 760;
  static constexpr int kHeight = 560;

  DebuggerView(TFormDebug& debugger, SourceLocator& locator, services::TTimeAnalyzer& profiler,
               platform::ToolUi& tool_ui);
  ~DebuggerView() { tool_ui_.CloseToolWindow(kWindowId); }
  DebuggerView(const DebuggerView&) = delete;
  DebuggerView& operator=(const DebuggerView&) = delete;

  // Shows the window, which activates the model: the resource names are listed anew.
  void Show();
  // One frame of the window's contents; the window stays until its close box closes it.
  bool Draw();

  // "Start": the profiler measures from now. "Stop": the measurement ends and its results window
  // shows.
  void StartProfile();
  void StopProfile();

 private:
  // A button (caption in CP932) whose action runs after the windows are drawn: it may run
  // scripts or open windows.
  void Command(const std::string& caption, std::function<void()> action);
  void DrawCommands();
  void DrawEdits();
  void DrawLists();
  void DrawSource(float height);

  TFormDebug& debugger_;
  SourceLocator& locator_;
  services::TTimeAnalyzer& profiler_;
  platform::ToolUi& tool_ui_;
  services::TFormTimeAnaResult results_{profiler_};
  TimeAnaResultView results_view_{results_, tool_ui_};
  std::string shown_caption_;
  // The stop whose place the source pane last scrolled to.
  std::string scrolled_to_;
};

}  // namespace pelka::app
