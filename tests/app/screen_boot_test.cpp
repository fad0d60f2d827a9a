// The screen in the booted player: the sprite and window natives are bound, a script's resize
// reaches the screen and its globals, and the screen shows the frame it drew.
#include <gtest/gtest.h>

#include <string>

#include "app/player.h"
#include "built_player.h"
#include "vm/function.h"
#include "vm/rtti.h"
#include "vm/value_ops.h"

namespace pelka::app {
namespace {

class ScreenBootTest : public testing::BuiltPlayerTest {
 protected:
  // The player is built before each test body, and every test then calls Run, which must end with
  // kExitNormal before anything is inspected.
  ScreenBootTest() { MakePlayer(3); }

  // True only when the native exists and is bound, so a missing native counts as unbound instead
  // of failing the lookup.
  bool Bound(const std::string& class_name, const std::string& name) {
    const vm::TNativeFunction* native = Native(class_name, name);
    return native && native->bound();
  }

  // Reads a script global through the booted player's machine and converts it to an int.
  int32_t Global(const std::string& name) {
    return vm::ToInt(*vm::GlobalValueRef(player->game().machine(), name));
  }
};

TEST_F(ScreenBootTest, SpriteAndWindowNativesAreBound) {
  ASSERT_EQ(player->Run(), kExitNormal);
  for (const char* name :
       {"native_init", "native_set", "native_setText", "_n_setFont", "native_textExtent",
        "native_drawLine", "native_fillRect", "native_free", "native_getPWidth",
        "native_getPHeight", "_n_drawChip", "_n_drawMapSprite", "_n_drawDxSprite"}) {
    // The streamed name tells which of the thirteen natives failed.
    EXPECT_TRUE(Bound("classes.scr.Sprite", name)) << name;
  }
  EXPECT_TRUE(Bound("Window", "_n_setSize"));
}

TEST_F(ScreenBootTest, SetSizeResizesTheScreenAndWritesTheGlobalsWhenTracking) {
  ASSERT_EQ(player->Run(), kExitNormal);
  resource::ScriptHost* host = player->game().world().host();
  ASSERT_EQ(host->EvalStatements("extends Object;\r\n$ScreenWidth = 0; $w = new Window(); "
                                 "$w.setSize(320, 200, 0);"),
            0);
  graphics::TScreen& screen = player->screen_shell().screen();
  EXPECT_EQ(screen.client_width(), 320);
  EXPECT_EQ(screen.client_height(), 200);
  // With a third argument of 0, the screen is resized but $ScreenWidth keeps the 0 written just
  // before.
  EXPECT_EQ(Global("$ScreenWidth"), 0);
  // A third argument of 1 resizes to 640 by 480 and also writes both globals.
  ASSERT_EQ(host->EvalStatements("extends Object;\r\n$w.setSize(640, 480, 1);"), 0);
  EXPECT_EQ(Global("$ScreenWidth"), 640);
  EXPECT_EQ(Global("$ScreenHeight"), 480);
  // EXPECT_GE accepts any offscreen surface at least as wide as the client area.
  EXPECT_GE(screen.offscreen_surface().SurfaceWidth(), 640);
  // Drawing a frame passes the new size on to the headless window and to the player's last frame.
  player->screen_shell().DrawFrame();
  EXPECT_EQ(backend.headless_window().last_width(), 640);
  EXPECT_EQ(backend.headless_window().last_height(), 480);
  EXPECT_EQ(player->LastFrame().width, 640);
}

TEST_F(ScreenBootTest, PauseKeyTogglesTheFrameLoop) {
  ASSERT_EQ(player->Run(), kExitNormal);
  ScreenShell& shell = player->screen_shell();
  // Pages opened by the boot run; design mode is off.
  const bool running = player->frame_loop().check_exec();
  // Toggling twice must bring check_exec back to its starting value, whatever that value was.
  shell.TogglePause();
  EXPECT_NE(player->frame_loop().check_exec(), running);
  shell.TogglePause();
  EXPECT_EQ(player->frame_loop().check_exec(), running);
}

}  // namespace
}  // namespace pelka::app
