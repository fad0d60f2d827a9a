/*
 * Tests FrameLoop by advancing a TestClock by hand and letting a RecordingClient log, in order,
 * each call the loop makes into the world. Each Main call turns the elapsed time into 17 ms steps,
 * runs at most seven of them with only the last drawing, and records the count in a ten-character
 * history. The tests cover step counts, idle cases, reentry, preemption labels, and how errors
 * thrown out of a frame are shown or suppressed. The fixture's console writes to a temporary log
 * that tests read back.
 */
#include "app/frame_loop.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/cp932.h"
#include "platform/error.h"
#include "platform/headless/headless_backend.h"
#include "services/time_analyzer.h"
#include "test_clock.h"

namespace pelka::app {
namespace {

using testing::TestClock;
using testing::TestWindow;

// Records what the loop asks of the world, in order.
class RecordingClient : public FrameClient {
 public:
  // When false, the loop stays idle and only serves the page switch.
  bool HasRootProcess() override { return has_root; }
  void SetDoDraw(bool draw) override { calls.push_back(draw ? "doDraw=1" : "doDraw=0"); }
  void ClearDisplayList() override { calls.push_back("clear"); }
  // The budget is recorded so tests can tell normal steps from drawing steps. during_run lets a
  // test reenter the loop from inside a run. The return value is what the loop reads as
  // preemption.
  bool RunRootProcess(int budget) override {
    calls.push_back("run " + std::to_string(budget));
    if (during_run) during_run();
    return preempt;
  }
  void FeedMusic() override { calls.push_back("music"); }
  // draw_throws lets a test throw out of the frame while it draws.
  void DrawScreen() override {
    calls.push_back("draw");
    if (draw_throws) draw_throws();
  }
  void ServePageSwitch() override { calls.push_back("page"); }
  // These fixed counts appear in the status line as "GC=3 stk=2list =41".
  int HostBlocks() override { return 3; }
  int ProcessStacks() override { return 2; }
  int ArrayCells() override { return 41; }
  void ShowSplashAgain() override { calls.push_back("splash"); }

  int Count(const std::string& call) const {
    int n = 0;
    for (const std::string& c : calls)
      n += (c == call);
    return n;
  }

  bool has_root = true;
  bool preempt = false;
  std::function<void()> during_run;
  std::function<void()> draw_throws;
  std::vector<std::string> calls;
};

class FrameLoopTest : public ::testing::Test {
 protected:
  FrameLoopTest() {
    std::string error;
    log_path = ::testing::TempDir() + "frame_loop_test.log";
    EXPECT_TRUE(console.OpenLog(log_path, error)) << error;
    // Without this tick the loop idles, as the idle test shows.
    loop.set_check_exec(true);
  }

  // Calls the loop once, `ms` after the previous call.
  bool CallAfter(double ms) {
    clock.now += ms;
    client.calls.clear();
    // Starts true; Main leaves it false once steps ran, and true in the idle cases.
    bool idle_done = true;
    loop.Main(idle_done);
    return idle_done;
  }

