/*
 * Carries out the menu's items on the parts it was given. The tool UI draws the bar through a
 * callback into this menu, so the destructor takes the bar away first.
 */
#include "app/player_menu.h"

#include "platform/cp932.h"

namespace pelka::app {

PlayerMenu::PlayerMenu(const Parts& parts) : parts_(parts) {}

PlayerMenu::~PlayerMenu() {
  parts_.backend.tool_ui().SetMenuBar(nullptr);
}

void PlayerMenu::Install() {
  parts_.backend.tool_ui().SetMenuBar([this] { menu_.Draw(); });
}

void PlayerMenu::CloseMainWindow() {
  parts_.screen.set_closing(true);
  parts_.quit = true;
}

void PlayerMenu::SetDrawingMethod(graphics::DrawingMethod method) {
  parts_.screen.screen().set_method(method);
}

std::string PlayerMenu::HelpDocument() {
  const std::string document = parts_.boot.program_dir + kHelpDocument;
  // Empty when the document is not a file; otherwise its real path, converted to CP932.
  if (!parts_.files.IsFile(document)) return {};
  return platform::Utf8ToCp932(parts_.files.RealPath(document));
}

}  // namespace pelka::app
