#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <initializer_list>
#include <memory>
#include <string>

#include "platform/backend.h"
#include "platform/sdl/sdl_backend.h"
#include "platform/sdl/sdl_input.h"

namespace pelka::platform {
namespace {

// SDL's virtual joysticks stand in for a real one. The fixture holds its own start of SDL's
// joystick subsystem so that a virtual joystick can be attached before SdlJoystick looks, and
// outlives the SdlJoystick under test.
class SdlJoystickTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_JOYSTICK), 0) << SDL_GetError();
    started_ = true;
    // SdlJoystick reads joystick 0; a real one would come before ours.
    if (SDL_NumJoysticks() != 0) GTEST_SKIP() << "a joystick is attached";
  }

  void TearDown() override {
    Detach();
    if (started_) SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
    if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
  }

  // Attaches a virtual joystick and opens it to move its axes and press its buttons. SDL shares
  // one opened joystick between us and SdlJoystick, counting the openings.
  void Attach(int axes, int buttons) {
    ASSERT_LT(index_, 0) << "one virtual joystick at a time";
    index_ = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_UNKNOWN, axes, buttons, 0);
    ASSERT_EQ(index_, 0) << SDL_GetError();
    handle_ = SDL_JoystickOpen(index_);
    ASSERT_NE(handle_, nullptr) << SDL_GetError();
  }

  void Detach() {
    if (handle_ != nullptr) SDL_JoystickClose(handle_);
    handle_ = nullptr;
    if (index_ >= 0) {
      EXPECT_EQ(SDL_JoystickDetachVirtual(index_), 0) << SDL_GetError();
    }
    index_ = -1;
  }

  // The new values apply at SDL's next joystick update, which SdlJoystick::Read runs.
  void SetAxis(int axis, int value) {
    ASSERT_EQ(SDL_JoystickSetVirtualAxis(handle_, axis, static_cast<Sint16>(value)), 0)
        << SDL_GetError();
  }
  void SetButton(int button, bool held) {
    ASSERT_EQ(SDL_JoystickSetVirtualButton(handle_, button, held ? 1 : 0), 0) << SDL_GetError();
  }
  void HoldOnly(std::initializer_list<int> held, int buttons) {
    for (int button = 0; button < buttons; ++button) {
      bool down = false;
      for (int h : held)
        down = down || h == button;
      SetButton(button, down);
    }
  }

  static void ExpectAbsent(const JoystickState& state, const std::string& when) {
    EXPECT_FALSE(state.present) << when;
    EXPECT_EQ(state.x, 32768u) << when;
    EXPECT_EQ(state.y, 32768u) << when;
    EXPECT_EQ(state.buttons, 0u) << when;
  }

 private:
  bool started_ = false;
  int index_ = -1;
  SDL_Joystick* handle_ = nullptr;
};

TEST_F(SdlJoystickTest, AxesMapOntoTheWholeRangeWithUpAndLeftAtZero) {
  struct Case {
    const char* name;
    int x;  // as SDL reports it: -32768 ... 32767, negative to the left and up
    int y;
    uint32_t want_x;
    uint32_t want_y;
  };
  const Case cases[] = {
      {"centred", 0, 0, 32768, 32768},
      {"full left", -32768, 0, 0, 32768},
      {"full right", 32767, 0, 65535, 32768},
      {"full up", 0, -32768, 32768, 0},
      {"full down", 0, 32767, 32768, 65535},
      {"up and right", 32767, -32768, 65535, 0},
      {"down and left", -32768, 32767, 0, 65535},
      {"half left, a quarter down", -16384, 8192, 16384, 40960},
      {"one step off centre", 1, -1, 32769, 32767},
      {"centred again", 0, 0, 32768, 32768},
  };
  ASSERT_NO_FATAL_FAILURE(Attach(2, 4));
  SdlJoystick joystick;
  for (const Case& c : cases) {
    SetAxis(0, c.x);
    SetAxis(1, c.y);
    JoystickState state = joystick.Read();
    EXPECT_TRUE(state.present) << c.name;
    EXPECT_EQ(state.x, c.want_x) << c.name;
    EXPECT_EQ(state.y, c.want_y) << c.name;
    EXPECT_EQ(state.buttons, 0u) << c.name;
  }
}

TEST_F(SdlJoystickTest, HeldButtonsAreBitsFromTheFirstButtonUp) {
  struct Case {
    std::initializer_list<int> held;  // SDL's button numbers, from 0
    uint32_t want;
  };
  const Case cases[] = {
      {{}, 0},
      {{0}, 0x1},
      {{1}, 0x2},
      {{0, 3}, 0x9},
      {{2, 5, 9}, 0x224},
      {{31}, 0x80000000},
      // Buttons past the 32nd have no bit.
      {{32, 35, 39}, 0},
      {{0, 31, 32}, 0x80000001},
      {{}, 0},
  };
  constexpr int kButtons = 40;
  ASSERT_NO_FATAL_FAILURE(Attach(2, kButtons));
  SdlJoystick joystick;
  for (const Case& c : cases) {
    HoldOnly(c.held, kButtons);
    JoystickState state = joystick.Read();
    EXPECT_TRUE(state.present);
    EXPECT_EQ(state.buttons, c.want)
        << "held " << c.held.size() << " buttons, wanted bits " << c.want;
    EXPECT_EQ(state.x, 32768u);
    EXPECT_EQ(state.y, 32768u);
  }
}

