#pragma once
// The profiler's results window on screen, "測定結果": a tool window drawing the grid of
// TFormTimeAnaResult with its title row, and the side panel's four sort buttons.
#include "platform/tool_ui.h"
#include "services/time_ana_result.h"

namespace pelka::app {

class TimeAnaResultView {
 public:
  static constexpr const char* kWindowId = "time_ana_result";
  static constexpr int kWidth = 420;
  static constexpr int kHeight = 320;

  TimeAnaResultView(services::TFormTimeAnaResult& results, platform::ToolUi& tool_ui)
      : results_(results), tool_ui_(tool_ui) {}
  // The window goes with its view.
  ~TimeAnaResultView() { tool_ui_.CloseToolWindow(kWindowId); }
  TimeAnaResultView(const TimeAnaResultView&) = delete;
  TimeAnaResultView& operator=(const TimeAnaResultView&) = delete;

  // Shows the window over the grid as it stands.
  void Show();
  // One frame of the window's contents; the window stays until its own close box closes it.
  bool Draw();

 private:
  services::TFormTimeAnaResult& results_;
  platform::ToolUi& tool_ui_;
};

}  // namespace pelka::app
