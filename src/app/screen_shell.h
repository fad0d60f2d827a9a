#pragma once
// The main window's screen as the player runs it: the screen and its mouse joined with the
// running system (boot state, frame loop, script globals, patterns, the profiler and the
// window), and the window's own handlers for resize and the F3 pause.
#include <cstdint>
#include <string>

#include "app/screen_mouse.h"
#include "graphics/screen.h"
#include "graphics/sprite_natives.h"

namespace pelka::app {

class Player;

class ScreenShell : public graphics::ScreenHost, public graphics::SpriteStage, public MouseClient {
 public:
  // The F3 key, the shortcut of the hidden pause and resume command.
  static constexpr int kPauseKey = 0x72;

  explicit ScreenShell(Player& player);

  graphics::TScreen& screen() { return screen_; }
  const graphics::TScreen& screen() const { return screen_; }
  ScreenMouse& mouse() { return mouse_; }
  graphics::SpriteNativeState& sprite_state() { return sprite_state_; }

  // The resize handler. `from_window` is false when the boot calls it.
  void OnResize(bool from_window);
  // The pause and resume command: toggles the frame loop's run switch, unless the system boots
  // or the page is being designed.
  void TogglePause();
  // Set when the application has begun to close: resizes are then ignored.
  void set_closing(bool closing) { closing_ = closing; }

  // graphics::ScreenHost
  bool SkipBackground() override;
  int32_t GlobalInt(const std::string& name) override;
  void Show(const platform::PixelView& frame) override;
  void BeginSection(int section) override;
  void EndSection(int section) override;

  // graphics::SpriteStage
  graphics::TSpriteList& DisplayList() override { return screen_.display_list(); }
  const graphics::TPatternList& Patterns() override;
  graphics::Surface& TargetSurface() override { return screen_.TargetSurface(); }
  bool DrawingStep() override;
  void SetWindowSize(int32_t width, int32_t height, bool track) override;

  // MouseClient
  bool Booting() override;
  bool Booted() override;
  bool PageNotReady() override;
  bool DesignMode() override;
  void EvalStatements(const std::string& text) override;
  void SetGlobalInt(const std::string& name, int32_t value) override;
  bool IsLiveObject(graphics::OwnerId owner) override;
  bool SelectObject(graphics::OwnerId owner) override;
  void RunDrawingStep() override;
  void RunFramePass() override;
  uint32_t TimeMs() override;

 private:
  Player& player_;
  graphics::TScreen screen_{*this};
  ScreenMouse mouse_{screen_, *this};
  graphics::SpriteNativeState sprite_state_;
  bool closing_ = false;
};

}  // namespace pelka::app
