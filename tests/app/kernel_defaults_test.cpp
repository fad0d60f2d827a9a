// Kernel methods whose arguments may be left out: a default goes to a local, since an argument the
// caller did not pass cannot be assigned. Each game runs in the player, headless.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/player.h"
#include "built_player.h"
#include "platform/file_system.h"
#include "platform/headless/headless_backend.h"
#include "resource/scratch_folder.h"
#include "services/ranking.h"

namespace pelka::app {
namespace {

namespace fs = std::filesystem;

constexpr const char* kProject =
    "<resourcelist name>\r\n <resourcelist name=\"pages\">\r\n"
    " </resourcelist>\r\n</resourcelist>\r\n";

// A game of one page whose object of class Game runs `body`; `resources` go into the page.
class KernelDefaultsTest : public testing::BuiltPlayerTest {
 protected:
  // The player goes before its game folder.
  ~KernelDefaultsTest() override { player.reset(); }

  void RunGame(const std::string& body, const std::string& resources = "", long frames = 5) {
    for (const fs::path& file : brought_)
      fs::copy_file(file, folder_.path() / file.filename());
    Write("default.pelkaprj", kProject);
    Write("index.cmml",
          "<resourcelist name=\"usr\">\r\n <resourcelist name=\"classes\">\r\n"
          "  <class name=\"Game\" src=\"Game.pelka\"/>\r\n </resourcelist>\r\n" +
              resources +
              " <resourcelist name=\"gen\">\r\n"
              "  <generator className=\"Game\" name=\"$game\"/>\r\n"
              " </resourcelist>\r\n</resourcelist>\r\n");
    Write("Game.pelka", "extends classes.game.Char;\r\n" + body);
    MakePlayer(frames, folder_.inside());
    ASSERT_EQ(player->Run(), kExitNormal);
    EXPECT_TRUE(backend.recorded_message_box().shown().empty());
  }

  platform::Colour PixelAt(int x, int y) const {
    const platform::PixelView frame = player->LastFrame();
    EXPECT_TRUE(x < frame.width && y < frame.height);
    return frame.pixels[y * frame.pitch + x];
  }

  void Write(const std::string& name, const std::string& text) {
    std::ofstream(folder_.path() / name, std::ios::binary) << text;
  }

