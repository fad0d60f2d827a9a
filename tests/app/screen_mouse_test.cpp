/*
 * Drives ScreenMouse against a real TScreen and a fake client that logs, in order, every statement
 * evaluated, global written, object selected and step run, so each test compares the log with an
 * exact sequence. Sprites added to the screen's display list give presses something to hit. The
 * client's flags decide whether anything is sent, whether design mode adds drawing steps and which
 * owner counts as gone. Its clock, advanced by hand, drives drag timing.
 */
#include "app/screen_mouse.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace pelka::app {
namespace {

// Records the texts evaluated and the globals written, in order.
class RecordingClient : public MouseClient {
 public:
  bool Booting() override { return booting; }
  // Always booted, so only the booting and page flags hold the mouse back in these tests.
  bool Booted() override { return true; }
  bool PageNotReady() override { return page_not_ready; }
  bool DesignMode() override { return design; }
  void EvalStatements(const std::string& text) override { log.push_back(text); }
  void SetGlobalInt(const std::string& name, int32_t value) override {
    log.push_back(name + "=" + std::to_string(value));
  }
  // Every owner counts as live except the one in dead.
  bool IsLiveObject(graphics::OwnerId owner) override { return owner != dead; }
  // Selection always succeeds and is logged, so the log shows which object each following
  // statement addresses.
  bool SelectObject(graphics::OwnerId owner) override {
    log.push_back("select " + std::to_string(owner));
    return true;
  }
  void RunDrawingStep() override { log.push_back("drawing step"); }
  void RunFramePass() override { log.push_back("frame pass"); }
  uint32_t TimeMs() override { return now; }

  bool booting = false;
  bool page_not_ready = false;
  bool design = false;
  graphics::OwnerId dead = 0;
  uint32_t now = 5000;
  std::vector<std::string> log;
};

class ScreenMouseTest : public ::testing::Test {
 protected:
  // A 16 by 16 box owned by `owner`, centred at (cx, cy).
  void Box(graphics::OwnerId owner, int32_t cx, int32_t cy) {
    // The rectangle runs from cx-8 to cx+8 on each axis; with a centre of 100, the left edge is
    // 92.
    screen.display_list().AddSprite(
        std::make_unique<graphics::TRectSprite>(owner, cx - 8, cy - 8, cx + 8, cy + 8, 0xFF, 0));
  }

  graphics::TScreen screen;
  RecordingClient client;
  ScreenMouse mouse{screen, client};
};

TEST_F(ScreenMouseTest, PressOnEmptyScreenCallsTheMouseEventObject) {
  mouse.Press(ScreenMouse::kLeft, 10, 20);
  // With nothing hit, the press clears the selection and calls onDown with x, y, then 1,0 for the
  // left button, against 0,1 for the right one in the next test.
  EXPECT_EQ(client.log,
            (std::vector<std::string>{
                "$_tmp_cur_select=0;if ($_mouse_event) $_mouse_event.onDown (10,20,1,0);"}));
}

TEST_F(ScreenMouseTest, PressOnTwoObjectsCallsBothInHitOrderThenReleaseInspects) {
  Box(11, 100, 100);
  Box(22, 104, 100);
  Box(11, 100, 104);
  // (102,101) lies in all three boxes, yet owner 11 is called only once, and the calls follow hit
  // order.
  mouse.Press(ScreenMouse::kRight, 102, 101);
  mouse.Release(ScreenMouse::kRight, 102, 101);
  EXPECT_EQ(client.log,
            (std::vector<std::string>{"select 11", "$_tmp_cur_select.mouseDown(102,101,0,1);",
                                      "select 22", "$_tmp_cur_select.mouseDown(102,101,0,1);",
                                      "if ($_tmp_cur_select) $_tmp_cur_select.inspect();"}));
}

TEST_F(ScreenMouseTest, EdgesOfASpriteFollowTheStrictHitTest) {
  Box(11, 100, 100);
  // 92 is exactly the box's left edge and misses, so it goes to the mouse-event object; 93 is
  // inside and selects 11.
  mouse.Press(ScreenMouse::kLeft, 92, 100);
  mouse.Press(ScreenMouse::kLeft, 93, 100);
  ASSERT_EQ(client.log.size(), 3u);
  EXPECT_EQ(client.log[0].rfind("$_tmp_cur_select=0;", 0), 0u);
  EXPECT_EQ(client.log[1], "select 11");
}

TEST_F(ScreenMouseTest, ObjectsGoneSinceTheyDrewAreNotCalled) {
  Box(11, 100, 100);
  client.dead = 11;
  mouse.Press(ScreenMouse::kLeft, 100, 100);
  // A dead owner is skipped without falling back to the mouse-event object.
  EXPECT_TRUE(client.log.empty());
}

TEST_F(ScreenMouseTest, NothingIsSentWhileBootingOrWithoutAPage) {
  client.page_not_ready = true;
  mouse.Press(ScreenMouse::kLeft, 1, 1);
  mouse.Move(2, 2);
  client.page_not_ready = false;
  client.booting = true;
  mouse.Release(ScreenMouse::kLeft, 1, 1);
  EXPECT_TRUE(client.log.empty());
}

TEST_F(ScreenMouseTest, DesignModeRunsADrawingStepAfterPressAndRelease) {
  client.design = true;
  mouse.Press(ScreenMouse::kLeft, 1, 1);
  mouse.Release(ScreenMouse::kLeft, 1, 1);
  // Each press and release logs its statement and then a drawing step, which makes four entries.
  EXPECT_EQ(client.log.size(), 4u);
  EXPECT_EQ(client.log[1], "drawing step");
  EXPECT_EQ(client.log[3], "drawing step");
}

TEST_F(ScreenMouseTest, DragStartsBeyondEightPixelsAndReportsThePreviousPosition) {
  mouse.Move(100, 100);
  mouse.Press(ScreenMouse::kLeft, 100, 100);
  client.log.clear();
  // Four pixels on each axis from the press still writes only the position; the next move to
  // (105,104) starts the drag.
  mouse.Move(104, 104);
  EXPECT_EQ(client.log, (std::vector<std::string>{"$mouseX=104", "$mouseY=104"}));
  client.log.clear();
  mouse.Move(105, 104);
  EXPECT_EQ(client.log,
            (std::vector<std::string>{"$mouseX=105", "$mouseY=104", "$mouseSX=104", "$mouseSY=104",
                                      "$leftButton=1", "$rightButton=0", "frame pass"}));
  client.log.clear();
  mouse.Move(106, 104);
  EXPECT_EQ(client.log.back(), "frame pass");
  // The third entry is the position of the move before, 105.
  EXPECT_EQ(client.log[2], "$mouseSX=105");
}

TEST_F(ScreenMouseTest, AMoveAfterALongPauseReportsItsOwnPosition) {
  mouse.Move(100, 100);
  mouse.Press(ScreenMouse::kLeft, 100, 100);
  // After 1001 ms, the drag reports the move's own position instead of the previous one.
  client.now += 1001;
  client.log.clear();
  mouse.Move(150, 150);
  EXPECT_EQ(client.log[2], "$mouseSX=150");
  EXPECT_EQ(client.log[3], "$mouseSY=150");
}

TEST_F(ScreenMouseTest, MovesWithoutButtonsOnlySetThePosition) {
  mouse.Move(300, 200);
  mouse.Move(10, 20);
  EXPECT_EQ(client.log,
            (std::vector<std::string>{"$mouseX=300", "$mouseY=200", "$mouseX=10", "$mouseY=20"}));
  EXPECT_FALSE(mouse.left_down());
}

}  // namespace
}  // namespace pelka::app
