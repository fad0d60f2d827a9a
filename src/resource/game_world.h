#pragma once
// One game's world, wired the one way that the player, `pelka --check`, the benchmarks and the
// tests all use: the script machine and its host, the storage natives' view of the tree, the
// resource tree itself, the kernel's resources, the cookies, the project and the pages. The boot's
// steps that bring up the kernel are the world's too.
#include <string>

#include "platform/clock.h"
#include "platform/console.h"
#include "platform/file_system.h"
#include "platform/profiler.h"
#include "resource/kernel_natives.h"
#include "resource/kernel_resources.h"
#include "resource/machine_host.h"
#include "resource/page_shell.h"
#include "resource/pages.h"
#include "resource/project_manager.h"
#include "resource/resource_world.h"
#include "storage/cookies.h"
#include "storage/storage_host.h"
#include "vm/machine.h"

namespace pelka::resource {

// What the pages ask of a player when none is around them (a check, a benchmark, a test): nothing
// is done.
class NoPageShell : public PageShell {
 public:
  void SetBusy(bool) override {}
  void SetPageNotReady(bool) override {}
  void ClearDisplayList() override {}
  void StopSound() override {}
  void RebuildPatterns() override {}
  void SetScreenDesignMode(bool) override {}
  void StartSequencerTimer() override {}
  void PageStarted() override {}
  void RefreshDebugger() override {}
  void CloseMainWindow() override {}
};

// Time that stands still, for a world that nothing waits in or times.
class StillClock : public platform::Clock {
 public:
  double NowMs() override { return 0; }
  uint32_t TickCount() override { return 0; }
  void Sleep(uint32_t) override {}
};

class GameWorld {
 public:
  // The console, the files, the project's clock, the pages' shell and the profiler (none: nothing
  // is measured) outlive the world; the shell is not asked anything while the world is made.
  GameWorld(platform::Console& console, platform::FileSystem& files, platform::Clock& clock,
            PageShell& shell, platform::Profiler* profiler = nullptr);
  // A world with no player around it: the project's clock stands still and what the pages ask of
  // the player is not done.
  GameWorld(platform::Console& console, platform::FileSystem& files);
  // Stops the game, unless EndGame did: its processes hold objects of the tree's classes.
  ~GameWorld();
  GameWorld(const GameWorld&) = delete;
  GameWorld& operator=(const GameWorld&) = delete;

  // The boot's steps, in order. "Loading Kernel Resources..": the kernel resource file of the
  // system folder `program_dir` becomes the root of the tree, and that folder the one relative
  // paths resolve against (see LoadKernelResources).
  void LoadKernel(const std::string& program_dir);
  // "Compiling Kernel Resources..": every class compiles once its parent has; a failure raises.
  void CompileKernel();
  // "Setting Native Interfaces..": the kernel's natives, with those that reach the player's own
  // objects (none: those classes keep their natives unbound), then Boot's generate on its own.
  // No root process runs yet.
  void BindNatives(const PlayerNatives& player = {});
  // The three steps at once, for a world that says nothing between them.
  void BootKernel(const std::string& program_dir, const PlayerNatives& player = {});
  // Stops the game for good: the root process, the sprites and the sound (through the shell),
  // then the garbage. An owner whose shell goes before the world calls it while the shell still
  // exists; the world's end then asks the shell nothing.
  void EndGame();

  vm::Machine& machine() { return machine_; }
  MachineHost& host() { return host_; }
  storage::StorageHost& storage() { return storage_; }
  ResourceWorld& world() { return world_; }
  const ResourceWorld& world() const { return world_; }
  const KernelResources& kernel() const { return kernel_; }
  storage::Cookies& cookies() { return cookies_; }
  TPrjManager& project() { return project_; }
  const TPrjManager& project() const { return project_; }
  TPages& pages() { return pages_; }

 private:
  // Used by the world without a player only.
  StillClock still_clock_;
  NoPageShell no_shell_;
  // The machine and its side of the tree; the tree goes first.
  vm::Machine machine_;
  MachineHost host_;
  // The storage natives' view of the tree; it outlives the tree, whose destruction may still run
  // scripts.
  storage::StorageHost storage_;
  ResourceWorld world_;
  KernelResources kernel_;
  storage::Cookies cookies_;
  TPrjManager project_;
  TPages pages_;
  bool ended_ = false;
};

}  // namespace pelka::resource