  std::string Log() {
    std::ifstream in(log_path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  TestClock clock;
  TestWindow window;
  platform::RecordedMessageBox message_box;
  AppConsole console{message_box};
  services::TTimeAnalyzer profiler{clock};
  RecordingClient client;
  // Declared last, so the clock, window, profiler, console and client it holds are already built.
  FrameLoop loop{clock, window, profiler, console, client};
  std::string log_path;
};

TEST_F(FrameLoopTest, StepsDueAfterElapsedTime) {
  struct Case {
    double elapsed_ms;
    int steps;
    double last_step_advance;
    char history;
  } cases[] = {
      {0, 0, 0, '0'},     {16.9, 0, 0, '0'},  {17.0, 1, 17, '1'},  {33.9, 1, 17, '1'},
      {34.0, 2, 34, '2'}, {119, 7, 119, '7'}, {1000, 7, 986, 'j'}, {170, 7, 170, ':'},
  };
  // Each case gets a fresh clock, client and loop, so no leftover time carries between cases. For
  // 1000 ms, 58 steps are due (58 × 17 = 986), seven run, and the history gets '0' + 58, which is
  // 'j'. For 170 ms, 10 steps are due and ':' is recorded.
  for (const Case& c : cases) {
    TestClock case_clock;
    RecordingClient case_client;
    FrameLoop case_loop{case_clock, window, profiler, console, case_client};
    case_loop.set_check_exec(true);
    double start = case_loop.last_step_time();
    case_clock.now += c.elapsed_ms;
    bool idle_done = true;
    case_loop.Main(idle_done);
    SCOPED_TRACE(c.elapsed_ms);
    EXPECT_FALSE(idle_done);
    EXPECT_EQ(case_loop.last_steps(), c.steps);
    EXPECT_EQ(case_client.Count("draw"), c.steps > 0 ? 1 : 0);
    // The step time moves past every due step, run or not, keeping only the remainder.
    EXPECT_DOUBLE_EQ(case_loop.last_step_time() - start, c.last_step_advance);
    EXPECT_EQ(case_loop.step_history()[0], c.history);
  }
}

TEST_F(FrameLoopTest, OnlyTheLastStepDraws) {
  CallAfter(3 * 17);
  // Each step runs with budget 123456. Only the last step sets doDraw=1 and clears the display
  // list; music, draw and page then follow once per call.
  std::vector<std::string> expected = {"doDraw=0", "run 123456", "doDraw=0",   "run 123456",
                                       "doDraw=1", "clear",      "run 123456", "music",
                                       "draw",     "page"};
  EXPECT_EQ(client.calls, expected);
  EXPECT_TRUE(loop.drawing_step());
}

TEST_F(FrameLoopTest, AfterALongPauseTheNextCallStartsAlmostFresh) {
  CallAfter(1000);
  EXPECT_EQ(loop.last_steps(), 7);
  CallAfter(3);
  // 1000 - 986 = 14 ms were carried over; 3 more make 17.
  EXPECT_EQ(loop.last_steps(), 1);
}

TEST_F(FrameLoopTest, HistoryIsARingOfTenCharacters) {
  // Eleven calls into a ring of ten: the last count, 4, overwrites the first, 1, at position 0.
  const int counts[] = {1, 2, 0, 3, 1, 1, 1, 1, 1, 1, 4};
  for (int steps : counts)
    CallAfter(steps * 17.0);
  EXPECT_EQ(loop.step_history(), "4203111111");
  EXPECT_EQ(loop.status_line(), "0:4203111111// GC=3 stk=2list =41");
}

TEST_F(FrameLoopTest, InactiveApplicationSleepsFirst) {
  window.active = false;
  clock.sleeps.clear();
  CallAfter(17);
  // Inactive, the loop sleeps 100 ms before the sleep of 0 it makes in every call.
  EXPECT_EQ(clock.sleeps, (std::vector<uint32_t>{100, 0}));
  window.active = true;
  clock.sleeps.clear();
  CallAfter(17);
  EXPECT_EQ(clock.sleeps, (std::vector<uint32_t>{0}));
}

TEST_F(FrameLoopTest, IdleWhileUntickedStoppedOrWithoutRoot) {
  struct Case {
    const char* why;
    bool check_exec;
    bool debugger_stopped;
    bool has_root;
  } cases[] = {
      {"unticked", false, false, true},
      {"debugger stopped", true, true, true},
      {"no root process", true, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    loop.set_check_exec(c.check_exec);
    loop.set_debugger_stopped(c.debugger_stopped);
    client.has_root = c.has_root;
    // 500 ms pass, yet the step time catches up to now, so nothing is made up later.
    EXPECT_TRUE(CallAfter(500));
    EXPECT_EQ(client.calls, (std::vector<std::string>{"page"}));
    EXPECT_DOUBLE_EQ(loop.last_step_time(), clock.now) << "no backlog builds up while idle";
  }
  loop.set_check_exec(true);
  loop.set_debugger_stopped(false);
  client.has_root = true;
  CallAfter(17);
  EXPECT_EQ(loop.last_steps(), 1) << "resuming makes up no steps";
}

TEST_F(FrameLoopTest, ReentryThroughTheRootProcessIsIdle) {
  bool inner_idle_done = false;
  // Cleared first so the inner run does not reenter again. The inner Main, 100 ms later, must
  // report idle and add no second run.
  client.during_run = [&] {
    client.during_run = nullptr;
    clock.now += 100;
    loop.Main(inner_idle_done);
  };
  CallAfter(17);
  EXPECT_TRUE(inner_idle_done);
  EXPECT_EQ(client.Count("run 123456"), 1);
}

TEST_F(FrameLoopTest, PreemptionIsShownUntilTheNextRunningCall) {
  client.preempt = true;
  CallAfter(17);
  EXPECT_TRUE(loop.preempted());
  EXPECT_EQ(loop.preemption_label(), "Preempted");
  client.preempt = false;
  CallAfter(17);
  EXPECT_EQ(loop.preemption_label(), "not Preempted");
}

TEST_F(FrameLoopTest, AnErrorEscapingAFrameStopsTheMusicAndIsShown) {
  // A runtime error out of drawing stops with a message box and the splash. The page switch is
  // still served last; afterwards music stops but drawing continues.
  client.draw_throws = [] { throw std::runtime_error("boom"); };
  EXPECT_FALSE(CallAfter(17));
  EXPECT_TRUE(loop.error_stop());
  EXPECT_EQ(client.calls.back(), "page");
  EXPECT_EQ(client.Count("splash"), 1);
  ASSERT_EQ(message_box.shown().size(), 1u);
  EXPECT_EQ(platform::Cp932ToUtf8(message_box.shown()[0]), "実行時エラー:boom");
  EXPECT_NE(Log().find("[message box] 実行時エラー:boom"), std::string::npos);

  client.draw_throws = nullptr;
  CallAfter(17);
  EXPECT_EQ(client.Count("music"), 0) << "the music is no longer fed after an error";
  EXPECT_EQ(client.Count("draw"), 1);
}

TEST_F(FrameLoopTest, InvalidOperationSuppressesDrawingQuietly) {
  // InvalidOperation is only logged and suppresses drawing; no message box is shown.
  client.draw_throws = [] { throw platform::InvalidOperation("lost surface"); };
  CallAfter(17);
  EXPECT_TRUE(loop.draw_suppressed());
  EXPECT_TRUE(message_box.shown().empty());
  EXPECT_NE(Log().find("実行時エラー:lost surface\n"), std::string::npos);
  client.draw_throws = nullptr;
  CallAfter(17);
  EXPECT_EQ(client.Count("draw"), 0) << "drawing stays suppressed until the window is painted";
}

TEST_F(FrameLoopTest, DrawingStepRunsWithTheLargerBudgetAndDraws) {
  // A drawing step skips the doDraw calls and runs with budget 1233456; without a root process it
  // does nothing.
  loop.RunDrawingStep();
  std::vector<std::string> expected = {"clear", "run 1233456", "draw"};
  EXPECT_EQ(client.calls, expected);
  client.calls.clear();
  client.has_root = false;
  loop.RunDrawingStep();
  EXPECT_TRUE(client.calls.empty());
}

TEST_F(FrameLoopTest, ApplicationErrorHandler) {
  // An Error is shown in a message box, while an InvalidOperation only suppresses drawing.
  loop.HandleApplicationError(platform::Error("bad"));
  EXPECT_EQ(message_box.shown(), (std::vector<std::string>{"bad"}));
  loop.HandleApplicationError(platform::InvalidOperation("quiet"));
  EXPECT_EQ(message_box.shown().size(), 1u);
  EXPECT_TRUE(loop.draw_suppressed());
}

}  // namespace
}  // namespace pelka::app
