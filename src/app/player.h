#pragma once
// The player: the process-wide state of one run and its main loop. It owns the console, the
// profiler, the splash, the boot state and the frame loop, and reaches the platform only through
// the back end's seams.
#include <cstdint>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/console.h"
#include "app/frame_loop.h"
#include "app/root_driver.h"
#include "app/screen_shell.h"
#include "app/splash.h"
#include "platform/backend.h"
#include "platform/file_system.h"
#include "platform/pixels.h"
#include "resource/kernel_resources.h"
#include "resource/machine_host.h"
#include "resource/page_shell.h"
#include "resource/pages.h"
#include "resource/pattern_book.h"
#include "resource/project_manager.h"
#include "resource/resource_world.h"
#include "services/joystick.h"
#include "services/key_counters.h"
#include "services/ranking.h"
#include "services/time_analyzer.h"
#include "storage/cookies.h"
#include "storage/storage_host.h"
#include "vm/machine.h"

namespace pelka::app {

// Exit statuses of the program.
constexpr int kExitNormal = 0;
constexpr int kExitBootFailed = 1;
constexpr int kExitBadCommandLine = 2;

// The boot's process-wide state. Folders are inside (Windows-style) paths.
struct BootState {
  bool booting = false;
  bool booted = false;
  bool page_not_ready = false;
  // The boot raised an error: the system never runs a game in this process.
  bool failed = false;
  std::string program_dir;
  std::string page_to_open;
  // The game's project folder: <system folder>\Usr or the folder given on the command line.
  std::string usr_dir;
  // The kernel's fingerprint, and the files it was computed from (the debugger's code list).
  uint32_t kernel_id = 0;
  std::vector<std::string> kernel_files;
};

class Player : public FrameClient, public resource::PageShell {
 public:
  static constexpr double kVersion = 1.08;

  // Folders are inside paths: the system folder, and the game folder that stands in for its Usr
  // (empty: <system folder>\Usr).
  Player(platform::Backend& backend, AppConsole& console, const Options& options,
         std::string program_dir, std::string usr_dir = {});
  // Stops the game first: its processes hold objects of the tree's classes.
  ~Player() override;

  // Runs until the window closes, the game ends the program or the frame limit is reached.
  int Run();
  // The frame drawn last (empty before the boot prepared the screen).
  platform::PixelView LastFrame() const { return screen_shell_.screen().LastFrame(); }

  const BootState& boot_state() const { return boot_; }
  // The folder against which relative resource paths resolve (the page's, during the boot the
  // system folder).
  const std::string& page_dir() const { return world_.base_folder(); }
  resource::ResourceWorld& world() { return world_; }
  vm::Machine& machine() { return machine_; }
  const resource::KernelResources& kernel() const { return kernel_; }
  FrameLoop& frame_loop() { return frame_loop_; }
  Splash& splash() { return splash_; }
  platform::Backend& backend() { return backend_; }
  resource::MachineHost& script_host() { return script_host_; }
  resource::PatternBook& patterns() { return patterns_; }
  ScreenShell& screen_shell() { return screen_shell_; }
  services::TTimeAnalyzer& profiler() { return profiler_; }

  // FrameClient: what the frame loop drives.
  bool HasRootProcess() override { return root_driver_.HasRootProcess(); }
  void SetDoDraw(bool draw) override { root_driver_.SetDoDraw(draw); }
  void ClearDisplayList() override { screen_shell_.screen().display_list().ClearAll(); }
  bool RunRootProcess(int budget) override { return root_driver_.RunRootProcess(budget); }
  void FeedMusic() override {}
  void DrawScreen() override;
  void ServePageSwitch() override { project_.processRequest(); }
  int HostBlocks() override { return 0; }
  int ProcessStacks() override { return static_cast<int>(machine_.counters().live_stacks); }
  int ArrayCells() override { return static_cast<int>(machine_.counters().live_cells); }
  void ShowSplashAgain() override { splash_.ShowAgain(); }

  // resource::PageShell: what pages ask of the player. The sound, the sequencer timer and the
  // debugger are not there yet.
  void SetBusy(bool busy) override;
  void SetPageNotReady(bool not_ready) override { boot_.page_not_ready = not_ready; }
  void StopSound() override {}
  void RebuildPatterns() override { patterns_.RebuildForPage(); }
  // The screen's design mode is whether resizes keep the screen-size globals up to date.
  void SetScreenDesignMode(bool design) override {
    screen_shell_.screen().set_track_screen_size(design);
  }
  void StartSequencerTimer() override {}
  void PageStarted() override { frame_loop_.set_error_stop(false); }
  void RefreshDebugger() override {}
  // Ends the run after the current pass of the main loop, as closing the window does.
  void CloseMainWindow() override { quit_ = true; }

  storage::Cookies& cookies() { return cookies_; }
  resource::TPrjManager& project() { return project_; }
  resource::TPages& pages() { return pages_; }

 private:
  void PumpEvents();
  void HandleEvent(const platform::Event& event);
  // Resize, mouse and the pause key.
  void HandleWindowEvent(const platform::Event& event);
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
  // The script machine and its side of the resource tree; the tree goes first.
  vm::Machine machine_;
  resource::MachineHost script_host_;
  // The storage natives' view of the world; it outlives the world, whose destruction may still
  // run scripts.
  storage::StorageHost storage_host_;
  resource::ResourceWorld world_;
  resource::KernelResources kernel_;
  storage::Cookies cookies_;
  resource::TPrjManager project_;
  resource::TPages pages_;
  RootDriver root_driver_{machine_};
  // Keys and joystick keep their counters and calibration for the whole run, across pages.
  services::TKeyCounters key_counters_{backend_.keys()};
  services::TJoyStick joystick_{backend_.joystick()};
  // The ranking's parameters and rate limit last for the whole run; its signature covers the
  // open project and the kernel.
  services::TRanking ranking_{backend_.clock(), backend_.launcher(), console_,
                              services::RankingIdentity{[this] { return project_.fingerprint(); },
                                                        [this] { return boot_.kernel_id; }}};
  resource::PatternBook patterns_;
  ScreenShell screen_shell_{*this};
  bool quit_ = false;
  // The splash is over and the frame loop was switched on: passes count from here.
  bool started_ = false;
  long running_passes_ = 0;
  double running_since_ms_ = 0;
};

}  // namespace pelka::app
