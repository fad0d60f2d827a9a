#include "graphics/screen.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace pelka::graphics {
namespace {

// Records what the screen shows and reads.
class FakeHost : public ScreenHost {
 public:
  bool SkipBackground() override { return skip; }
  int32_t GlobalInt(const std::string& name) override { return name == "$bgcolor" ? bgcolor : 0; }
  void Show(const platform::PixelView& frame) override {
    ++shown;
    last.assign(static_cast<size_t>(frame.width) * frame.height, 0);
    for (int y = 0; y < frame.height; ++y)
      for (int x = 0; x < frame.width; ++x)
        last[static_cast<size_t>(y) * frame.width + x] = frame.pixels[y * frame.pitch + x];
    width = frame.width;
    height = frame.height;
  }
  void BeginSection(int section) override { sections.push_back(section); }
  void EndSection(int) override {}

  bool skip = false;
  int32_t bgcolor = 0x332211;
  int shown = 0;
  std::vector<Colour> last;
  int width = 0;
  int height = 0;
  std::vector<int> sections;

  Colour At(int x, int y) const { return last[static_cast<size_t>(y) * width + x]; }
};

void AddScene(TSpriteList& list) {
  list.AddSprite(std::make_unique<TRectSprite>(kNoOwner, 10, 10, 50, 40, 0x0000FF, 5));
  list.AddSprite(std::make_unique<TRectSprite>(kNoOwner, 30, 20, 70, 60, 0x00FF00, 0));
  list.AddSprite(std::make_unique<TLineSprite>(kNoOwner, 0, 383, 559, 0, 0xFFFFFF, -1));
}

TEST(Screen, DrawAllFillsWithBgcolorAndDrawsInDepthOrder) {
  FakeHost host;
  TScreen screen(host);
  screen.CreateOffscreen();
  AddScene(screen.display_list());
  screen.DrawAll();
  ASSERT_EQ(host.width, 560);
  ASSERT_EQ(host.height, 384);
  EXPECT_EQ(host.At(0, 0), 0x332211u);
  EXPECT_EQ(host.At(15, 15), 0x0000FFu);
  EXPECT_EQ(host.At(40, 30), 0x00FF00u);  // depth 0 in front of depth 5
  EXPECT_EQ(host.At(559, 383), 0x332211u);
  EXPECT_EQ(host.sections, (std::vector<int>{50, 48, 49}));
}

TEST(Screen, WithoutARunnablePageThePreparedWhiteStays) {
  FakeHost host;
  host.skip = true;
  TScreen screen(host);
  screen.CreateOffscreen();
  screen.PrepareScreen();
  AddScene(screen.display_list());
  screen.DrawAll();
  EXPECT_EQ(host.At(0, 0), 0xFFFFFFu);
  EXPECT_EQ(host.At(15, 15), 0x0000FFu);
}

TEST(Screen, TheThreeDrawingMethodsShowTheSamePicture) {
  std::vector<std::vector<Colour>> pictures;
  for (DrawingMethod method : {DrawingMethod::kA, DrawingMethod::kB, DrawingMethod::kC}) {
    FakeHost host;
    TScreen screen(host);
    screen.set_method(method);
    screen.CreateOffscreen();
    AddScene(screen.display_list());
    screen.DrawAll();
    ASSERT_EQ(host.width, 560);
    ASSERT_EQ(host.height, 384);
    pictures.push_back(host.last);
    const platform::PixelView last = screen.LastFrame();
    EXPECT_EQ(last.width, 560);
    EXPECT_EQ(last.pixels[15 * last.pitch + 15], 0x0000FFu);
  }
  EXPECT_EQ(pictures[0], pictures[1]);
  EXPECT_EQ(pictures[0], pictures[2]);
}

TEST(Screen, TargetSurfaceIsTheDisplaySurfaceOnlyForMethodC) {
  FakeHost host;
  TScreen screen(host);
  screen.CreateOffscreen();
  EXPECT_EQ(&screen.TargetSurface(), &screen.offscreen_surface());
  screen.set_method(DrawingMethod::kB);
  EXPECT_EQ(&screen.TargetSurface(), &screen.offscreen_surface());
  screen.set_method(DrawingMethod::kC);
  EXPECT_EQ(&screen.TargetSurface(), &screen.display_surface());
}

TEST(Screen, BusyIndicatorBlinksOnlyOnceForced) {
  FakeHost host;
  TScreen screen(host);
  screen.CreateOffscreen();
  screen.ShowBusy(false);
  EXPECT_EQ(host.shown, 0);
  screen.ShowBusy(true);
  EXPECT_EQ(host.At(536, 368), TScreen::kBusyOn);  // the first count is odd
  EXPECT_EQ(host.At(551, 375), TScreen::kBusyOn);
  EXPECT_EQ(host.At(552, 376), 0u);
  EXPECT_EQ(host.At(535, 368), 0u);
  screen.ShowBusy(false);
  EXPECT_EQ(host.At(536, 368), TScreen::kBusyOff);
  screen.HideBusy();
  screen.ShowBusy(false);
  EXPECT_EQ(host.shown, 2);
}

TEST(Screen, BusyCountKeepsItsLowBitsBeyondAThousand) {
  FakeHost host;
  TScreen screen(host);
  screen.CreateOffscreen();
  for (int i = 0; i < 1001; ++i)
    screen.ShowBusy(true);
  EXPECT_EQ(screen.busy_count(), 1001 & 7);
}

TEST(Screen, OffscreenGrowsWithAMarginAndNeverShrinks) {
  FakeHost host;
  TScreen screen(host);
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
  screen.DrawAll();
  EXPECT_EQ(host.width, 560);
  EXPECT_EQ(host.height, 384);
}

TEST(Screen, ClientSizesAScriptAsksForStayWithinWhatASurfaceHolds) {
  FakeHost host;
  TScreen screen(host);
  screen.CreateOffscreen();
  screen.SetClientSize(1000000, -5);
  screen.EnsureOffscreenSize();
  EXPECT_EQ(screen.client_width(), 4000);
  EXPECT_EQ(screen.client_height(), 1);
  screen.DrawAll();
  EXPECT_EQ(host.width, 4000);
  EXPECT_EQ(host.height, 1);
}

TEST(Screen, PrepareScreenRestoresTheFirstClientSize) {
  FakeHost host;
  TScreen screen(host);
  screen.CreateOffscreen();
  screen.PrepareScreen();
  screen.SetClientSize(640, 480);
  screen.PrepareScreen();
  EXPECT_EQ(screen.client_width(), 560);
  EXPECT_EQ(screen.client_height(), 384);
}

}  // namespace
}  // namespace pelka::graphics
