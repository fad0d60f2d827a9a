#include "app/player.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "platform/cp932.h"
#include "resource/file_fingerprint.h"
#include "services/profile_report.h"

namespace pelka::app {

Player::Player(platform::Backend& backend, AppConsole& console, const Options& options,
               std::string program_dir, std::string usr_dir)
    : backend_(backend),
      console_(console),
      options_(options),
      profiler_(backend.clock()),
      splash_(backend.clock(), backend.window()),
      frame_loop_(backend.clock(), backend.window(), profiler_, console, running_game_),
      patterns_(game_.world(), files_, program_dir + "\\Kernel\\images\\404.bmp") {
  boot_.program_dir = std::move(program_dir);
  boot_.usr_dir = std::move(usr_dir);
  console_.SetWriteHook([this] { OnConsoleWrite(); });
  console_.SetLocator([&locator = source_locator_](const platform::SourcePosition& at) {
    return locator.Describe(at);
  });
  if (options_.watch) {
    files_.set_write_observer(
        [&watch = watch_](const std::string& real) { watch.WrittenByGame(real); });
  }
  if (options_.mute) sound_.system().SetSoundEnabled(false);
  game_.machine().set_stop_hook(&debugger_stop_);
  debugger_.set_pages(&game_.pages());
  // Until the game starts, the profiler measures the boot.
  profiler_.ResetSections();
  menu_.Install();
  if (backend_.tool_ui().Available()) debugger_stop_.set_wait(window_stop_);
}

Player::~Player() {
  // What the console writes from here on (faults of objects released as the world goes) must not
  // call back into a player whose members are being destroyed.
  console_.SetWriteHook(nullptr);
  console_.SetLocator(nullptr);
  // The game stops while the page host and the screen it reaches still exist.
  game_.EndGame();
  // Scripts that the world's end still runs outlive the debugger.
  game_.machine().set_stop_hook(nullptr);
}

int Player::Run() {
  splash_.Show();
  while (!quit_) {
    PumpEvents();
    if (quit_) break;
    // Without a display nobody would read the boot's error and close the window.
    if (boot_.failed && !backend_.HasDisplay()) break;
    CheckStartPage();
    // Nor would anybody fix the start page, unless the player waits for an edit.
    if (start_page_failed_ && !backend_.HasDisplay() && !options_.watch) break;
    if (splash_.TimerDue()) TickSplash();
    sound_.OnClock(backend_.clock().NowMs());
    // The profiler measures the game from its start. It starts over here, between passes, where
    // no section is open: the splash may also end inside a console write of some section.
    if (started_ && !profiling_game_) {
      profiler_.ResetSections();
      profiling_game_ = true;
    }
    // Passes count from the end of the splash on, paused (F3) or not, so that a scripted run
    // can resume from a pause and always ends.
    if (started_ && FrameLimitReached()) break;
    if (started_) {
      // Scripted input of this frame arrives before its pass runs.
      backend_.BeginFramePass(running_passes_);
      PumpEvents();
      if (quit_) break;
    }

    bool idle_done = true;
    const long steps_before = frame_loop_.steps_run();
    console_.BeginGrouping();
    try {
      frame_loop_.Main(idle_done);
    } catch (const std::exception& error) {
      frame_loop_.HandleApplicationError(error);
    }
    console_.EndGrouping();
    if (frame_loop_.steps_run() != steps_before) backend_.keys().ForgetPresses();
    if (started_) ++running_passes_;
    if (options_.watch) PollWatch();
    backend_.tool_ui().DrawToolWindows();
    backend_.EndMainLoopPass();

    // Rather than poll the clock in a busy loop, wait for an event or for the next step to fall
    // due.
    if (backend_.HasRealTimeClock()) {
      double wait = idle_done ? 10.0 : frame_loop_.MsUntilNextStep();
      if (wait >= 1) backend_.events().Wait(static_cast<uint32_t>(std::ceil(wait)));
    }
  }
  // The main window closed, by its user or by the game: the MIDI player ends with it. A run cut
  // off at its frame limit tells it nothing; the MIDI player ends when the player process does.
  if (quit_) sound_.system().ShutdownSound();
  if (boot_.failed) return kExitBootFailed;
  return start_page_failed_ && !boot_.page_started ? kExitStartPageFailed : kExitNormal;
}

void Player::CheckStartPage() {
  if (start_page_checked_ || !boot_.booted) return;
  start_page_checked_ = true;
  start_page_failed_ = !boot_.page_started;
  WatchGameFiles();
}

void Player::WatchGameFiles() {
  watched_page_ = game_.pages().page_path();
  watch_.Watch(GameFiles());
}

std::vector<std::string> Player::GameFiles() {
  std::vector<std::string> files;
  const std::string& project_file = game_.project().project_file();
  const std::string& page = game_.pages().page_path();
  if (!project_file.empty()) files.push_back(project_file);
  if (!page.empty()) files.push_back(page);
  if (resource::TResource* root = game_.world().root()) {
    for (const char* subtree : {"project", "usr"}) {
      resource::TResource* top = root->FindChild(subtree);
      if (!top) continue;
      for (std::string& file : resource::CollectSourceFiles(*top))
        files.push_back(std::move(file));
    }
  }
  return files;
}

void Player::ReloadPage() {
  resource::TPages& pages = game_.pages();
  if (!boot_.booted || boot_.failed || pages.page_path().empty()) return;
  if (frame_loop_.debugger_stopped()) return;
  std::string line = "Reloading " + pages.page_path();
  const std::vector<std::string> kept = pages.GlobalsKeptOnReload();
  for (size_t i = 0; i < kept.size(); ++i)
    line += (i == 0 ? ", keeping " : ", ") + kept[i];
  console_.Write(line);
  source_locator_.Forget();
  pages.reloadPage();
  WatchGameFiles();
}

void Player::PollWatch() {
  // Real time, not the game's clock: a headless run's clock races ahead of an author's editor.
  const double now =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch())
          .count();
  if (now < next_watch_poll_ms_) return;
  next_watch_poll_ms_ = now + kWatchIntervalMs;
  if (!start_page_checked_) return;
  // The game opened another page: its files are the ones to watch now.
  if (game_.pages().page_path() != watched_page_) WatchGameFiles();
  if (watch_.Changed()) ReloadPage();
}

