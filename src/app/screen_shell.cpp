/*
 * Joins the screen to the running system. Each drawing call produces a frame that Present hands to
 * the window, and Settings supplies the profiler and the background colour for it. The mouse and
 * the sprite natives reach the boot state, the script globals and the frame loop through the short
 * adapters below. Window resizes wait until the boot is over and are ignored once the shell is
 * closing.
 */
#include "app/screen_shell.h"

#include "vm/machine.h"
#include "vm/value_ops.h"

namespace pelka::app {

ScreenShell::ScreenShell(const Parts& parts) : parts_(parts) {}

void ScreenShell::DrawFrame() {
  Present(screen_.DrawAll(Settings()));
}

void ScreenShell::PrepareScreen() {
  Present(screen_.PrepareScreen(Settings()));
}

void ScreenShell::ShowBusy(bool force) {
  Present(screen_.ShowBusy(force));
}

graphics::FrameSettings ScreenShell::Settings() {
  graphics::FrameSettings settings;
  settings.profiler = &parts_.profiler;
  // While booting, or with no runnable page, the background is left as FrameSettings sets it.
  // Otherwise a missing "$bgcolor" gives 0.
  if (!Booting() && !PageNotReady()) {
    const vm::TValueRec* colour = vm::GlobalValueRef(parts_.scripts.machine(), "$bgcolor");
    settings.background = static_cast<graphics::Colour>(colour ? vm::ToInt(*colour) : 0);
  }
  return settings;
}

void ScreenShell::Present(const platform::PixelView& frame) {
  if (frame.pixels != nullptr) parts_.window.Present(frame);
}

void ScreenShell::OnResize(bool from_window) {
  // The boot's own call (from_window false) goes through before booted is set, while a window
  // resize at that time is dropped.
  if (closing_ || (from_window && !parts_.boot.booted)) return;
  if (screen_.track_screen_size()) PublishScreenSize();
  screen_.EnsureOffscreenSize();
  // Every display method but B shows the display surface.
  if (DesignMode() && screen_.method() != graphics::DrawingMethod::kB) DrawFrame();
}

void ScreenShell::PublishScreenSize() {
  SetGlobalInt("$ScreenWidth", screen_.client_width());
  SetGlobalInt("$ScreenHeight", screen_.client_height());
}

void ScreenShell::TogglePause() {
  if (Booting() || DesignMode()) return;
  parts_.frame_loop.set_check_exec(!parts_.frame_loop.check_exec());
}

const graphics::TPatternList& ScreenShell::Patterns() {
  return parts_.patterns.list();
}

bool ScreenShell::DrawingStep() {
  return parts_.frame_loop.drawing_step();
}

void ScreenShell::SetWindowSize(int32_t width, int32_t height, bool track) {
  screen_.set_track_screen_size(track);
  // The tracking flag is stored even when the size is unchanged, and an unchanged size triggers no
  // resize.
  if (width == screen_.client_width() && height == screen_.client_height()) return;
  screen_.SetClientSize(width, height);
  OnResize(true);
}

bool ScreenShell::Booting() {
  return parts_.boot.booting;
}

bool ScreenShell::Booted() {
  return parts_.boot.booted;
}

bool ScreenShell::PageNotReady() {
  return parts_.boot.page_not_ready;
}

bool ScreenShell::DesignMode() {
  return parts_.project.design_mode();
}

void ScreenShell::EvalStatements(const std::string& text) {
  parts_.scripts.EvalStatements(text);
}

void ScreenShell::SetGlobalInt(const std::string& name, int32_t value) {
  // A global that cannot be found or made is passed over.
  vm::Machine& machine = parts_.scripts.machine();
  if (vm::TValueRec* global = vm::GlobalValueRef(machine, name))
    vm::SetInt(machine, *global, value);
}

bool ScreenShell::IsLiveObject(graphics::OwnerId owner) {
  // An id whose object no longer exists maps to 0.
  return parts_.scripts.machine().ObjectFromId(owner) != 0;
}

bool ScreenShell::SelectObject(graphics::OwnerId owner) {
  vm::Machine& machine = parts_.scripts.machine();
  vm::TValueRec* select = vm::GlobalValueRef(machine, "$_tmp_cur_select");
  // The mouse stops going through the hit objects when this returns false.
  if (select == nullptr) return false;
  vm::SetObject(machine, *select, machine.ObjectFromId(owner));
  return true;
}

void ScreenShell::RunDrawingStep() {
  parts_.frame_loop.RunDrawingStep();
}

void ScreenShell::RunFramePass() {
  // Passed as true, as an idle call passes it.
  bool idle_done = true;
  parts_.frame_loop.Main(idle_done);
}

uint32_t ScreenShell::TimeMs() {
  return parts_.clock.TickCount();
}

}  // namespace pelka::app
