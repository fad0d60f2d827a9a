#pragma once
// The main window's menu bar as the player runs it: the menu's items acting on the player's
// screen, sound, boot state and main window, and the information and debugger windows they open.
#include <string>

#include "app/about_view.h"
#include "app/app_info.h"
#include "app/boot_state.h"
#include "app/debugger.h"
#include "app/debugger_view.h"
#include "app/main_menu.h"
#include "app/screen_shell.h"
#include "platform/backend.h"
#include "platform/file_system.h"
#include "resource/project_manager.h"
#include "sound/sound_system.h"

namespace pelka::app {

// The authors' documentation that the help item opens, inside the system folder.
inline constexpr const char* kHelpDocument = "\\docs\\kernel.md";

class PlayerMenu : public MenuHost {
 public:
  struct Parts {
    platform::Backend& backend;
    const platform::FileSystem& files;
    const BootState& boot;
    const resource::TPrjManager& project;
    ScreenShell& screen;
    sound::SoundSystem& sound;
    TFormDebug& debugger;
    SourceLocator& locator;
    services::TTimeAnalyzer& profiler;
    // Set when the main window is to close, as by its close box.
    bool& quit;
  };

  explicit PlayerMenu(const Parts& parts);
  // The bar goes with the menu.
  ~PlayerMenu() override;
  PlayerMenu(const PlayerMenu&) = delete;
  PlayerMenu& operator=(const PlayerMenu&) = delete;
  // Puts the menu bar on the main window (when the platform has one).
  void Install();

  MainMenu& menu() { return menu_; }
  TFormAbout& about() { return about_; }
  DebuggerView& debugger_view() { return debugger_view_; }

  // MenuHost
  void CloseMainWindow() override;
  bool SoundEnabled() override { return parts_.sound.sound_enabled(); }
  void SetSoundEnabled(bool enabled) override { parts_.sound.SetSoundEnabled(enabled); }
  graphics::DrawingMethod DrawingMethod() override { return parts_.screen.screen().method(); }
  void SetDrawingMethod(graphics::DrawingMethod method) override;
  std::string HelpDocument() override;
  bool Booting() override { return parts_.boot.booting; }
  void ShowAbout() override { about_view_.Show(); }
  void TogglePause() override { parts_.screen.TogglePause(); }
  void ShowDebugger() override { debugger_view_.Show(); }

 private:
  Parts parts_;
  TFormAbout about_{parts_.project, parts_.boot, parts_.backend.launcher()};
  AboutView about_view_{about_, parts_.backend.tool_ui()};
  DebuggerView debugger_view_{parts_.debugger, parts_.locator, parts_.profiler,
                              parts_.backend.tool_ui()};
  MainMenu menu_{*this, parts_.backend.launcher()};
};

}  // namespace pelka::app
