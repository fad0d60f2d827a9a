#include "app/screen_shell.h"

#include "app/player.h"
#include "vm/value_ops.h"

namespace pelka::app {

ScreenShell::ScreenShell(Player& player, platform::Window& window, platform::Clock& clock,
                         platform::Profiler& profiler)
    : player_(player), window_(window), clock_(clock), profiler_(profiler) {}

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
  settings.profiler = &profiler_;
  if (!Booting() && !PageNotReady()) {
    const vm::TValueRec* colour = vm::GlobalValueRef(player_.machine(), "$bgcolor");
    settings.background = static_cast<graphics::Colour>(colour ? vm::ToInt(*colour) : 0);
  }
  return settings;
}

void ScreenShell::Present(const platform::PixelView& frame) {
  if (frame.pixels != nullptr) window_.Present(frame);
}

void ScreenShell::OnResize(bool from_window) {
  if (closing_ || (from_window && !player_.boot_state().booted)) return;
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
  player_.frame_loop().set_check_exec(!player_.frame_loop().check_exec());
}

const graphics::TPatternList& ScreenShell::Patterns() {
  return player_.patterns().list();
}

bool ScreenShell::DrawingStep() {
  return player_.frame_loop().drawing_step();
}

void ScreenShell::SetWindowSize(int32_t width, int32_t height, bool track) {
  screen_.set_track_screen_size(track);
  if (width == screen_.client_width() && height == screen_.client_height()) return;
  screen_.SetClientSize(width, height);
  OnResize(true);
}

bool ScreenShell::Booting() {
  return player_.boot_state().booting;
}

bool ScreenShell::Booted() {
  return player_.boot_state().booted;
}

bool ScreenShell::PageNotReady() {
  return player_.boot_state().page_not_ready;
}

bool ScreenShell::DesignMode() {
  return player_.project().design_mode();
}

void ScreenShell::EvalStatements(const std::string& text) {
  player_.script_host().EvalStatements(text);
}

void ScreenShell::SetGlobalInt(const std::string& name, int32_t value) {
  // A global that cannot be found or made is passed over.
  if (vm::TValueRec* global = vm::GlobalValueRef(player_.machine(), name))
    vm::SetInt(player_.machine(), *global, value);
}

bool ScreenShell::IsLiveObject(graphics::OwnerId owner) {
  return player_.machine().ObjectFromId(owner) != 0;
}

bool ScreenShell::SelectObject(graphics::OwnerId owner) {
  vm::Machine& machine = player_.machine();
  vm::TValueRec* select = vm::GlobalValueRef(machine, "$_tmp_cur_select");
  if (select == nullptr) return false;
  vm::SetObject(machine, *select, machine.ObjectFromId(owner));
  return true;
}

void ScreenShell::RunDrawingStep() {
  player_.frame_loop().RunDrawingStep();
}

void ScreenShell::RunFramePass() {
  bool idle_done = true;
  player_.frame_loop().Main(idle_done);
}

uint32_t ScreenShell::TimeMs() {
  return clock_.TickCount();
}

}  // namespace pelka::app
