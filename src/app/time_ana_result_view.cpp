/*
 * Draws the profiler results window through the tool UI. Show registers Draw as the window's
 * callback for each frame, and Draw lays out the grid child beside a fixed-width side panel of
 * sort buttons. Sort changes the same results object the grid reads, so the next frame's grid
 * shows the new order.
 */
#include "app/time_ana_result_view.h"

#include <imgui.h>

#include "app/tool_widgets.h"
#include "platform/cp932.h"

namespace pelka::app {
namespace {

using services::TFormTimeAnaResult;

constexpr float kSidePanelWidth = 100;

void Grid(const TFormTimeAnaResult& results) {
  constexpr ImGuiTableFlags kFlags = ImGuiTableFlags_Borders | ImGuiTableFlags_ScrollY |
                                     ImGuiTableFlags_SizingFixedFit | ImGuiTableFlags_RowBg;
  if (!ImGui::BeginTable("TAGrid", TFormTimeAnaResult::kColumns, kFlags)) return;
  const auto& grid = results.TAGrid();
  // Keeps the title row, row 0 of the grid, in view while the data rows scroll.
  ImGui::TableSetupScrollFreeze(0, 1);
  for (int column = 0; column < TFormTimeAnaResult::kColumns; ++column) {
    ImGui::TableSetupColumn(platform::Cp932ToUtf8(grid[0][column]).c_str(),
                            ImGuiTableColumnFlags_WidthFixed,
                            static_cast<float>(TFormTimeAnaResult::kColumnWidths[column]));
  }
  ImGui::TableHeadersRow();
  // Row 0 holds the column titles, so data rows run from 1 to filled_rows inclusive.
  for (int row = 1; row <= results.filled_rows(); ++row) {
    ImGui::TableNextRow();
    for (int column = 0; column < TFormTimeAnaResult::kColumns; ++column) {
      ImGui::TableSetColumnIndex(column);
      ToolText(grid[row][column]);
    }
  }
  ImGui::EndTable();
}

}  // namespace

void TimeAnaResultView::Show() {
  tool_ui_.OpenToolWindow(kWindowId, TFormTimeAnaResult::Caption(), kWidth, kHeight,
                          [this] { return Draw(); }, {});
}

bool TimeAnaResultView::Draw() {
  const float grid_width = ImGui::GetContentRegionAvail().x - kSidePanelWidth;
  ImGui::BeginChild("grid", ImVec2(grid_width, 0));
  Grid(results_);
  ImGui::EndChild();
  ImGui::SameLine();
  ImGui::BeginChild("side", ImVec2(0, 0));
  for (TFormTimeAnaResult::Order order : TFormTimeAnaResult::kOrders) {
    const std::string label = platform::Cp932ToUtf8(TFormTimeAnaResult::ButtonLabel(order));
    // A width of -1 stretches each button across the side panel.
    if (ImGui::Button(label.c_str(), ImVec2(-1, 0))) results_.Sort(order);
  }
  ImGui::EndChild();
  return true;
}

}  // namespace pelka::app
