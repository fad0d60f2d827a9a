/*
 * Converts CP932 texts to UTF-8 for the toolkit and draws them either as plain text or as a
 * clickable, underlined link.
 */
#include "app/tool_widgets.h"

#include <imgui.h>

#include "platform/cp932.h"

namespace pelka::app {
namespace {

constexpr ImU32 kLinkColour = IM_COL32(0x00, 0x00, 0xEE, 0xFF);

}  // namespace

void ToolText(const std::string& text) {
  ImGui::TextUnformatted(platform::Cp932ToUtf8(text).c_str());
}

bool ToolLink(const std::string& text) {
  const std::string utf8 = platform::Cp932ToUtf8(text);
  ImGui::PushStyleColor(ImGuiCol_Text, kLinkColour);
  ImGui::TextUnformatted(utf8.c_str());
  ImGui::PopStyleColor();
  const ImVec2 min = ImGui::GetItemRectMin();
  const ImVec2 max = ImGui::GetItemRectMax();
  // The underline sits one pixel above the bottom of the text's rectangle, so it stays inside the
  // item just drawn.
  ImGui::GetWindowDrawList()->AddLine(ImVec2(min.x, max.y - 1), ImVec2(max.x, max.y - 1),
                                      kLinkColour);
  if (ImGui::IsItemHovered()) ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
  return ImGui::IsItemClicked(ImGuiMouseButton_Left);
}

}  // namespace pelka::app
