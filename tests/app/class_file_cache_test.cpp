// Compiled class files as a player meets them: a game run cold (no class files) and warm (loading
// what the cold run wrote) writes the same lines, runtime errors and UTF-8 sources included; a
// damaged class file is reported and the class compiles from source; two players starting at once
// on an empty cache both run and leave whole files. Each test has a system folder of its own, so
// its cache is too.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <future>
#include <string>
#include <vector>

#include "player_run.h"

namespace pelka::app {
namespace {

namespace fs = std::filesystem;
using testing::GameLines;
using testing::RunPlayer;

class ClassFileCacheTest : public ::testing::Test {
 protected:
  void SetUp() override {
    system_ = fs::path(::testing::TempDir()) /
              ("pelka-class-files-" +
               std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(system_);
    fs::create_directories(system_);
    fs::copy(fs::path(PELKA_BINARY_DIR) / "Kernel", system_ / "Kernel",
             fs::copy_options::recursive);
  }
  void TearDown() override { fs::remove_all(system_); }

  // The game's lines of one headless run of `game` on this test's system folder.
  std::string Run(const fs::path& game, const std::string& log_name) {
    std::string log;
    const int status = RunPlayer("--headless --frames 30 --log - --system-dir '" +
                                     system_.string() + "' '" + game.string() + "'",
                                 log);
    EXPECT_EQ(status, 0) << log;
    std::ofstream(system_ / log_name) << log;
    return GameLines(log, game);
  }
  std::vector<fs::path> ClassFiles() const {
    std::vector<fs::path> files;
    if (!fs::exists(system_ / "Temp")) return files;
    for (const auto& entry : fs::recursive_directory_iterator(system_ / "Temp")) {
      if (entry.is_regular_file()) files.push_back(entry.path());
    }
    return files;
  }
  // A copy of a game of the tests, since a run writes into its folder.
  fs::path Game(const std::string& name) {
    const fs::path copy = system_ / ("game-" + name);
    fs::copy(fs::path(PELKA_SOURCE_DIR) / "tests" / "games" / name, copy,
             fs::copy_options::recursive);
    return copy;
  }

  fs::path system_;
};

TEST_F(ClassFileCacheTest, ColdAndWarmRunsWriteTheSameLines) {
  struct Case {
    const char* game;
    const char* says;  // a line of both runs
  } cases[] = {
      {"runtime_error", "[message box] Division by zero\n"},
      // Classes saved as UTF-8 are stamped by the text they compiled to.
      {"utf8_source", "\nあいう\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.game);
    fs::remove_all(system_ / "Temp");
    const fs::path game = Game(c.game);
    const std::string cold = Run(game, "cold.log");
    const std::vector<fs::path> written = ClassFiles();
    // The kernel's classes and the game's.
    EXPECT_GT(written.size(), 20u);
    std::vector<fs::file_time_type> times;
    for (const fs::path& file : written)
      times.push_back(fs::last_write_time(file));
    const std::string warm = Run(game, "warm.log");
    EXPECT_EQ(warm, cold);
    EXPECT_NE(warm.find(c.says), std::string::npos) << warm;
    EXPECT_EQ(warm.find("not a valid Class File"), std::string::npos) << warm;
    // Every class was loaded: a class compiled again would have rewritten its file.
    ASSERT_EQ(ClassFiles(), written);
    for (size_t i = 0; i < written.size(); ++i)
      EXPECT_EQ(fs::last_write_time(written[i]), times[i]) << written[i];
  }
}

TEST_F(ClassFileCacheTest, ADamagedClassFileIsReportedAndTheSourceCompiles) {
  const fs::path game = Game("runtime_error");
  const std::string cold = Run(game, "cold.log");
  int damaged = 0;
  for (const fs::path& file : ClassFiles()) {
    if (file.filename().string().find("Worker") == std::string::npos) continue;
    std::string bytes = testing::ReadFile(file);
    ASSERT_GT(bytes.size(), 40u);
    bytes.resize(bytes.size() / 2);
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
    ++damaged;
  }
  ASSERT_EQ(damaged, 1);
  const std::string warm = Run(game, "warm.log");
  EXPECT_NE(warm.find("Compiling Worker.pelka\nnot a valid Class File\n"), std::string::npos)
      << warm;
  std::string without = warm;
  without.erase(without.find("not a valid Class File\n"), 23);
  EXPECT_EQ(without, cold);
  // The class compiled again and its file was written whole.
  EXPECT_EQ(Run(game, "third.log"), cold);
}

TEST_F(ClassFileCacheTest, TwoPlayersOnAnEmptyCacheBothRun) {
  const fs::path first = Game("runtime_error");
  const fs::path second = system_ / "game-second";
  fs::copy(first, second, fs::copy_options::recursive);
  std::future<std::string> one =
      std::async(std::launch::async, [&] { return Run(first, "1.log"); });
  std::future<std::string> two =
      std::async(std::launch::async, [&] { return Run(second, "2.log"); });
  const std::string lines_one = one.get();
  const std::string lines_two = two.get();
  EXPECT_EQ(lines_one, lines_two);
  // Whatever order their writes took, every file left loads.
  const std::string after = Run(first, "3.log");
  EXPECT_EQ(after.find("not a valid Class File"), std::string::npos) << after;
  EXPECT_EQ(after, lines_one);
  for (const fs::path& file : ClassFiles())
    EXPECT_EQ(file.string().find(".tmp"), std::string::npos) << "left behind: " << file;
}

// Two games whose folders differ only in punctuation: the second compiles its classes and keeps
// them in files of its own, never loading what the first compiled.
TEST_F(ClassFileCacheTest, GamesAlikeButForPunctuationKeepTheirOwnFiles) {
  const fs::path first = system_ / "my game";
  const fs::path second = system_ / "my-game";
  fs::copy(Game("runtime_error"), first, fs::copy_options::recursive);
  fs::copy(first, second, fs::copy_options::recursive);
  const auto workers = [this] {
    std::vector<fs::path> files;
    for (const fs::path& file : ClassFiles()) {
      if (file.filename().string().find("Worker") != std::string::npos) files.push_back(file);
    }
    return files;
  };
  const std::string lines = Run(first, "first.log");
  ASSERT_EQ(workers().size(), 1u);
  EXPECT_EQ(Run(second, "second.log"), lines);
  EXPECT_EQ(workers().size(), 2u);
}

}  // namespace
}  // namespace pelka::app
