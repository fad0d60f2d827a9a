// Page requests through the frame loop: a script's Page open takes effect at the end of the
// frame-loop call in which it was made, after the steps and the drawing, and a page that asks for
// itself on every frame keeps the loop going without piling anything up.
#include <gtest/gtest.h>

#include "app/app_console.h"
#include "app/frame_loop.h"
#include "app/root_driver.h"
#include "resource/world_fixture.h"
#include "services/time_analyzer.h"
#include "test_clock.h"

namespace pelka::app {
namespace {

// The frame loop's client over a page world: the real root driver, and page requests served
// by the pages.
class PageClient : public FrameClient {
 public:
  explicit PageClient(resource::testing::PageWorld& world)
      : world_(world), driver_(world.machine) {}
  bool HasRootProcess() override { return driver_.HasRootProcess(); }
  void SetDoDraw(bool draw) override { driver_.SetDoDraw(draw); }
  void ClearDisplayList() override {}
  bool RunRootProcess(int budget) override { return driver_.RunRootProcess(budget); }
  void FeedMusic() override {}
  void DrawScreen() override { events.push_back("draw"); }
  void ServePageSwitch() override {
    if (!world_.pages.requested_page().empty()) events.push_back("switch");
    world_.pages.ServeRequest();
  }
  int HostBlocks() override { return 0; }
  int ProcessStacks() override { return 0; }
  int ArrayCells() override { return 0; }
  void ShowSplashAgain() override {}

  std::vector<std::string> events;

 private:
  resource::testing::PageWorld& world_;
  RootDriver driver_;
};

class PageSwitchTest : public ::testing::Test, public resource::testing::PageWorld {
 protected:
  PageSwitchTest() { loop.set_check_exec(true); }

  void CallAfter(double ms) {
    clock.now += ms;
    bool idle_done = true;
    loop.Main(idle_done);
  }
  std::string Shown() { return world.root()->Find("usr")->src(); }

  testing::TestClock clock;
  testing::TestWindow window;
  platform::RecordedMessageBox message_box;
  AppConsole app_console{message_box};
  services::TTimeAnalyzer profiler{clock};
  PageClient client{*this};
  FrameLoop loop{clock, window, profiler, app_console, client};
};

TEST_F(PageSwitchTest, OpenInRunModeIsServedAtTheEndOfTheCall) {
  WritePage("a.cmml", {});
  WritePage("b.cmml", {});
  host.EvalStatements("$next = \"b.cmml\";");
  pages.runPage(Game("a.cmml"));
  ASSERT_TRUE(Alerts().empty()) << Alerts().front();

  // Three steps: the first asks for b, and the other two still run a.
  CallAfter(17 * 3);
  EXPECT_EQ(client.events, (std::vector<std::string>{"draw", "switch"}));
  EXPECT_EQ(Global("$runs"), 1);
  EXPECT_EQ(Global("$steps"), 3);
  EXPECT_EQ(Shown(), Game("b.cmml"));
  EXPECT_EQ(pages.requested_page(), "");

  CallAfter(17);
  EXPECT_EQ(Global("$runs"), 2);
  EXPECT_EQ(GlobalText("$name"), "$page_b");
  EXPECT_TRUE(Alerts().empty()) << Alerts().front();
}

TEST_F(PageSwitchTest, APageThatAsksForItselfOnEveryFrameKeepsTheLoopRunning) {
  WritePage("a.cmml", {});
  host.EvalStatements("$next = \"a.cmml\";");
  pages.runPage(Game("a.cmml"));
  // More restarts than a class's pool has slots: every old Boot must have been let go.
  constexpr int kFrames = 1100;
  for (int frame = 0; frame < kFrames; ++frame)
    CallAfter(17);
  EXPECT_EQ(Global("$runs"), kFrames);
  EXPECT_EQ(Shown(), Game("a.cmml"));
  EXPECT_EQ(machine.counters().live_stacks, 1);
  EXPECT_EQ(project.recent_pages().pages(), std::vector<std::string>{Game("a.cmml")});
  EXPECT_TRUE(Alerts().empty()) << Alerts().front();
}

}  // namespace
}  // namespace pelka::app
