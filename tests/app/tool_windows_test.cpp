// The player's own windows on screen, under SDL's dummy video driver with its software renderer:
// the main window's menu bar over the game, the application information window and the
// profiler's results window, each drawn with fixed content and compared with its reference
// picture; and what the windows' views do to their models.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/about_view.h"
#include "app/app_info.h"
#include "app/main_menu.h"
#include "app/time_ana_result_view.h"
#include "compiler/random.h"
#include "platform/cp932.h"
#include "platform/headless/headless_backend.h"
#include "platform/sdl/sdl_inspection.h"
#include "recording_menu_host.h"
#include "resource/world_fixture.h"
#include "services/time_analyzer.h"
#include "tool_picture.h"

namespace pelka::app {
namespace {

using platform::Colour;
using resource::testing::Cp;

// Pixels read back from a window, row by row, with the size they were read at.
struct Shot {
  std::vector<Colour> pixels;
  int width = 0;
  int height = 0;
};

class ToolWindowsTest : public ::testing::Test {
 protected:
  // Every test draws real windows, so a back end that fails to start stops the test here.
  void SetUp() override {
    backend = testing::DummySdlBackend();
    ASSERT_NE(backend, nullptr);
  }

  // Fails the test when no tool window is known by `id`, and then returns a default place.
  platform::SdlWindowPlace ToolPlace(const char* id) {
    platform::SdlWindowPlace place;
    EXPECT_TRUE(platform::InspectSdlToolWindow(*backend, id, place));
    return place;
  }
  // A frame shown, then the window drawn once more and read.
  Shot ToolShot(const char* id) {
    // Drawing first makes sure the window's latest content is on screen before its pixels are
    // read.
    backend->tool_ui().DrawToolWindows();
    Shot shot;
    EXPECT_TRUE(platform::ReadSdlToolWindow(*backend, id, shot.pixels, shot.width, shot.height));
    return shot;
  }

  // The user closes the tool window known by `id` with its close box.
  void ClickCloseBox(const char* id) {
    ASSERT_TRUE(platform::PushSdlToolCloseBox(*backend, id));
    platform::Event game;
    // Polling until the queue is empty lets the back end take in the pushed close click. Any game
    // events polled on the way are dropped.
    while (backend->events().Poll(game)) {
    }
    backend->tool_ui().DrawToolWindows();
  }

