#pragma once
// The main window's screen as the player runs it: the screen and its mouse joined with the
// running system (boot state, frame loop, script globals, patterns and the profiler), the frames
// it draws presented in the window, and the window's own handlers for resize and the pause.
#include <cstdint>
#include <string>

#include "app/boot_state.h"
#include "app/frame_loop.h"
#include "app/screen_mouse.h"
#include "graphics/screen.h"
#include "graphics/sprite_natives.h"
#include "platform/clock.h"
#include "platform/profiler.h"
#include "platform/window.h"
#include "resource/machine_host.h"
#include "resource/pattern_book.h"
#include "resource/project_manager.h"

namespace pelka::app {

class ScreenShell : public graphics::SpriteStage, public MouseClient {
 public:
  // What the screen reaches of the running system; each part outlives the shell, and none is
  // asked anything while the shell is made.
  struct Parts {
    platform::Window& window;
    platform::Clock& clock;
    platform::Profiler& profiler;
    // The boot's progress: whether resizes and the pause apply, and the background's fill.
    const BootState& boot;
    // Its design mode.
    const resource::TPrjManager& project;
    // The script globals ("$bgcolor", the screen size, the selected object), the objects the
    // mouse picks and the statements it evaluates.
    resource::MachineHost& scripts;
    resource::PatternBook& patterns;
    // The run switch, the drawing step and the passes the mouse asks for.
    FrameLoop& frame_loop;
  };

  explicit ScreenShell(const Parts& parts);

  graphics::TScreen& screen() { return screen_; }
  const graphics::TScreen& screen() const { return screen_; }
  ScreenMouse& mouse() { return mouse_; }
  graphics::SpriteNativeState& sprite_state() { return sprite_state_; }

  // Draws a frame and presents it.
  void DrawFrame();
  // The boot's preparation of the screen, presented.
  void PrepareScreen();
  // The busy indicator, presented when it shows.
  void ShowBusy(bool force);
  // The resize handler. `from_window` is false when the boot calls it.
  void OnResize(bool from_window);
  // Writes the client size into "$ScreenWidth" and "$ScreenHeight".
  void PublishScreenSize();
  // The pause and resume command: toggles the frame loop's run switch, unless the system boots
  // or the page is being designed.
  void TogglePause();
  // Set when the application has begun to close: resizes are then ignored.
  void set_closing(bool closing) { closing_ = closing; }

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
  // "$bgcolor" fills the background unless the system boots or no page is runnable.
  graphics::FrameSettings Settings();
  // A frame the screen drew, shown in the window; an empty one is not shown.
  void Present(const platform::PixelView& frame);

  Parts parts_;
  graphics::TScreen screen_;
  ScreenMouse mouse_{screen_, *this};
  graphics::SpriteNativeState sprite_state_;
  bool closing_ = false;
};

}  // namespace pelka::app
