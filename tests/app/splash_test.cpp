/*
 * Checks the splash window against a virtual clock and a headless window. Show makes it visible
 * and starts its timer, which falls due every 100 ms. Each TimerTick redraws the progress bar
 * along the picture's bottom edge, and is passed whether the game has booted. TimerTick returns
 * true only on the tick that hides the window and disables the timer. That needs both a boot and
 * at least 2000 ms since Show.
 */
#include "app/splash.h"

#include <gtest/gtest.h>

#include "platform/headless/headless_backend.h"

namespace pelka::app {
namespace {

class SplashTest : public ::testing::Test {
 protected:
  // Counts bar-coloured pixels in the bottom row from the left edge, stopping at the first other
  // colour or at the image width.
  int BarLength() {
    const auto& image = splash.image();
    int y = splash.image_height() - 1;
    int n = 0;
    while (n < splash.image_width() && image[y * splash.image_width() + n] == Splash::kBarColour) {
      ++n;
    }
    return n;
  }

  platform::VirtualClock clock;
  platform::HeadlessWindow window;
  Splash splash{clock, window};
};

TEST_F(SplashTest, BarGrowsOverTwoSecondsAlongTheBottomEdge) {
  splash.Show();
  EXPECT_TRUE(window.splash_visible());
  EXPECT_EQ(BarLength(), 0);
  struct Case {
    double at_ms;
    int bar;
  } cases[] = {{500, 336 * 500 / 2000}, {1000, 168}, {1999, 336 * 1999 / 2000}};
  for (const Case& c : cases) {
    // The cases ascend, so each one advances the clock by the time since the last.
    clock.Advance(c.at_ms - clock.NowMs());
    EXPECT_FALSE(splash.TimerTick(true));
    EXPECT_EQ(BarLength(), c.bar) << c.at_ms;
  }
  // The bar is 4 pixels high: the row above it keeps the picture.
  int above = (splash.image_height() - 5) * splash.image_width();
  EXPECT_NE(splash.image()[above], Splash::kBarColour);
  EXPECT_EQ(splash.image()[(splash.image_height() - 4) * splash.image_width()], Splash::kBarColour);
}

TEST_F(SplashTest, StaysTwoSecondsEvenWhenBootedEarly) {
  splash.Show();
  clock.Advance(1999);
  EXPECT_FALSE(splash.TimerTick(true));
  EXPECT_TRUE(window.splash_visible());
  clock.Advance(1);
  // At exactly 2000 ms with the game booted, the tick finishes the splash.
  EXPECT_TRUE(splash.TimerTick(true));
  EXPECT_FALSE(window.splash_visible());
  EXPECT_FALSE(splash.timer_enabled());
  EXPECT_FALSE(splash.TimerTick(true)) << "a disabled timer finishes nothing twice";
}

TEST_F(SplashTest, StaysUntilBooted) {
  splash.Show();
  clock.Advance(5000);
  // An unbooted game keeps the splash however long it has been shown.
  EXPECT_FALSE(splash.TimerTick(false));
  EXPECT_TRUE(window.splash_visible());
  EXPECT_TRUE(splash.TimerTick(true));
}

TEST_F(SplashTest, TimerFallsDueEvery100Milliseconds) {
  EXPECT_FALSE(splash.TimerDue()) << "disabled until shown";
  splash.Show();
  clock.Advance(99);
  EXPECT_FALSE(splash.TimerDue());
  clock.Advance(1);
  EXPECT_TRUE(splash.TimerDue());
  // A due timer is consumed by the call that reports it, so the next one needs another 100 ms.
  EXPECT_FALSE(splash.TimerDue());
  clock.Advance(100);
  EXPECT_TRUE(splash.TimerDue());
}

}  // namespace
}  // namespace pelka::app
