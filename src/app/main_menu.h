#pragma once
// The main window's menu bar: its menus and items with their captions (CP932, "&" before the
// letter of the access key) and shortcuts, what each item does, and its drawing with the UI
// toolkit. Every way to an item (a click in the bar, a shortcut key, a test) goes through
// Perform.
#include <optional>
#include <string>

#include "graphics/screen.h"
#include "platform/launcher.h"

namespace pelka::app {

// The online help, opened when the authors' documentation is not installed beside the player.
inline constexpr const char* kHelpPageAddress = "https://pelka.example/help/";

// What the menu's items act on; the player implements it.
class MenuHost {
 public:
  virtual ~MenuHost() = default;
  // Closes the main window, which ends the application.
  virtual void CloseMainWindow() = 0;
  virtual bool SoundEnabled() = 0;
  // Switching the sound off stops the background music.
  virtual void SetSoundEnabled(bool enabled) = 0;
  virtual graphics::DrawingMethod DrawingMethod() = 0;
  virtual void SetDrawingMethod(graphics::DrawingMethod method) = 0;
  // The authors' documentation installed beside the player, as an address to open; empty when
  // it is not installed.
  virtual std::string HelpDocument() = 0;
  virtual bool Booting() = 0;
  virtual void ShowAbout() = 0;
  // The pause and resume command (the host decides when it applies).
  virtual void TogglePause() = 0;
  virtual void ShowDebugger() = 0;
};

class MainMenu {
 public:
  // In the order of messages::MenuItems(). The last two are hidden: only their shortcuts reach
  // them.
  enum class Item {
    kExit,
    kSound,
    kDrawA,
    kDrawB,
    kDrawC,
    kHelp,
    kHomePage,
    kAbout,
    kPause,
    kDebug,
  };

  MainMenu(MenuHost& host, platform::Launcher& launcher) : host_(host), launcher_(launcher) {}

  static const std::string& Caption(Item item);
  // The shortcut shown beside an item ("F1"), empty for none.
  static std::string ShortcutText(Item item);
  // The item a key (Windows virtual-key code, with or without Ctrl) is the shortcut of.
  static std::optional<Item> ItemForKey(int virtual_key, bool ctrl);

  void Perform(Item item);
  // A key pressed in the main window: performs the item it is the shortcut of. False when it is
  // the shortcut of none.
  bool HandleKey(int virtual_key, bool ctrl);
  // The check mark an item shows: the sound switch, the drawing method selected.
  bool IsChecked(Item item);

  // Draws the menus inside the toolkit's main menu bar; a chosen item is performed.
  void Draw();

 private:
  MenuHost& host_;
  platform::Launcher& launcher_;
};

// A caption as the toolkit shows it, in UTF-8: the access key's "&" left out.
std::string MenuLabel(const std::string& caption);

}  // namespace pelka::app