TEST_F(SdlJoystickTest, AxesBeyondTheFirstTwoAreIgnoredAndMissingOnesStayCentred) {
  struct Case {
    int axes;
    int buttons;
    uint32_t want_x;
    uint32_t want_y;
  };
  // Every axis there is goes to its far end: the first two to the left and up, the rest to the
  // right and down.
  const Case cases[] = {
      {0, 2, 32768, 32768},
      {1, 2, 0, 32768},
      {2, 0, 0, 0},
      {6, 2, 0, 0},
  };
  for (const Case& c : cases) {
    ASSERT_NO_FATAL_FAILURE(Attach(c.axes, c.buttons));
    for (int axis = 0; axis < c.axes; ++axis)
      SetAxis(axis, axis < 2 ? -32768 : 32767);
    if (c.buttons > 0) SetButton(c.buttons - 1, true);
    {
      SdlJoystick joystick;
      JoystickState state = joystick.Read();
      EXPECT_TRUE(state.present) << c.axes << " axes";
      EXPECT_EQ(state.x, c.want_x) << c.axes << " axes";
      EXPECT_EQ(state.y, c.want_y) << c.axes << " axes";
      EXPECT_EQ(state.buttons, c.buttons > 0 ? uint32_t{1} << (c.buttons - 1) : 0u)
          << c.axes << " axes";
    }
    Detach();
  }
}

TEST_F(SdlJoystickTest, WithoutAJoystickEveryReadingIsAbsentCentredAndReleased) {
  SdlJoystick joystick;
  ExpectAbsent(joystick.Read(), "first reading");
  ExpectAbsent(joystick.Read(), "second reading");
  // Only the first reading looks for a joystick, so one plugged in later stays unseen.
  ASSERT_NO_FATAL_FAILURE(Attach(2, 4));
  SetAxis(0, -32768);
  SetButton(0, true);
  ExpectAbsent(joystick.Read(), "after a joystick came");
}

TEST_F(SdlJoystickTest, AJoystickPulledOutReadsAsAbsent) {
  ASSERT_NO_FATAL_FAILURE(Attach(2, 4));
  SdlJoystick joystick;
  SetAxis(0, 32767);
  SetAxis(1, -32768);
  SetButton(2, true);
  JoystickState before = joystick.Read();
  EXPECT_TRUE(before.present);
  EXPECT_EQ(before.x, 65535u);
  EXPECT_EQ(before.y, 0u);
  EXPECT_EQ(before.buttons, 0x4u);

  Detach();
  ExpectAbsent(joystick.Read(), "first reading after");
  ExpectAbsent(joystick.Read(), "second reading after");
  // Plugged in again, it is a new device that the joystick no longer looks for.
  ASSERT_NO_FATAL_FAILURE(Attach(2, 4));
  SetAxis(0, -32768);
  SetButton(0, true);
  ExpectAbsent(joystick.Read(), "plugged in again");
}

TEST_F(SdlJoystickTest, AJoystickPulledOutBetweenAMoveAndItsReadingReadsAsAbsent) {
  ASSERT_NO_FATAL_FAILURE(Attach(2, 4));
  SdlJoystick joystick;
  EXPECT_TRUE(joystick.Read().present);
  SetAxis(0, -32768);
  SetButton(1, true);
  Detach();
  ExpectAbsent(joystick.Read(), "after");
}

// The player's window under the dummy driver never has the focus, as when another window is in
// front: the stick still reads.
TEST_F(SdlJoystickTest, TheStickReadsWhileThePlayersWindowHasNoFocus) {
  ASSERT_NO_FATAL_FAILURE(Attach(2, 4));
  std::string error;
  std::unique_ptr<Backend> backend = MakeSdlBackend(SdlOptions{1, false}, error);
  ASSERT_NE(backend, nullptr) << error;
  Joystick& joystick = backend->joystick();
  EXPECT_TRUE(joystick.Read().present);
  SetAxis(0, -32768);
  SetAxis(1, 32767);
  SetButton(1, true);
  const JoystickState state = joystick.Read();
  EXPECT_EQ(state.x, 0u);
  EXPECT_EQ(state.y, 65535u);
  EXPECT_EQ(state.buttons, 0x2u);
}

}  // namespace
}  // namespace pelka::platform
