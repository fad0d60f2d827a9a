// A long play that keeps throwing the world away stays within a small constant of its memory: a
// game that switches between two projects every frame, and one whose page is reloaded (F5) again
// and again. Each game runs a short and a long time and the player's resident peaks are compared.
// The sanitizer's quarantine of freed memory is kept small, so that what it holds back does not
// pass for a leak.
#include <gtest/gtest.h>

#include <string>

#include "player_run.h"
#include "resource/project_manager.h"
#include "resource/text_util.h"

namespace pelka::app {
namespace {

namespace fs = std::filesystem;
using testing::WriteFile;

// Writes a project folder (made when missing), with an empty project file, holding the page `page`
// of one class, made by a generator, whose source is `source` after its extends line.
void WritePage(const fs::path& folder, const std::string& page, const std::string& class_name,
               const std::string& source) {
  WriteFile(folder / "default.pelkaprj",
            resource::JoinLines(resource::TPrjManager::NewProjectLines()));
  WriteFile(folder / page,
            "<resourcelist name=\"usr\">\n <resourcelist name=\"classes\">\n  <class name=\"" +
                class_name + "\" src=\"" + class_name + ".pelka\"/>\n </resourcelist>\n" +
                " <resourcelist name=\"gen\">\n  <generator className=\"" + class_name +
                "\" name=\"$" + class_name + "\"/>\n </resourcelist>\n</resourcelist>\n");
  WriteFile(folder / (class_name + ".pelka"), "extends classes.game.Char;\n" + source);
}

class WorldLifetimeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    game_ = fs::path(::testing::TempDir()) /
            ("pelka-world-" +
             std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(game_);
  }
  void TearDown() override { fs::remove_all(game_); }

  // The player's resident peak in KiB over `frames` passes, with `input` when not empty.
  long PeakKib(int frames, const std::string& input = {}) {
    std::string arguments = "--headless --frames " + std::to_string(frames) + " ";
    if (!input.empty()) {
      WriteFile(game_.parent_path() / (game_.filename().string() + ".input"), input);
      arguments += "--input '" + game_.string() + ".input' ";
    }
    std::string log;
    long peak = 0;
    const int status = pelka::testing::RunCommand(
        "ASAN_OPTIONS=detect_leaks=0:quarantine_size_mb=1 timeout 600 " +
            std::string(PELKA_BINARY_DIR) + "/pelka " + arguments + "'" + game_.string() + "'",
        log, &peak);
    EXPECT_EQ(status, 0) << log.substr(0, 4000);
    EXPECT_EQ(log.find("Decref failed"), std::string::npos) << log.substr(0, 4000);
    return peak;
  }

  fs::path game_;
};

// What a thousand more switches, or five hundred more reloads, may add once the first ones have
// been made: what the allocator keeps for itself, and no more. A world's processes, when they were
// kept, took about 10 KB each time.
constexpr long kGrowthKib = 3 * 1024;

TEST_F(WorldLifetimeTest, SwitchingProjectsEveryFrameKeepsItsMemory) {
  WritePage(game_, "index.cmml", "There",
            "s = \"a\" + 1;\na = new Array();\na.add(s);\nopenPage(\"sub\\\\back.cmml\");\n"
            "while (1) update();\n");
  WritePage(game_ / "sub", "back.cmml", "Back",
            "t = \"b\" + 2;\nopenPage(\"..\\\\index.cmml\");\nwhile (1) update();\n");
  const long short_run = PeakKib(200);
  const long long_run = PeakKib(1200);
  EXPECT_LT(long_run - short_run, kGrowthKib) << short_run << " KiB after 200 frames";
}

TEST_F(WorldLifetimeTest, ReloadingAgainAndAgainKeepsItsMemory) {
  WritePage(game_, "index.cmml", "Title",
            "$best = \"x\" + 1;\nheld = new Array();\nheld.add($best);\nwhile (1) update();\n");
  // F5 every other frame.
  const auto presses = [](int frames) {
    std::string input;
    for (int frame = 2; frame < frames; frame += 2) {
      input +=
          std::to_string(frame) + " key down F5\n" + std::to_string(frame + 1) + " key up F5\n";
    }
    return input;
  };
  const long short_run = PeakKib(200, presses(200));
  const long long_run = PeakKib(1200, presses(1200));
  EXPECT_LT(long_run - short_run, kGrowthKib) << short_run << " KiB after 100 reloads";
}

}  // namespace
}  // namespace pelka::app
