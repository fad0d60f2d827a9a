/*
 * Builds and tears down one game world. The constructor wires the machine, the host, the tree, the
 * project and the pages in member order, then ties the host to the tree and makes the storage
 * view. Booting runs load, compile and bind in that order. Destruction stops the game unless
 * EndGame already has.
 */
#include "resource/game_world.h"

#include "resource/generator_natives.h"
#include "resource/resource.h"
#include "resource/storage_binding.h"

namespace pelka::resource {

GameWorld::GameWorld(platform::Console& console, platform::FileSystem& files,
                     platform::Clock& clock, PageShell& shell, platform::Profiler* profiler)
    : machine_(&console),
      host_(machine_),
      world_(console, &files, &host_, profiler),
      project_(world_, clock),
      pages_(world_, host_, project_, cookies_, shell) {
  // The host is built before the tree, so it can only be tied to the tree here, once the tree
  // exists.
  host_.Attach(world_);
  storage_ = MakeStorageHost(world_);
}

GameWorld::GameWorld(platform::Console& console, platform::FileSystem& files)
    : GameWorld(console, files, still_clock_, no_shell_) {}

GameWorld::~GameWorld() {
  // ended_ keeps the game from being stopped a second time after EndGame.
  if (!ended_) pages_.stopGame();
}

void GameWorld::EndGame() {
  pages_.stopGame();
  ended_ = true;
}

void GameWorld::LoadKernel(const std::string& program_dir) {
  world_.set_base_folder(program_dir);
  kernel_ = LoadKernelResources(world_, program_dir);
}

void GameWorld::CompileKernel() {
  world_.root()->Init();
}

void GameWorld::BindNatives(const PlayerNatives& player) {
  BindKernelNatives(machine_, world_, player);
  // Clears any root process the bindings left set, so no root process is set after this step.
  machine_.RootProcess = nullptr;
  BindNativeTable(world_, GenerateNatives(world_));
}

void GameWorld::BootKernel(const std::string& program_dir, const PlayerNatives& player) {
  LoadKernel(program_dir);
  CompileKernel();
  BindNatives(player);
}

}  // namespace pelka::resource
