/*
 * Draws the debugger window each frame from the TFormDebug model as it stands. Show lists the
 * names, remembers the caption and opens a tool window whose draw callback is Draw and whose close
 * callback closes the model. Draw first passes a changed caption on to the window, then draws the
 * command row, the edit row and the lists. Buttons never act while widgets are being drawn:
 * Command hands their action to the tool UI to run after drawing. Text is converted between the
 * model's CP932 and the toolkit's UTF-8 at every widget.
 */
#include "app/debugger_view.h"

#include <imgui.h>
#include <imgui_stdlib.h>

#include <functional>
#include <vector>

#include "app/messages.h"
#include "app/source_lines.h"
#include "app/tool_widgets.h"
#include "platform/cp932.h"

namespace pelka::app {
namespace {

// The values index messages::DebuggerLabels(), so their order must match that list's order.
enum Label { kThread, kFunction, kVariables, kStack, kMachineCode };

const std::string& LabelText(Label label) {
  return messages::DebuggerLabels()[label];
}

// A CP932 edit: the toolkit edits UTF-8.
void Cp932Edit(const char* id, float width, std::string& text) {
  // The widget edits a UTF-8 copy, and the model's string is rewritten only when InputText reports
  // a change.
  std::string utf8 = platform::Cp932ToUtf8(text);
  ImGui::SetNextItemWidth(width);
  if (ImGui::InputText(id, &utf8)) text = platform::Utf8ToCp932(utf8);
}

// A list of CP932 lines in a framed box; returns the index of the line clicked, or -1.
int LineList(const char* id, const std::vector<std::string>& lines, ImVec2 size) {
  int clicked = -1;
  if (ImGui::BeginListBox(id, size)) {
    // The clipper submits only the rows in view, so a long listing converts just those lines to
    // UTF-8 each frame.
    ImGuiListClipper clipper;
    clipper.Begin(static_cast<int>(lines.size()));
    while (clipper.Step()) {
      for (int line = clipper.DisplayStart; line < clipper.DisplayEnd; ++line) {
        // The row index becomes the ID, so two lines with the same text stay separately clickable.
        ImGui::PushID(line);
        if (ImGui::Selectable(platform::Cp932ToUtf8(lines[line]).c_str())) clicked = line;
        ImGui::PopID();
      }
    }
    ImGui::EndListBox();
  }
  return clicked;
}

}  // namespace

DebuggerView::DebuggerView(TFormDebug& debugger, SourceLocator& locator,
                           services::TTimeAnalyzer& profiler, platform::ToolUi& tool_ui)
    : debugger_(debugger), locator_(locator), profiler_(profiler), tool_ui_(tool_ui) {}

void DebuggerView::Show() {
  debugger_.FillNames();
  shown_caption_ = debugger_.Caption();
  tool_ui_.OpenToolWindow(
      kWindowId, shown_caption_, kWidth, kHeight, [this] { return Draw(); },
      [this] { debugger_.Close(); });
}

void DebuggerView::StartProfile() {
  profiler_.ResetSections();
}

void DebuggerView::StopProfile() {
  results_.ShowResults();
  results_view_.Show();
}

bool DebuggerView::Draw() {
  // The model may change its caption between frames; only a change is passed to the tool UI.
  if (debugger_.Caption() != shown_caption_) {
    shown_caption_ = debugger_.Caption();
    tool_ui_.SetToolWindowCaption(kWindowId, shown_caption_);
  }
  DrawCommands();
  DrawEdits();
  DrawLists();
  return true;
}

void DebuggerView::Command(const std::string& caption, std::function<void()> action) {
  if (ImGui::Button(platform::Cp932ToUtf8(caption).c_str())) {
    // Deferring the action keeps a step or run from changing the model in the middle of this
    // frame's widgets.
    tool_ui_.AfterDrawing(std::move(action));
  }
}

void DebuggerView::DrawCommands() {
  // The checkbox edits a local copy; the model hears of it only when the user clicks.
  bool exec = debugger_.CheckExec();
  if (ImGui::Checkbox(platform::Cp932ToUtf8(messages::AutoRun()).c_str(), &exec)) {
    debugger_.SetCheckExec(exec);
  }
  // The four captions map by position to Step, Run, RunTo and Stop, so the message list must keep
  // that order.
  const auto& run = messages::DebuggerRunButtons();
  ImGui::SameLine();
  Command(run[0], [this] { debugger_.Step(); });
  ImGui::SameLine();
  Command(run[1], [this] { debugger_.Run(); });
  ImGui::SameLine();
  Command(run[2], [this] { debugger_.RunTo(); });
  ImGui::SameLine();
  Command(run[3], [this] { debugger_.Stop(); });
  ImGui::SameLine();
  Command("GC", [this] { debugger_.GC(); });
  ImGui::SameLine();
  Command("Start", [this] { StartProfile(); });
  ImGui::SameLine();
  Command("Stop", [this] { StopProfile(); });
  ImGui::SameLine();
  Command("FormScr.Test", [this] { debugger_.ShowMemoryStatus(); });
  // No SameLine precedes this button, so it starts a second row.
  Command("mv usr.classes project.classes", [this] { debugger_.MoveClassesToProject(); });
  ImGui::SameLine();
  // The frame loop cannot be uninstalled here, so there is nothing to resume.
  ImGui::BeginDisabled();
  ImGui::Button("BResume");
  ImGui::EndDisabled();
}

void DebuggerView::DrawEdits() {
  Command("BDispCode", [this] { debugger_.DispCode(); });
  ImGui::SameLine();
  Cp932Edit("##EClass", 160, debugger_.EClass);
  ImGui::SameLine();
  Cp932Edit("##EFunc", 120, debugger_.EFunc);
  ImGui::SameLine();
  Cp932Edit("##EBreak", 90, debugger_.EBreak);
  ImGui::SameLine();
  ToolText(debugger_.LPre());
}

void DebuggerView::DrawLists() {
  // With width 744 and gap 8, the upper panes get (744 - 8) / 2 = 368 each and the lower ones (744
  // - 16) / 3, about 242.7.
  const float width = ImGui::GetContentRegionAvail().x;
  const float gap = ImGui::GetStyle().ItemSpacing.x;
  const float line = ImGui::GetTextLineHeightWithSpacing();
  const float upper = 200;
  const float half = (width - gap) / 2;

  // The code from the current instruction, and beside it the source at the stopped place.
  ImGui::BeginGroup();
  ToolText(LabelText(kMachineCode));
  const int selected = LineList("##ListOpr", debugger_.ListOpr(), ImVec2(half, upper));
  // A click selects the listing line; -1 (no click) is skipped before the cast to size_t.
  if (selected >= 0) debugger_.SelectListing(static_cast<size_t>(selected));
  ImGui::EndGroup();
  ImGui::SameLine();
  ImGui::BeginGroup();
  ToolText(LabelText(kFunction));
  ImGui::SameLine();
  ToolText(CodeName(debugger_.stop_place()));
  DrawSource(upper);
  ImGui::EndGroup();

  // One text line is held back for the label drawn above each lower list.
  const float lower = ImGui::GetContentRegionAvail().y - line;
  const float third = (width - 2 * gap) / 3;
  ImGui::BeginGroup();
  ToolText(LabelText(kStack));
  LineList("##ListStack", debugger_.ListStack(), ImVec2(third, lower));
  ImGui::EndGroup();
  ImGui::SameLine();
  ImGui::BeginGroup();
  ToolText(LabelText(kVariables));
  LineList("##ListObj", debugger_.ListObj(), ImVec2(third, lower));
  ImGui::EndGroup();
  ImGui::SameLine();
  ImGui::BeginGroup();
  ToolText(LabelText(kThread));
  // This list is one line shorter again, to leave room for the selected source shown below it.
  const int name = LineList("##LFiles", debugger_.LFiles(), ImVec2(third, lower - line));
  if (name >= 0) debugger_.SelectName(static_cast<size_t>(name));
  ToolText(debugger_.selected_source());
  ImGui::EndGroup();
}

void DebuggerView::DrawSource(float height) {
  const StopPlace& at = debugger_.stop_place();
  ImGui::BeginChild("source", ImVec2(0, height), true, ImGuiWindowFlags_HorizontalScrollbar);
  // A stop place without a file, or a file the locator cannot give, leaves the pane empty.
  const std::string* text = at.file.empty() ? nullptr : locator_.SourceText(at.file);
  if (text != nullptr) {
    // Without a line and column the current line is 0, so no line is marked.
    const int current = at.line_column ? at.line_column->line : 0;
    for (const SourceLine& line : NumberedSource(*text, current)) {
      if (line.current) ImGui::PushStyleColor(ImGuiCol_Text, IM_COL32(0xC0, 0x00, 0x00, 0xFF));
      ToolText(line.text);
      // Lines that are not current skip the pop, so each push is paired with exactly one pop.
      if (!line.current) continue;
      ImGui::PopStyleColor();
      // Scrolled to once per stop, so that the user can scroll away.
      if (scrolled_to_ != at.place) {
        ImGui::SetScrollHereY(0.5f);
        scrolled_to_ = at.place;
      }
    }
  }
  ImGui::EndChild();
}

}  // namespace pelka::app
