// The frame loop drives a real root process: a small kernel compiled through the resource tree,
// an object whose method loops, and the budgets, suspensions and preemption the loop sees.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/app_console.h"
#include "app/frame_loop.h"
#include "driving_client.h"
#include "platform/file_system.h"
#include "resource/class_resource.h"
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
#include "vm/value_ops.h"

namespace pelka::app {
namespace {

using testing::DrivingClient;

class RootProcessTest : public ::testing::Test {
 protected:
  RootProcessTest() {
    host.Attach(world);
    scratch_ = std::filesystem::path(::testing::TempDir()) / "pelka_root_process" /
               ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::filesystem::remove_all(scratch_);
    std::filesystem::create_directories(scratch_);
    const std::string folder = platform::FileSystem::ToInsidePath(scratch_.string());
    world.set_base_folder(folder);
    files.WriteFile(folder + "\\Object.pelka", "native suspend;\r\n");
    files.WriteFile(
        folder + "\\Runner.pelka",
        "extends classes.lang.Object;\r\n"
        // Counts forever without yielding.
        "function spin() { while (1) { n = n + 1; } }\r\n"
        // One round per step: counts, reads the drawing flag, yields.
        "function tick() { while (1) { n = n + 1; draws = draws + $_doDraw;"
        " suspend(); } }\r\n"
        // Yields three times, then returns.
        "function few() { n = 0; while (n < 3) { n = n + 1; suspend(); } return n; }\r\n");
    world.SetRoot(resource::ReadResourceText(
        world,
        "<resourcelist name=\"kernel\"><resourcelist name=\"usrglobal\"></resourcelist>"
        "<classlist name=\"classes\"><classlist name=\"lang\">"
        "<class name=\"Object\" src=\"Object.pelka\"/><class name=\"Runner\" src=\"Runner.pelka\"/>"
        "</classlist></classlist></resourcelist>"));
    world.set_user_globals(dynamic_cast<resource::TResourceList*>(world.root()->Find("usrglobal")));
    EXPECT_TRUE(world.root()->Init());
    object_class = resource::MachineHost::ClassOf(world.root()->Find("classes.lang.Object"));
    runner_class = resource::MachineHost::ClassOf(world.root()->Find("classes.lang.Runner"));
    object_class->BindNative(
        "suspend",
        [](vm::Machine& m, vm::TValueRec*, int32_t, int32_t) { vm::Suspend(*m.CurrentProcess); },
        console);
    loop.set_check_exec(true);
  }
  ~RootProcessTest() override {
    if (machine.RootProcess) vm::DestroyProcess(*machine.RootProcess);
    machine.RootProcess = nullptr;
    vm::Release(machine, runner);
    world.SetRoot(nullptr);
    std::filesystem::remove_all(scratch_);
  }

  // Makes a process running `method` on a new Runner the root process.
  void StartRoot(const std::string& method) {
    runner = vm::TValueRec{vm::kTagObject, {}, runner_class->NewInstance()};
    vm::Retain(machine, runner);
    machine.RootProcess = vm::CreateProcess(machine, runner, &method);
  }
  int32_t Member(const std::string& name) {
    return vm::ToInt(*vm::MemberRef(machine, runner.payload, name));
  }
  // Calls the loop `ms` after the previous call.
  void CallAfter(double ms) {
    clock.now += ms;
    bool idle_done = true;
    loop.Main(idle_done);
  }

  resource::testing::RecordingConsole console;
  vm::Machine machine{&console};
  platform::FileSystem files;
  resource::MachineHost host{machine};
  resource::ResourceWorld world{console, &files, &host};
  vm::TRTTI* object_class = nullptr;
  vm::TRTTI* runner_class = nullptr;
  vm::TValueRec runner = vm::NullValue();

  testing::TestClock clock;
  testing::TestWindow window;
  platform::RecordedMessageBox message_box;
  AppConsole app_console{message_box};
  services::TTimeAnalyzer profiler{clock};
  DrivingClient client{machine};
  FrameLoop loop{clock, window, profiler, app_console, client};

 private:
  std::filesystem::path scratch_;
};

TEST_F(RootProcessTest, EndlessLoopUsesEachStepsBudgetAndIsPreempted) {
  ASSERT_TRUE(runner_class && runner_class->compiled());
  StartRoot("spin");
  CallAfter(17 * 3);
  EXPECT_EQ(loop.last_steps(), 3);
  EXPECT_TRUE(loop.preempted());
  EXPECT_EQ(loop.preemption_label(), "Preempted");
  const int32_t after_three = Member("n");
  EXPECT_GT(after_three, 0);
  // Every step runs the same instruction count, so the count grows by the same amount per step.
  CallAfter(17);
  EXPECT_EQ(loop.last_steps(), 1);
  const int32_t per_step = Member("n") - after_three;
  EXPECT_GT(per_step, 0);
  EXPECT_NEAR(after_three, 3 * per_step, 1);
  EXPECT_FALSE(machine.RootProcess->halted);
}

TEST_F(RootProcessTest, SuspendingLoopAdvancesOneRoundPerStep) {
  StartRoot("tick");
  CallAfter(17 * 4);
  EXPECT_EQ(loop.last_steps(), 4);
  EXPECT_EQ(Member("n"), 4);
  // Only the last step of the call draws.
  EXPECT_EQ(Member("draws"), 1);
  EXPECT_EQ(client.draws, 1);
  EXPECT_FALSE(loop.preempted());
  EXPECT_EQ(loop.preemption_label(), "not Preempted");

  // A long pause runs at most 7 steps; the time beyond them is dropped.
  CallAfter(1000);
  EXPECT_EQ(loop.last_steps(), 7);
  EXPECT_EQ(Member("n"), 11);
  EXPECT_EQ(Member("draws"), 2);
}

TEST_F(RootProcessTest, RootThatReturnsLeavesTheLoopIdle) {
  StartRoot("few");
  CallAfter(17 * 5);
  EXPECT_EQ(Member("n"), 3);
  EXPECT_TRUE(machine.RootProcess->halted);
  EXPECT_FALSE(client.HasRootProcess());
  const int draws = client.draws;
  CallAfter(17 * 2);
  EXPECT_EQ(client.draws, draws);
  EXPECT_TRUE(console.Alerts().empty());
}

}  // namespace
}  // namespace pelka::app
