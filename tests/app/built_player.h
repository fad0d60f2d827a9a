#pragma once
// A headless player on the system folder assembled in the build folder, on its own game or on
// one given, and lookups of the kernel's classes and natives once it has booted.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/player.h"
#include "platform/file_system.h"
#include "platform/headless/headless_backend.h"
#include "resource/machine_host.h"
#include "vm/function.h"
#include "vm/rtti.h"

namespace pelka::app::testing {

class BuiltPlayerTest : public ::testing::Test {
 protected:
  // The player runs `frames` passes of the game after the splash (-1: until the game ends), on
  // the game in `game_dir` (an inside path) or, without one, on the system folder's Usr.
  void MakePlayer(long frames, const std::string& game_dir = {}) {
    Options options;
    options.headless = true;
    options.frames = frames;
    player = std::make_unique<Player>(
        backend, console, options, platform::FileSystem::ToInsidePath(PELKA_BINARY_DIR), game_dir);
  }
  vm::TRTTI* Class(const std::string& name) {
    return resource::MachineHost::ClassOf(player->game().world().root()->Find(name));
  }
  // The class's native method of that name, none when there is no such native.
  vm::TNativeFunction* Native(const std::string& class_name, const std::string& name) {
    vm::TRTTI* type = Class(class_name);
    vm::TFunction* function = type ? type->FindMethod(name) : nullptr;
    return function && function->is_native() ? static_cast<vm::TNativeFunction*>(function)
                                             : nullptr;
  }

  platform::HeadlessBackend backend;
  AppConsole console{backend.message_box()};
  std::unique_ptr<Player> player;
};

}  // namespace pelka::app::testing
