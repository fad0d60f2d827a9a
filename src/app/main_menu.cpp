/*
 * Turns CP932 captions into toolkit labels, maps items to shortcuts, check marks and drawing
 * methods, and sends every choice through Perform to the MenuHost or the launcher. Draw lays out
 * three menus, with the drawing-method submenu inside the second. It keeps the item clicked and
 * performs it only after every menu has ended. HandleKey maps F1, F3 and Ctrl+F10 to items, which
 * is the only way to reach the two hidden ones.
 */
#include "app/main_menu.h"

#include <imgui.h>

#include "app/app_info.h"
#include "app/messages.h"
#include "platform/cp932.h"

namespace pelka::app {
namespace {

// Windows virtual-key codes, compared with the key that HandleKey receives.
constexpr int kF1 = 0x70;
constexpr int kF3 = 0x72;
constexpr int kF10 = 0x79;

using Item = MainMenu::Item;

// The drawing-method submenu's items, drawn in this order.
constexpr Item kDrawingItems[] = {Item::kDrawA, Item::kDrawB, Item::kDrawC};

// Anything other than kDrawB or kDrawC maps to kA. Perform and IsChecked pass only the three
// drawing items.
graphics::DrawingMethod MethodOf(Item item) {
  switch (item) {
    case Item::kDrawB:
      return graphics::DrawingMethod::kB;
    case Item::kDrawC:
      return graphics::DrawingMethod::kC;
    default:
      return graphics::DrawingMethod::kA;
  }
}

}  // namespace

std::string MenuLabel(const std::string& caption) {
  std::string label;
  for (size_t i = 0; i < caption.size(); ++i) {
    // "&&" shows one "&"; a double-byte character's trail byte is never an "&" (0x26 is below
    // every trail byte), so the bytes can be walked one by one.
    if (caption[i] == '&') {
      // Traces: "A&&B" adds "&", then skips the second "&", giving "A&B". "A&B" skips the "&" and
      // keeps "B", giving "AB". A trailing "&" adds nothing.
      if (i + 1 < caption.size() && caption[i + 1] == '&') label += '&';
      ++i;
      if (i < caption.size() && caption[i] != '&') label += caption[i];
      continue;
    }
    label += caption[i];
  }
  return platform::Cp932ToUtf8(label);
}

const std::string& MainMenu::Caption(Item item) {
  // Indexes MenuItems by the enum's value, so Item's order must match that array's ten entries.
  return messages::MenuItems()[static_cast<size_t>(item)];
}

std::string MainMenu::ShortcutText(Item item) {
  switch (item) {
    case Item::kHelp:
      return "F1";
    case Item::kPause:
      return "F3";
    case Item::kDebug:
      return "Ctrl+F10";
    default:
      return {};
  }
}

std::optional<MainMenu::Item> MainMenu::ItemForKey(int virtual_key, bool ctrl) {
  // With Ctrl held, only F10 maps (to kDebug), so Ctrl+F1 performs nothing.
  if (ctrl) return virtual_key == kF10 ? std::optional(Item::kDebug) : std::nullopt;
  if (virtual_key == kF1) return Item::kHelp;
  if (virtual_key == kF3) return Item::kPause;
  return std::nullopt;
}

bool MainMenu::HandleKey(int virtual_key, bool ctrl) {
  std::optional<Item> item = ItemForKey(virtual_key, ctrl);
  if (!item) return false;
  Perform(*item);
  return true;
}

void MainMenu::Perform(Item item) {
  switch (item) {
    case Item::kExit:
      host_.CloseMainWindow();
      break;
    case Item::kSound:
      host_.SetSoundEnabled(!host_.SoundEnabled());
      break;
    case Item::kDrawA:
    case Item::kDrawB:
    case Item::kDrawC:
      host_.SetDrawingMethod(MethodOf(item));
      break;
    case Item::kHelp: {
      std::string document = host_.HelpDocument();
      // An empty HelpDocument means the documentation is not installed, so the online help opens
      // instead.
      launcher_.OpenAddress(document.empty() ? kHelpPageAddress : document);
      break;
    }
    case Item::kHomePage:
      launcher_.OpenAddress(kHomePageAddress);
      break;
    case Item::kAbout:
      // About and the debugger do nothing while the host is booting.
      if (!host_.Booting()) host_.ShowAbout();
      break;
    case Item::kPause:
      host_.TogglePause();
      break;
    case Item::kDebug:
      if (!host_.Booting()) host_.ShowDebugger();
      break;
  }
}

bool MainMenu::IsChecked(Item item) {
  switch (item) {
    case Item::kSound:
      return host_.SoundEnabled();
    case Item::kDrawA:
    case Item::kDrawB:
    case Item::kDrawC:
      // Checks the drawing item whose method the host currently uses, so exactly one of the three
      // shows a mark.
      return host_.DrawingMethod() == MethodOf(item);
    default:
      return false;
  }
}

void MainMenu::Draw() {
  // Each item's label is built in the frame that draws it; a chosen one is performed after the
  // menus are closed, so that what it does (closing, opening a window) sees a finished frame.
  std::optional<Item> chosen;
  // Records a click in `chosen` rather than performing it inside the open menu.
  auto item = [&](Item which) {
    const std::string shortcut = ShortcutText(which);
    if (ImGui::MenuItem(MenuLabel(Caption(which)).c_str(),
                        shortcut.empty() ? nullptr : shortcut.c_str(), IsChecked(which))) {
      chosen = which;
    }
  };
  const auto& titles = messages::MenuTitles();
  // The titles are the File, Options and Help menus. kPause and kDebug appear in none of them.
  if (ImGui::BeginMenu(MenuLabel(titles[0]).c_str())) {
    item(Item::kExit);
    ImGui::EndMenu();
  }
  if (ImGui::BeginMenu(MenuLabel(titles[1]).c_str())) {
    item(Item::kSound);
    if (ImGui::BeginMenu(MenuLabel(messages::DrawingMethodMenu()).c_str())) {
      for (Item drawing : kDrawingItems)
        item(drawing);
      ImGui::EndMenu();
    }
    ImGui::EndMenu();
  }
  if (ImGui::BeginMenu(MenuLabel(titles[2]).c_str())) {
    item(Item::kHelp);
    item(Item::kHomePage);
    item(Item::kAbout);
    ImGui::EndMenu();
  }
  // Runs after every EndMenu, so a closing window or a newly opened one sees a finished frame.
  if (chosen) Perform(*chosen);
}

}  // namespace pelka::app
