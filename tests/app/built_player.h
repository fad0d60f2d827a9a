#pragma once
// A headless player on the system folder assembled in the build folder, and lookups of the
// kernel's classes and natives once it has booted.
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
  // The player runs `frames` passes of the game after the splash.
  void MakePlayer(long frames) {
    Options options;
    options.headless = true;
    options.frames = frames;
    player = std::make_unique<Player>(backend, console, options,
                                      platform::FileSystem::ToInsidePath(PELKA_BINARY_DIR));
  }
  vm::TRTTI* Class(const std::string& name) {
    return resource::MachineHost::ClassOf(player->world().root()->Find(name));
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