  resource::testing::ScratchFolder folder_{"kernel_defaults"};
  // Files copied into the game's folder before it runs.
  std::vector<fs::path> brought_;
};

TEST_F(KernelDefaultsTest, ShapesLeftWithoutAColourAreWhite) {
  RunGame(
      "function draw() {\r\n"
      "  fillRect(10, 10, 30, 30);\r\n"
      "  drawLine(50, 10, 90, 10);\r\n"
      "}\r\n"
      "$bgcolor = 0;\r\n"
      "while (1) update();\r\n");
  EXPECT_EQ(PixelAt(20, 20) & 0xFFFFFF, 0xFFFFFFu);
  EXPECT_EQ(PixelAt(60, 10) & 0xFFFFFF, 0xFFFFFFu);
  EXPECT_EQ(PixelAt(40, 40) & 0xFFFFFF, 0u);
}

TEST_F(KernelDefaultsTest, APanelDrawnWithoutAnAlphaIsSolid) {
  RunGame(
      "function draw() {\r\n"
      "  $panel.draw(100, 100, 0, 0, 20, 20, 0);\r\n"
      "}\r\n"
      "$panel = new Panel(20, 20);\r\n"
      "$panel.fillRect(0, 0, 20, 20, 255);\r\n"
      "$bgcolor = 0;\r\n"
      "while (1) update();\r\n");
  const platform::Colour red = PixelAt(110, 110) & 0xFFFFFF;
  // The panel's colour 255 is pure red in the game's colour order; solid means no background
  // shows through.
  EXPECT_NE(red, 0u);
  EXPECT_EQ(red, PixelAt(101, 101) & 0xFFFFFF);
  EXPECT_EQ(PixelAt(90, 90) & 0xFFFFFF, 0u);
  const uint32_t channels[] = {red & 0xFF, (red >> 8) & 0xFF, (red >> 16) & 0xFF};
  int full = 0;
  for (uint32_t channel : channels) {
    EXPECT_TRUE(channel == 0 || channel == 0xFF) << std::hex << red;
    full += channel == 0xFF;
  }
  EXPECT_EQ(full, 1) << std::hex << red;
}

// Text measured without a size is measured at 12, the size drawText draws it at: each box below
// is as wide (or as tall) as its measure, drawn in white on black.
TEST_F(KernelDefaultsTest, TextMeasuredWithoutASizeIsMeasuredAtTwelve) {
  RunGame(
      "function draw() {\r\n"
      "  fillRect(0, 10, textWidth(\"PAUSE\") - 1, 12);\r\n"
      "  fillRect(0, 20, textWidth(\"PAUSE\", 12) - 1, 22);\r\n"
      "  fillRect(200, 0, 202, textHeight(\"PAUSE\") - 1);\r\n"
      "  fillRect(210, 0, 212, textHeight(\"PAUSE\", 12) - 1);\r\n"
      "}\r\n"
      "$bgcolor = 0;\r\n"
      "while (1) update();\r\n");
  auto run = [this](int x, int y, int dx, int dy) {
    int length = 0;
    while ((PixelAt(x + length * dx, y + length * dy) & 0xFFFFFF) == 0xFFFFFFu)
      ++length;
    return length;
  };
  const int width = run(0, 21, 1, 0);
  const int height = run(211, 0, 0, 1);
  ASSERT_GT(width, 0);
  ASSERT_GT(height, 0);
  EXPECT_EQ(run(0, 11, 1, 0), width);
  EXPECT_EQ(run(201, 0, 0, 1), height);
}

// A pattern drawn with drawPatternEx but without an alpha or a scale shows solid at its own size,
// exactly as with alpha 255 and scale 1 given. The pattern is cut from the kernel's own picture.
TEST_F(KernelDefaultsTest, PatternsTurnedWithoutAlphaOrScaleAreSolidAtTheirSize) {
  brought_.push_back(fs::path(PELKA_SOURCE_DIR) / "kernel" / "images" / "404.bmp");
  RunGame(
      "function draw() {\r\n"
      "  drawPatternEx(40, 40, $pat, 0, 0, 0, 255, 1);\r\n"
      "  drawPatternEx(140, 40, $pat, 0, 0, 0);\r\n"
      "  drawPatternEx(240, 40, $pat, 0, 0, 0, 255);\r\n"
      "  drawPatternEx(340, 40, $pat, 0, 0, 0, null, 1);\r\n"
      "}\r\n"
      "$bgcolor = 8421504;\r\n"
      "while (1) update();\r\n",
      " <resourcelist name=\"patterns\">\r\n"
      "  <cpattern name=\"$pat\" src=\"404.bmp\"/>\r\n"
      " </resourcelist>\r\n");
  // The box around each centre, wider than the pattern: the same pixels as the reference at 40.
  auto box = [this](int centre) {
    std::vector<platform::Colour> pixels;
    for (int y = 10; y < 70; ++y)
      for (int x = centre - 30; x < centre + 30; ++x)
        pixels.push_back(PixelAt(x, y) & 0xFFFFFF);
    return pixels;
  };
  const std::vector<platform::Colour> reference = box(40);
  ASSERT_NE(std::count(reference.begin(), reference.end(), 0x808080u),
            static_cast<std::ptrdiff_t>(reference.size()));
  for (int centre : {140, 240, 340})
    EXPECT_EQ(box(centre), reference) << "at x " << centre;
}

// The ranking opens its resource's browserURL when open() is given no address, and the ID signs
// the parameters with the project's and the kernel's identities.
TEST_F(KernelDefaultsTest, TheRankingOpensItsOwnAddressWhenGivenNone) {
  RunGame(
      "r = _n_getResource(\"usr.rank\");\r\n"
      "r.setParam(\"name\", \"Ann\");\r\n"
      "r.setParam(\"score\", 100);\r\n"
      "r.open();\r\n"
      "r.setParam(\"score\", 5);\r\n"
      "r.open(\"https://example.com/other\");\r\n"
      "exitGame();\r\n",
      " <Ranking name=\"rank\" browserURL=\"https://example.com/rank\"/>\r\n");
  const uint32_t project = player->game().project().fingerprint();
  const uint32_t kernel = player->boot_state().kernel_id;
  platform::RecordedLauncher unused_launcher;
  services::TRanking signer(backend.clock(), unused_launcher, console,
                            {[project] { return project; }, [kernel] { return kernel; }});
  signer.SetParam("name", "Ann");
  signer.SetParam("score", "100");
  const std::string first = signer.Address("https://example.com/rank");
  signer.ClearParam();
  signer.SetParam("score", "5");
  const std::string second = signer.Address("https://example.com/other");
  EXPECT_EQ(backend.recorded_launcher().opened(), (std::vector<std::string>{first, second}));
}

}  // namespace
}  // namespace pelka::app
