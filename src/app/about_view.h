#pragma once
// The application information window on screen: a tool window drawing TFormAbout as it stands,
// its web label and home-page link handing their clicks to the model, OK closing it.
#include "app/app_info.h"
#include "platform/tool_ui.h"

namespace pelka::app {

class AboutView {
 public:
  static constexpr const char* kWindowId = "about";
  static constexpr int kWidth = 429;
  static constexpr int kHeight = 350;

  AboutView(TFormAbout& about, platform::ToolUi& tool_ui) : about_(about), tool_ui_(tool_ui) {}
  // The window goes with its view.
  ~AboutView() { tool_ui_.CloseToolWindow(kWindowId); }
  AboutView(const AboutView&) = delete;
  AboutView& operator=(const AboutView&) = delete;

  // Shows the window, which activates the model: its values are read anew.
  void Show();
  // One frame of the window's contents; false once OK closed it.
  bool Draw();

 private:
  TFormAbout& about_;
  platform::ToolUi& tool_ui_;
};

}  // namespace pelka::app
