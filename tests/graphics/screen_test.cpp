/*
 * Tests for TScreen, which keeps an offscreen surface, draws its display list of sprites into it
 * on each DrawAll and hands the finished frame back as a pixel view. Each test copies that view
 * through Shown, which ignores views without pixels, and then checks pixels at known places, the
 * order of profiler sections, offscreen sizing, client-size limits and the busy indicator.
 * CreateOffscreen comes before any drawing in every test. PrepareScreen is called first where a
 * test relies on the white it leaves or on it resetting the client size.
 */
#include "graphics/screen.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

#include "platform/profiler.h"

namespace pelka::graphics {
namespace {

// Records the sections a frame's drawing is timed in.
class RecordingProfiler : public platform::Profiler {
 public:
  // A begin and end pair for section 50 shows up as 50, -50, so the vector records both nesting
  // and order.
  void BeginSection(int section) override { sections.push_back(section); }
  void EndSection(int section) override { sections.push_back(-section); }
  std::vector<int> sections;
};

// A copy of the frames the screen hands out to be shown.
struct Shown {
  // Counts only views that had pixels: a view with null pixels leaves every field untouched, and
  // the busy test relies on that.
  int frames = 0;
  std::vector<Colour> last;
  int width = 0;
  int height = 0;

  // Keeps a frame that has pixels, as the window would show it.
  void Take(const platform::PixelView& frame) {
    if (frame.pixels == nullptr) return;
    ++frames;
    // Source rows are pitch pixels apart, but last packs them width apart, so pictures from
    // surfaces with different pitches compare equal.
    last.assign(static_cast<size_t>(frame.width) * frame.height, 0);
    for (int y = 0; y < frame.height; ++y)
      for (int x = 0; x < frame.width; ++x)
        last[static_cast<size_t>(y) * frame.width + x] = frame.pixels[y * frame.pitch + x];
    width = frame.width;
    height = frame.height;
  }
  // Valid only after a Take that kept a frame; before that, last is empty.
  Colour At(int x, int y) const { return last[static_cast<size_t>(y) * width + x]; }
};

constexpr Colour kBackground = 0x332211;
// Asks DrawAll to fill with kBackground and not to time anything.
const FrameSettings kFilled{.background = kBackground, .profiler = nullptr};

// A blue box at depth 5 over (10,10)-(50,40), a green box at depth 0 over (30,20)-(70,60), and a
// white line at depth -1 from the bottom-left corner to the top-right corner.
void AddScene(TSpriteList& list) {
  list.AddSprite(std::make_unique<TRectSprite>(kNoOwner, 10, 10, 50, 40, 0x0000FF, 5));
  list.AddSprite(std::make_unique<TRectSprite>(kNoOwner, 30, 20, 70, 60, 0x00FF00, 0));
  list.AddSprite(std::make_unique<TLineSprite>(kNoOwner, 0, 383, 559, 0, 0xFFFFFF, -1));
}

TEST(Screen, DrawAllFillsWithBgcolorAndDrawsInDepthOrder) {
  TScreen screen;
  screen.CreateOffscreen();
  AddScene(screen.display_list());
  RecordingProfiler profiler;
  Shown shown;
  shown.Take(screen.DrawAll({.background = kBackground, .profiler = &profiler}));
  ASSERT_EQ(shown.width, 560);
  ASSERT_EQ(shown.height, 384);
  // The corner lies outside every sprite, so the fill colour shows there.
  EXPECT_EQ(shown.At(0, 0), 0x332211u);
  EXPECT_EQ(shown.At(15, 15), 0x0000FFu);
  EXPECT_EQ(shown.At(40, 30), 0x00FF00u);  // depth 0 in front of depth 5
  // The line runs to (559,0), so the opposite corner (559,383) stays background.
  EXPECT_EQ(shown.At(559, 383), 0x332211u);
  // Three sections, each closed before the next one opens.
  EXPECT_EQ(profiler.sections, (std::vector<int>{50, -50, 48, -48, 49, -49}));
}

// A default FrameSettings has no background, so DrawAll does not fill and the white left by
// PrepareScreen shows through.
TEST(Screen, WithoutARunnablePageThePreparedWhiteStays) {
  const FrameSettings unfilled;
  TScreen screen;
  screen.CreateOffscreen();
  screen.PrepareScreen(unfilled);
  AddScene(screen.display_list());
  Shown shown;
  shown.Take(screen.DrawAll(unfilled));
  EXPECT_EQ(shown.At(0, 0), 0xFFFFFFu);
  EXPECT_EQ(shown.At(15, 15), 0x0000FFu);
}

// The case 0xFF123456 gives a corner of 0x123456, so the top byte is dropped. The nullopt case
// keeps the white from PrepareScreen({}).
TEST(Screen, TheFrameDrawnIsTheOneReturnedAndTheBackgroundIgnoresTheTopByte) {
  struct Case {
    std::optional<Colour> background;
    Colour corner;
  } cases[] = {
      {0x332211, 0x332211},
      {0xFF123456, 0x123456},
      {std::nullopt, 0xFFFFFF},  // the white of the preparation
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.corner);
    TScreen screen;
    screen.CreateOffscreen();
    screen.PrepareScreen({});
    AddScene(screen.display_list());
    const platform::PixelView frame =
        screen.DrawAll({.background = c.background, .profiler = nullptr});
    ASSERT_NE(frame.pixels, nullptr);
    // DrawAll returns a view of the same pixels that LastFrame reports, not of a separate copy.
    EXPECT_EQ(frame.pixels, screen.LastFrame().pixels);
    EXPECT_EQ(frame.pixels[0], c.corner);
    EXPECT_EQ(frame.pixels[15 * frame.pitch + 15], 0x0000FFu);
  }
}

// Shown strips away any pitch differences, so the three copies must match pixel for pixel.
TEST(Screen, TheThreeDrawingMethodsShowTheSamePicture) {
  std::vector<std::vector<Colour>> pictures;
  for (DrawingMethod method : {DrawingMethod::kA, DrawingMethod::kB, DrawingMethod::kC}) {
    TScreen screen;
    screen.set_method(method);
    screen.CreateOffscreen();
    AddScene(screen.display_list());
    Shown shown;
    shown.Take(screen.DrawAll(kFilled));
    ASSERT_EQ(shown.width, 560);
    ASSERT_EQ(shown.height, 384);
    pictures.push_back(shown.last);
    const platform::PixelView last = screen.LastFrame();
    EXPECT_EQ(last.width, 560);
    EXPECT_EQ(last.pixels[15 * last.pitch + 15], 0x0000FFu);
  }
  EXPECT_EQ(pictures[0], pictures[1]);
  EXPECT_EQ(pictures[0], pictures[2]);
}

TEST(Screen, TargetSurfaceIsTheDisplaySurfaceOnlyForMethodC) {
  TScreen screen;
  screen.CreateOffscreen();
  // Before set_method is called, the target is already the offscreen surface.
  EXPECT_EQ(&screen.TargetSurface(), &screen.offscreen_surface());
  screen.set_method(DrawingMethod::kB);
  EXPECT_EQ(&screen.TargetSurface(), &screen.offscreen_surface());
  screen.set_method(DrawingMethod::kC);
  EXPECT_EQ(&screen.TargetSurface(), &screen.display_surface());
}

// Before any forced call, ShowBusy(false) returns a view without pixels, so frames stays 0. The
// indicator fills x 536..551 and y 368..375; the pixels just outside that area stay 0.
TEST(Screen, BusyIndicatorBlinksOnlyOnceForced) {
  TScreen screen;
  screen.CreateOffscreen();
  Shown shown;
  shown.Take(screen.ShowBusy(false));
  EXPECT_EQ(shown.frames, 0);
  shown.Take(screen.ShowBusy(true));
  EXPECT_EQ(shown.At(536, 368), TScreen::kBusyOn);  // the first count is odd
  EXPECT_EQ(shown.At(551, 375), TScreen::kBusyOn);
  EXPECT_EQ(shown.At(552, 376), 0u);
  EXPECT_EQ(shown.At(535, 368), 0u);
  // Once forced, an unforced call still shows a frame, now painted kBusyOff. After HideBusy it
  // shows nothing again, so frames ends at 2.
  shown.Take(screen.ShowBusy(false));
  EXPECT_EQ(shown.At(536, 368), TScreen::kBusyOff);
  screen.HideBusy();
  shown.Take(screen.ShowBusy(false));
  EXPECT_EQ(shown.frames, 2);
}

TEST(Screen, BusyCountKeepsItsLowBitsBeyondAThousand) {
  TScreen screen;
  screen.CreateOffscreen();
  for (int i = 0; i < 1001; ++i)
    screen.ShowBusy(true);
  // 1001 & 7 is 1, so only the low three bits of the count are kept.
  EXPECT_EQ(screen.busy_count(), 1001 & 7);
}

// For the 560 by 384 client the offscreen starts at 568 by 430. At 800 by 600 it grows to 850 by
// 650, while the display surface matches the client exactly. Shrinking the client back leaves the
// offscreen at 850 wide, yet the frame is still cut to 560 by 384.
TEST(Screen, OffscreenGrowsWithAMarginAndNeverShrinks) {
  TScreen screen;
  screen.CreateOffscreen();
  EXPECT_EQ(screen.offscreen_surface().SurfaceWidth(), 568);
  EXPECT_EQ(screen.offscreen_surface().SurfaceHeight(), 430);
  screen.SetClientSize(800, 600);
  screen.EnsureOffscreenSize();
  EXPECT_EQ(screen.offscreen_surface().SurfaceWidth(), 850);
  EXPECT_EQ(screen.offscreen_surface().SurfaceHeight(), 650);
  EXPECT_EQ(screen.display_surface().SurfaceWidth(), 800);
  screen.SetClientSize(560, 384);
  screen.EnsureOffscreenSize();
  EXPECT_EQ(screen.offscreen_surface().SurfaceWidth(), 850);
  Shown shown;
  shown.Take(screen.DrawAll(kFilled));
  EXPECT_EQ(shown.width, 560);
  EXPECT_EQ(shown.height, 384);
}

TEST(Screen, ClientSizesAScriptAsksForStayWithinWhatASurfaceHolds) {
  TScreen screen;
  screen.CreateOffscreen();
  // A width of 1000000 is cut down to 4000 and a height of -5 is raised to 1, and the frame drawn
  // has exactly that size.
  screen.SetClientSize(1000000, -5);
  screen.EnsureOffscreenSize();
  EXPECT_EQ(screen.client_width(), 4000);
  EXPECT_EQ(screen.client_height(), 1);
  Shown shown;
  shown.Take(screen.DrawAll(kFilled));
  EXPECT_EQ(shown.width, 4000);
  EXPECT_EQ(shown.height, 1);
}

TEST(Screen, PrepareScreenRestoresTheFirstClientSize) {
  TScreen screen;
  screen.CreateOffscreen();
  screen.PrepareScreen(kFilled);
  screen.SetClientSize(640, 480);
  // The second PrepareScreen discards 640 by 480 and goes back to 560 by 384, the size before
  // SetClientSize.
  screen.PrepareScreen(kFilled);
  EXPECT_EQ(screen.client_width(), 560);
  EXPECT_EQ(screen.client_height(), 384);
}

}  // namespace
}  // namespace pelka::graphics
