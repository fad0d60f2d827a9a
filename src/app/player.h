#pragma once
// The player: the process-wide state of one run and its main loop. It owns the console, the
// profiler, the splash, the boot state and the frame loop, and reaches the platform only through
// the back end's seams. The frame loop and the pages reach the player through adapters of their
// own.
#include <string>

#include "app/app_console.h"
#include "app/boot_state.h"
#include "app/command_line.h"
#include "app/debugger.h"
#include "app/debugger_stop.h"
#include "app/exit_status.h"
#include "app/frame_loop.h"
#include "app/game_file_watch.h"
#include "app/game_sound.h"
#include "app/logged_stop.h"
#include "app/page_host.h"
#include "app/player_menu.h"
#include "app/running_game.h"
#include "app/screen_shell.h"
#include "app/source_locator.h"
#include "app/splash.h"
#include "app/window_stop.h"
#include "platform/backend.h"
#include "platform/file_system.h"
#include "platform/pixels.h"
#include "resource/game_world.h"
#include "resource/pattern_book.h"
#include "services/joystick.h"
#include "services/key_counters.h"
#include "services/ranking.h"
#include "services/time_analyzer.h"

namespace pelka::app {

class Player {
 public:
  static constexpr double kVersion = 1.08;
  // The key that reloads the running page.
  static constexpr int kReloadKey = 0x74;  // F5
  // How often --watch looks at the game's files, in milliseconds of real time.
  static constexpr int kWatchIntervalMs = 300;
  // How long a debugger stop waits for events between drawings of the windows.
  static constexpr uint32_t kStopPumpMs = 10;

  // Folders are inside paths: the system folder, and the game folder that stands in for its Usr
  // (empty: <system folder>\Usr).
  Player(platform::Backend& backend, AppConsole& console, const Options& options,
         std::string program_dir, std::string usr_dir = {});
  // Stops the game first: its processes hold objects of the tree's classes.
  ~Player();

  // Runs until the window closes, the game ends the program or the frame limit is reached.
  int Run();
  // The frame drawn last (empty before the boot prepared the screen).
  platform::PixelView LastFrame() const { return screen_shell_.screen().LastFrame(); }
  // The section profiler's results table as UTF-8 text. It ends the whole measurement, which
  // runs from the start of the game (from the player's construction while the game has not
  // started), so it is asked for once, when the run is over.
  std::string ProfileReport();

  const BootState& boot_state() const { return boot_; }
  // The folder against which relative resource paths resolve (the page's, during the boot the
  // system folder).
  const std::string& page_dir() const { return game_.world().base_folder(); }
  // The machine, the resource tree, the kernel, the project and the pages of the game.
  resource::GameWorld& game() { return game_; }
  FrameLoop& frame_loop() { return frame_loop_; }
  resource::PatternBook& patterns() { return patterns_; }
  ScreenShell& screen_shell() { return screen_shell_; }
  // What the pages, and System's natives, ask of the player.
  PageHost& page_host() { return page_host_; }
  sound::SoundSystem& sound() { return sound_.system(); }
  TFormDebug& debugger() { return debugger_; }
  PlayerMenu& menu() { return menu_; }

 private:
  void PumpEvents();
  // One round of the debugger window's stop: events, the windows drawn, a short wait. False once
  // the main window is closing.
  bool PumpWhileStopped();
  void HandleEvent(const platform::Event& event);
  // Resize, mouse, the menu's shortcut keys and the reload key.
  void HandleWindowEvent(const platform::Event& event);
  // Runs the page again as the game entered it (see TPages::reloadPage) and says which globals
  // it kept.
  void ReloadPage();
  // With --watch, reloads the page when an author changed one of the game's files.
  void PollWatch();
  // The files of the running game: the project file, the page and what their resources name.
  std::vector<std::string> GameFiles();
  void WatchGameFiles();
  // Once the boot is over: whether the start page started.
  void CheckStartPage();
  void OnConsoleWrite();
  void TickSplash();
  bool FrameLimitReached();

  // The boot, run on the first paint of the main window.
  void OnPaint();
  void PrepareEnvironment();
  void PrepareScreen();
  void StartSystem();
  void BootKernel();
  // The splash window's open command, used to open the start page.
  void OpenCommand();
  // The project's title followed by its version, or the system's name.
  std::string Caption();

  platform::Backend& backend_;
  AppConsole& console_;
  Options options_;
  services::TTimeAnalyzer profiler_;
  Splash splash_;
  FrameLoop frame_loop_;
  BootState boot_;
  platform::FileSystem files_;
  SourceLocator source_locator_{files_};
  GameFileWatch watch_{files_};
  std::string watched_page_;
  double next_watch_poll_ms_ = 0;
  GameSound sound_{backend_.audio(), backend_.midi(), files_, console_};
  // The script machine, the resource tree, the kernel, the project and the pages. The pages ask
  // the player through the page host, made below.
  resource::GameWorld game_{console_, files_, backend_.clock(), page_host_, &profiler_};
  // Keys and joystick keep their counters and calibration for the whole run, across pages.
  services::TKeyCounters key_counters_{backend_.keys()};
  services::TJoyStick joystick_{backend_.joystick()};
  // The ranking's parameters and rate limit last for the whole run; its signature covers the
  // open project and the kernel.
  services::TRanking ranking_{
      backend_.clock(), backend_.launcher(), console_,
      services::RankingIdentity{[&project = game_.project()] { return project.fingerprint(); },
                                [&boot = boot_] { return boot.kernel_id; }}};
  resource::PatternBook patterns_;
  ScreenShell screen_shell_{{.window = backend_.window(),
                             .clock = backend_.clock(),
                             .profiler = profiler_,
                             .boot = boot_,
                             .project = game_.project(),
                             .scripts = game_.host(),
                             .patterns = patterns_,
                             .frame_loop = frame_loop_}};
  // The debugger, with no window yet: every stop is logged and the run goes on.
  TFormDebug debugger_{game_.machine(), game_.host(),  game_.world(),
                       frame_loop_,     running_game_, source_locator_};
  LoggedStop logged_stop_{console_};
  DebuggerStop debugger_stop_{debugger_, logged_stop_};
  bool quit_ = false;
  PageHost page_host_{screen_shell_, boot_, patterns_, frame_loop_, sound_, debugger_, quit_};
  RunningGame running_game_{game_.machine(), screen_shell_, game_.pages(), splash_, sound_};
  // The splash is over and the frame loop was switched on: passes count from here.
  bool started_ = false;
  // The profiler started over when the game started.
  bool profiling_game_ = false;
  bool start_page_checked_ = false;
  // The start page could not be loaded or compiled, and no page has started since.
  bool start_page_failed_ = false;
  long running_passes_ = 0;
  double running_since_ms_ = 0;
  PlayerMenu menu_{{backend_, files_, boot_, game_.project(), screen_shell_, sound_.system(),
                    debugger_, source_locator_, profiler_, quit_}};
  // With tool windows, a stop waits in the debugger window.
  WindowStop window_stop_{menu_.debugger_view(), [this] { return PumpWhileStopped(); }};
};

}  // namespace pelka::app
