// The frame loop drives a real root process: a small kernel compiled through the resource tree,
// an object whose method loops, and the budgets, suspensions and preemption the loop sees.
#include <gtest/gtest.h>

#include <string>

#include "root_process_world.h"
#include "vm/process.h"
#include "vm/value_ops.h"

namespace pelka::app {
namespace {

class RootProcessTest : public ::testing::Test, public testing::RootProcessWorld {
 protected:
  RootProcessTest()
      : RootProcessWorld(
            "pelka_root_process",
            {{"Object", "native suspend;\r\n"},
             {"Runner",
              "extends classes.lang.Object;\r\n"
              // Counts forever without yielding.
              "function spin() { while (1) { n = n + 1; } }\r\n"
              // One round per step: counts, reads the drawing flag, yields.
              "function tick() { while (1) { n = n + 1; draws = draws + $_doDraw;"
              " suspend(); } }\r\n"
              // Yields three times, then returns.
              "function few() { n = 0; while (n < 3) { n = n + 1; suspend(); } return n; }\r\n"}}) {
    Class("Object")->BindNative(
        "suspend",
        [](vm::Machine& m, vm::TValueRec*, int32_t, int32_t) { vm::Suspend(*m.CurrentProcess); },
        console);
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
