// The boot: on the first paint of the main window the player prepares the screen and the
// environment, brings up the kernel and opens the start page.
#include <cstdio>

#include "app/messages.h"
#include "app/player.h"
#include "graphics/panel_natives.h"
#include "graphics/sprite_natives.h"
#include "resource/class_file_cache.h"
#include "resource/file_fingerprint.h"
#include "resource/project_manager_natives.h"
#include "resource/system_natives.h"
#include "services/input_natives.h"
#include "services/ranking_natives.h"
#include "sound/sound_natives.h"
#include "storage/binary_natives.h"
#include "storage/file_natives.h"
#include "storage/memory_card_natives.h"
#include "storage/resource_stream_natives.h"

namespace pelka::app {

namespace {

std::string VersionNumber() {
  char text[16];
  std::snprintf(text, sizeof text, "%.2f", Player::kVersion);
  return text;
}

}  // namespace

void Player::OnPaint() {
  if (boot_.booted || boot_.booting) {
    frame_loop_.set_draw_suppressed(false);
    screen_shell_.DrawFrame();
    return;
  }
  boot_.booting = true;
  PrepareEnvironment();
  PrepareScreen();
  StartSystem();
  const std::string caption = Caption();
  backend_.window().SetCaption(caption);
  console_.SetCaption(caption);
  screen_shell_.OnResize(false);
  // The music component's start-up opens the output once and leaves it switched off.
  sound_.system().StartUp();
}

std::string Player::Caption() {
  const resource::TPrjManager& project = game_.project();
  const std::string caption = project.getParam("title") + project.getParam("version");
  return caption.empty() ? "Pelka System" : caption;
}

void Player::PrepareEnvironment() {
  screen_shell_.screen().CreateOffscreen();
  boot_.page_to_open.clear();
  files_.set_current_folder(boot_.program_dir);
  boot_.page_not_ready = true;
  if (boot_.usr_dir.empty()) boot_.usr_dir = boot_.program_dir + "\\Usr";
  game_.cookies().LoadCookies(files_, boot_.program_dir);
  game_.project().recent_pages().loadRecentPages(game_.cookies(), files_, boot_.program_dir);
  sound_.Prepare(boot_.program_dir);
  // A game reads its own folder and the system's, and writes only its own.
  files_.Confine({boot_.usr_dir, boot_.program_dir}, {boot_.usr_dir});
}

void Player::PrepareScreen() {
  boot_.page_not_ready = true;
  sound_.StartSequencerTimer();
  screen_shell_.PrepareScreen();
}

void Player::StartSystem() {
  boot_.booting = true;
  BootKernel();
  boot_.page_to_open = game_.pages().chooseStartPage(boot_.usr_dir);
  boot_.booting = false;
  boot_.booted = true;
  OpenCommand();
}

void Player::OpenCommand() {
  if (frame_loop_.debugger_stopped()) {
    console_.Write(messages::StopDebuggerFirst(), nullptr, true);
    return;
  }
  // With no page named, a file dialog would ask for one; the player has none, which is the same
  // as cancelling it.
  const std::string page = std::move(boot_.page_to_open);
  boot_.page_to_open.clear();
  if (!page.empty()) game_.pages().openPageFile(page);
}

void Player::BootKernel() {
  console_.Write("Welcome to Pelka System Ver " + VersionNumber());
  console_.Write("The stand-alone player of the Pelka System, for Linux.");
  console_.Write("It runs games made with the Pelka System.");
  console_.Write("");
  console_.Write("Starting System..");
  console_.Write("Loading Enviroment Values");
  resource::ResourceWorld& world = game_.world();
  world.set_patterns(&patterns_);
  if (const std::string folder = resource::ClassFileCache::FolderFor(boot_.program_dir);
      options_.keep_class_files && !folder.empty()) {
    world.KeepClassFilesIn(folder);
  }
  console_.Write("Loading Kernel Resources..");
  game_.LoadKernel(boot_.program_dir);
  console_.Write("Compiling Kernel Resources..");
  // Every class compiles once its parent has; a failure ends the boot.
  game_.CompileKernel();
  console_.Write("Setting Native Interfaces..");
  storage::StorageHost& storage = game_.storage();
  game_.BindNatives(
      {.project = resource::ProjectManagerNatives(game_.project()),
       .system = resource::SystemNatives(page_host_),
       .sprite = graphics::SpriteNatives(screen_shell_, screen_shell_.sprite_state(), console_),
       .window = graphics::WindowNatives(screen_shell_),
       .keys = services::KeyNatives(key_counters_),
       .joystick = services::JoyStickNatives(joystick_),
       .panel = graphics::PanelNatives(screen_shell_, screen_shell_.sprite_state()),
       .binary = storage::BinaryNatives(),
       .resource_streams = storage::ResourceStreamNatives(storage),
       .memory_card = storage::MemoryCardNatives(storage),
       .files = storage::FileNatives(storage),
       .ranking = services::RankingNatives(ranking_),
       .sound = sound::SoundNatives(sound_.system())});
  // The kernel's own patterns were cut while it compiled; a page's come after them.
  patterns_.RememberKernelPatterns();
  patterns_.RebuildPatterns();
  // The fingerprint of the kernel alone: nothing else is in the tree yet.
  boot_.kernel_id = resource::SubtreeFingerprint(world, *world.root(), &boot_.kernel_files);
  console_.Write("Ready");
}

}  // namespace pelka::app
