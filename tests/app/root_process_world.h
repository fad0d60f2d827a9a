#pragma once
// The world of tests that run a real root process: a small kernel of script classes compiled
// through the resource tree of a game world (the player's, without the player) from a scratch
// folder, an object of its Runner class whose method becomes the root process, and a frame loop
// driving it.
#include <gtest/gtest.h>

#include <exception>
#include <filesystem>
#include <string>
#include <vector>

#include "app/app_console.h"
#include "app/frame_loop.h"
#include "driving_client.h"
#include "platform/file_system.h"
#include "resource/game_world.h"
#include "resource/machine_host.h"
#include "resource/recording_console.h"
#include "resource/resource_kinds.h"
#include "resource/resource_list.h"
#include "resource/resource_world.h"
#include "services/time_analyzer.h"
#include "test_clock.h"
#include "vm/process.h"
#include "vm/refcount.h"
#include "vm/rtti.h"

namespace pelka::app::testing {

// A class of the kernel, classes.lang.<name>, and its source text.
struct KernelClass {
  std::string name;
  std::string source;
};

class RootProcessWorld {
 protected:
  // Writes the classes' sources into a scratch folder of this test's own under `area` and
  // compiles them; the kernel must have a class Runner.
  RootProcessWorld(const std::string& area, const std::vector<KernelClass>& classes) {
    scratch_ = std::filesystem::path(::testing::TempDir()) / area /
               ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::filesystem::remove_all(scratch_);
    std::filesystem::create_directories(scratch_);
    folder = platform::FileSystem::ToInsidePath(scratch_.string());
    world.set_base_folder(folder);
    std::string tags;
    for (const KernelClass& type : classes) {
      files.WriteFile(folder + "\\" + type.name + ".pelka", type.source);
      tags += "<class name=\"" + type.name + "\" src=\"" + type.name + ".pelka\"/>";
    }
    world.SetRoot(resource::ReadResourceText(
        world,
        "<resourcelist name=\"kernel\"><resourcelist name=\"usrglobal\"></resourcelist>"
        "<classlist name=\"classes\"><classlist name=\"lang\">" +
            tags + "</classlist></classlist></resourcelist>"));
    world.set_user_globals(dynamic_cast<resource::TResourceList*>(world.root()->Find("usrglobal")));
    try {
      EXPECT_TRUE(world.root()->Init());
    } catch (const std::exception& error) {
      ADD_FAILURE() << error.what() << ::testing::PrintToString(ConsoleLines());
    }
    runner_class = Class("Runner");
    loop.set_check_exec(true);
  }
  ~RootProcessWorld() {
    if (machine.RootProcess) vm::DestroyProcess(*machine.RootProcess);
    machine.RootProcess = nullptr;
    vm::Release(machine, runner);
    world.SetRoot(nullptr);
    std::filesystem::remove_all(scratch_);
  }
  RootProcessWorld(const RootProcessWorld&) = delete;
  RootProcessWorld& operator=(const RootProcessWorld&) = delete;

  // The compiled class classes.lang.<name>, or none.
  vm::TRTTI* Class(const std::string& name) {
    return resource::MachineHost::ClassOf(world.root()->Find("classes.lang." + name));
  }
  // Makes a process running `method` on a new Runner the root process.
  void StartRoot(const std::string& method) {
    runner = vm::TValueRec{vm::kTagObject, {}, runner_class->NewInstance()};
    vm::Retain(machine, runner);
    machine.RootProcess = vm::CreateProcess(machine, runner, &method);
  }
  // The real path of a file of the scratch folder.
  std::string SourcePath(const std::string& name) { return (scratch_ / name).string(); }
  std::vector<std::string> ConsoleLines() {
    std::vector<std::string> lines;
    for (const auto& line : console.lines)
      lines.push_back(line.text);
    return lines;
  }

  resource::testing::RecordingConsole console;
  platform::FileSystem files;
  resource::GameWorld game{console, files};
  vm::Machine& machine = game.machine();
  resource::MachineHost& host = game.host();
  resource::ResourceWorld& world = game.world();
  std::string folder;
  vm::TRTTI* runner_class = nullptr;
  vm::TValueRec runner = vm::NullValue();

  TestClock clock;
  TestWindow window;
  platform::RecordedMessageBox message_box;
  AppConsole app_console{message_box};
  services::TTimeAnalyzer profiler{clock};
  DrivingClient client{machine};
  FrameLoop loop{clock, window, profiler, app_console, client};

 private:
  std::filesystem::path scratch_;
};

}  // namespace pelka::app::testing