std::string Player::ProfileReport() {
  return platform::Cp932ToUtf8(services::ProfileReport(profiler_));
}

bool Player::FrameLimitReached() {
  if (options_.frames < 0) return false;
  if (!backend_.HasRealTimeClock()) return running_passes_ >= options_.frames;
  return backend_.clock().NowMs() - running_since_ms_ >=
         static_cast<double>(options_.frames) * FrameLoop::kStepMs;
}

void Player::TickSplash() {
  if (splash_.TimerTick(boot_.booted)) {
    started_ = true;
    frame_loop_.set_check_exec(true);
    running_since_ms_ = backend_.clock().NowMs();
  }
}

void Player::PumpEvents() {
  platform::Event event;
  while (backend_.events().Poll(event))
    HandleEvent(event);
}

bool Player::PumpWhileStopped() {
  PumpEvents();
  if (quit_) return false;
  sound_.OnClock(backend_.clock().NowMs());
  backend_.tool_ui().DrawToolWindows();
  backend_.events().Wait(kStopPumpMs);
  return !quit_;
}

void Player::HandleEvent(const platform::Event& event) {
  switch (event.kind) {
    case platform::EventKind::kPaint:
      try {
        OnPaint();
      } catch (const std::exception& error) {
        boot_.failed = true;
        frame_loop_.HandleApplicationError(error);
      }
      break;
    case platform::EventKind::kClose:
      screen_shell_.set_closing(true);
      quit_ = true;
      break;
    default:
      // Whatever the window's handlers raise reaches the application-wide handler.
      try {
        HandleWindowEvent(event);
      } catch (const std::exception& error) {
        frame_loop_.HandleApplicationError(error);
      }
      break;
  }
}

void Player::HandleWindowEvent(const platform::Event& event) {
  switch (event.kind) {
    case platform::EventKind::kResize:
      screen_shell_.screen().SetClientSize(event.width, event.height);
      screen_shell_.OnResize(true);
      break;
    case platform::EventKind::kMouseDown:
      screen_shell_.mouse().Press(event.button, event.x, event.y);
      break;
    case platform::EventKind::kMouseMove:
      screen_shell_.mouse().Move(event.x, event.y);
      break;
    case platform::EventKind::kMouseUp:
      screen_shell_.mouse().Release(event.button, event.x, event.y);
      break;
    case platform::EventKind::kKeyDown:
      if (menu_.menu().HandleKey(event.key, event.ctrl)) break;
      if (event.key == kReloadKey) ReloadPage();
      break;
    default:
      break;
  }
}

void Player::OnConsoleWrite() {
  sound_.FeedMusic();
  if (boot_.booting) PumpEvents();
  screen_shell_.ShowBusy(false);
  if (splash_.timer_enabled()) TickSplash();
}

}  // namespace pelka::app