  std::unique_ptr<platform::Backend> backend;
};

// A game frame whose colour changes along both axes, so that a game area moved by a pixel shows.
std::vector<Colour> GameFrame() {
  // Red is x / 3 and green is y / 2, so red stays within 0..186 and green within 0..191, and no
  // channel wraps. For example, pixel (300, 200) is red 100, green 100.
  std::vector<Colour> frame(static_cast<size_t>(560) * 384);
  for (int y = 0; y < 384; ++y) {
    for (int x = 0; x < 560; ++x) {
      frame[static_cast<size_t>(y) * 560 + x] =
          platform::MakeColour(static_cast<uint8_t>(x / 3), static_cast<uint8_t>(y / 2), 0x80);
    }
  }
  return frame;
}

TEST_F(ToolWindowsTest, TheMenuBarSitsAboveTheGameArea) {
  testing::RecordingHost host;
  platform::RecordedLauncher launcher;
  MainMenu menu{host, launcher};
  host.sound = false;
  backend->tool_ui().SetMenuBar([&] { menu.Draw(); });
  const std::vector<Colour> frame = GameFrame();
  backend->window().Present({frame.data(), 560, 384, 560});
  backend->tool_ui().DrawToolWindows();
  Shot shot;
  ASSERT_TRUE(platform::ReadSdlMainWindow(*backend, shot.pixels, shot.width, shot.height));
  ASSERT_EQ(shot.width, 560);
  ASSERT_GT(shot.height, 384);
  // Below the bar the game's pixels, unscaled and unmoved.
  const int bar = shot.height - 384;
  for (int y : {0, 1, 200, 383}) {
    for (int x : {0, 1, 300, 559}) {
      EXPECT_EQ(shot.pixels[static_cast<size_t>(y + bar) * 560 + x],
                frame[static_cast<size_t>(y) * 560 + x])
          << x << "," << y;
    }
  }
  testing::ExpectToolPicture(shot.pixels, shot.width, shot.height, "main_menu_bar");
}

// A tool-window test with a loaded world, a project manager over it, and the about model built on
// both.
class AboutViewTest : public ToolWindowsTest,
                      public resource::testing::TestWorld<resource::testing::FakeScripts> {
 protected:
  AboutViewTest() {
    Load(
        "<resourcelist name=\"kernel\"><resourcelist name=\"usrglobal\"></resourcelist>"
        "</resourcelist>");
    // A fixed kernel id and a reset script random generator give the about window the same content
    // on each run, which the picture comparison needs.
    boot.kernel_id = 0x2468ACE1;
    compiler::ScriptRandom() = compiler::RandomGenerator();
    WriteFile("default.pelkaprj",
              Cp("<resourcelist name=\"p\"><resourcelist name=\"pages\"></resourcelist>"
                 "<resourcelist name=\"params\">"
                 "<param name=\"title\" value=\"インベーダー\"/>"
                 "<param name=\"version\" value=\"1.2\"/>"
                 "<param name=\"author\" value=\"ペルカ太郎\"/>"
                 "<param name=\"mail\" value=\"taro@example.jp\"/>"
                 "<param name=\"web\" value=\"https://example.jp/invaders/\"/>"
                 "<param name=\"cond\" value=\"フリーソフト\"/>"
                 "</resourcelist></resourcelist>"));
    // Opening the project gives the model the title, version and other params written just above.
    manager.open(Path("default.pelkaprj"));
  }
  // Puts back the generator taken before the constructor body reset it.
  ~AboutViewTest() override { compiler::ScriptRandom() = saved_random_; }

  // Member initializers run before the constructor body, so this holds the generator as it was
  // before the test.
  compiler::RandomGenerator saved_random_ = compiler::ScriptRandom();
  resource::testing::FixedClock clock;
  resource::TPrjManager manager{world, clock};
  BootState boot;
  platform::RecordedLauncher launcher;
  // Declared after manager, boot and launcher, which it is built from, so they exist first.
  TFormAbout about{manager, boot, launcher};
};

TEST_F(AboutViewTest, ShowsTheGamesFieldsAndTheSystemsPanel) {
  ASSERT_NE(backend, nullptr);
  AboutView view{about, backend->tool_ui()};
  view.Show();
  // Showing activates the model: the values are read.
  EXPECT_TRUE(about.visible());
  // The model holds its values in CP932, so the value is converted before comparing with UTF-8
  // text.
  EXPECT_EQ(platform::Cp932ToUtf8(about.PanelUsr()[TFormAbout::kTitle].value), "インベーダー");
  platform::SdlWindowPlace place = ToolPlace(AboutView::kWindowId);
  EXPECT_TRUE(place.exists);
  EXPECT_EQ(place.title, "アプリケーション情報");
  EXPECT_EQ(place.width, 429);
  EXPECT_EQ(place.height, 350);
  Shot shot = ToolShot(AboutView::kWindowId);
  testing::ExpectToolPicture(shot.pixels, shot.width, shot.height, "about");
}

TEST_F(AboutViewTest, OkClosesTheWindowAndTheViewTakesItsWindowWithIt) {
  ASSERT_NE(backend, nullptr);
  {
    // The view lives only in this block: once it is destroyed, its window is expected to be closed
    // even after it was shown again.
    AboutView view{about, backend->tool_ui()};
    view.Show();
    backend->tool_ui().DrawToolWindows();
    // OK acts on the model; the draw that follows is where the view is expected to close the
    // window.
    about.ClickOK();
    backend->tool_ui().DrawToolWindows();
    EXPECT_FALSE(backend->tool_ui().IsToolWindowOpen(AboutView::kWindowId));
    view.Show();
    EXPECT_TRUE(backend->tool_ui().IsToolWindowOpen(AboutView::kWindowId));
  }
  EXPECT_FALSE(backend->tool_ui().IsToolWindowOpen(AboutView::kWindowId));
}

TEST_F(AboutViewTest, TheCloseBoxClosesTheWindowAndTheModelKnows) {
  ASSERT_NE(backend, nullptr);
  AboutView view{about, backend->tool_ui()};
  view.Show();
  backend->tool_ui().DrawToolWindows();
  ClickCloseBox(AboutView::kWindowId);
  EXPECT_FALSE(backend->tool_ui().IsToolWindowOpen(AboutView::kWindowId));
  EXPECT_FALSE(about.visible());
  // Showing again after the close box reopens the window and makes the model visible again.
  view.Show();
  EXPECT_TRUE(about.visible());
  EXPECT_TRUE(backend->tool_ui().IsToolWindowOpen(AboutView::kWindowId));
}

// The profiler's results window's model: passes of several lengths measured, sorted by their total
// time.
struct MeasuredResults {
  // Totals per section are 50 ms for 45 (10 × 5), 48 ms for 47 (4 × 12), 100 ms for 10 (1 × 100)
  // and 3 ms for 70 (3 × 1). Sections 45 and 47 are close in total but far apart in pass count.
  MeasuredResults() {
    // Clears earlier sections so that only the passes below are counted.
    profiler.ResetSections();
    const struct {
      int section;
      int passes;
      double ms;
    } passes[] = {{45, 10, 5}, {47, 4, 12}, {10, 1, 100}, {70, 3, 1}};
    for (const auto& pass : passes) {
      for (int i = 0; i < pass.passes; ++i) {
        profiler.BeginSection(pass.section);
        clock.Advance(pass.ms);
        profiler.EndSection(pass.section);
      }
    }
    results.ShowResults();
    results.Sort(services::TFormTimeAnaResult::Order::kTotalTime);
  }

