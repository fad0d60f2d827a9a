/*
 * Draws the about window from the TFormAbout model each frame: the user panel of labelled project
 * values, then the system panel with title, home-page link, kernel ID and OK button. Show
 * activates the model before opening the tool window, so the first Draw already sees fresh values;
 * the window's close handler and the OK button both go through ClickOK, and Draw reports the
 * model's visibility back.
 */
#include "app/about_view.h"

#include <imgui.h>

#include "app/tool_widgets.h"

namespace pelka::app {
namespace {

// Where the values start, right of the longest fixed label.
constexpr float kValueColumn = 150;

// A bordered child region; a height of 0 lets it take the rest of the window.
void Panel(const char* id, float height, const auto& contents) {
  ImGui::BeginChild(id, ImVec2(0, height), true);
  contents();
  ImGui::EndChild();
}

}  // namespace

void AboutView::Show() {
  about_.Show();
  tool_ui_.OpenToolWindow(
      kWindowId, TFormAbout::Caption(), kWidth, kHeight, [this] { return Draw(); },
      [this] { about_.ClickOK(); });
}

bool AboutView::Draw() {
  Panel("PanelUsr", 180, [&] {
    const auto& fields = about_.PanelUsr();
    for (int field = 0; field < TFormAbout::kFieldCount; ++field) {
      ToolText(fields[field].label);
      ImGui::SameLine(kValueColumn);
      // Scopes widget IDs per row, so two rows showing equal text cannot collide.
      ImGui::PushID(field);
      if (field == TFormAbout::kWeb) {
        if (ToolLink(fields[field].value)) about_.ClickWeb();
      } else {
        ToolText(fields[field].value);
      }
      ImGui::PopID();
    }
  });
  Panel("PanelPelka", 0, [&] {
    ToolText(about_.LabelTitle());
    ToolText(TFormAbout::MadeWith());
    // No spacing, so text, link and text read as one sentence.
    ImGui::SameLine(0, 0);
    if (ToolLink(TFormAbout::HomePageLink())) about_.ClickHomePage();
    ImGui::SameLine(0, 0);
    ToolText(TFormAbout::MadeWithEnd());
    ToolText(TFormAbout::kKernelIdLabel);
    ImGui::SameLine();
    ToolText(about_.kerID());
    const float button_width = 80;
    // Pins the OK button to the panel's bottom-right corner, inside its padding.
    ImGui::SetCursorPosX(ImGui::GetWindowWidth() - button_width -
                         ImGui::GetStyle().WindowPadding.x);
    ImGui::SetCursorPosY(ImGui::GetWindowHeight() - ImGui::GetFrameHeight() -
                         ImGui::GetStyle().WindowPadding.y);
    if (ImGui::Button(TFormAbout::kOkButton, ImVec2(button_width, 0))) about_.ClickOK();
  });
  return about_.visible();
}

}  // namespace pelka::app
