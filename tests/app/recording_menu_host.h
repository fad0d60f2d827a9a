/*
 * Stands in for the menu's host in tests. Each setter stores its argument in a public field and
 * each getter returns that field, so a test can preset what the menu reads and check afterwards
 * what it changed. The about, pause and debugger calls only count how often they came.
 */
#pragma once
// A menu host that records what the menu's items asked of it.
#include <string>

#include "app/main_menu.h"

namespace pelka::app::testing {

class RecordingHost : public MenuHost {
 public:
  void CloseMainWindow() override { closed = true; }
  bool SoundEnabled() override { return sound; }
  void SetSoundEnabled(bool enabled) override { sound = enabled; }
  graphics::DrawingMethod DrawingMethod() override { return method; }
  void SetDrawingMethod(graphics::DrawingMethod chosen) override { method = chosen; }
  std::string HelpDocument() override { return help_document; }
  bool Booting() override { return booting; }
  void ShowAbout() override { ++abouts; }
  void TogglePause() override { ++pauses; }
  void ShowDebugger() override { ++debuggers; }

  bool closed = false;
  bool sound = true;
  graphics::DrawingMethod method = graphics::DrawingMethod::kA;
  std::string help_document;
  bool booting = false;
  // The counters start at zero, so a test reads the number of calls straight from them.
  int abouts = 0;
  int pauses = 0;
  int debuggers = 0;
};

}  // namespace pelka::app::testing