  // Declared before the profiler, which reads it, and the profiler before the results built from
  // it.
  platform::VirtualClock clock;
  services::TTimeAnalyzer profiler{clock};
  services::TFormTimeAnaResult results{profiler};
};

TEST_F(AboutViewTest, TwoWindowsOpenAtOnceShareOneFontAtlasAndEachShowsItsPicture) {
  ASSERT_NE(backend, nullptr);
  MeasuredResults measured;
  AboutView about_view{about, backend->tool_ui()};
  TimeAnaResultView results_view{measured.results, backend->tool_ui()};
  about_view.Show();
  results_view.Show();
  // Both windows must hand back the very same atlas pointer, and the font is expected to have been
  // built only once.
  const void* atlas = platform::SdlToolFontAtlas(*backend, AboutView::kWindowId);
  ASSERT_NE(atlas, nullptr);
  EXPECT_EQ(platform::SdlToolFontAtlas(*backend, TimeAnaResultView::kWindowId), atlas);
  // Each window's text is drawn from its own renderer's texture of the one atlas, in either order.
  Shot results_shot = ToolShot(TimeAnaResultView::kWindowId);
  testing::ExpectToolPicture(results_shot.pixels, results_shot.width, results_shot.height,
                             "time_ana_result");
  // The about window is read after the results window, so the two windows are tested in the
  // opposite order of showing.
  Shot about_shot = ToolShot(AboutView::kWindowId);
  testing::ExpectToolPicture(about_shot.pixels, about_shot.width, about_shot.height, "about");
  EXPECT_EQ(platform::SdlToolFontBuilds(*backend), 1);
}

TEST_F(ToolWindowsTest, TheProfilerResultsShowTheGridAndTheSortButtons) {
  MeasuredResults measured;
  TimeAnaResultView view{measured.results, backend->tool_ui()};
  view.Show();
  platform::SdlWindowPlace place = ToolPlace(TimeAnaResultView::kWindowId);
  EXPECT_EQ(place.title, "測定結果");
  Shot shot = ToolShot(TimeAnaResultView::kWindowId);
  testing::ExpectToolPicture(shot.pixels, shot.width, shot.height, "time_ana_result");
}

}  // namespace
}  // namespace pelka::app
