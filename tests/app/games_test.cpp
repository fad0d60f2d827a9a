// Games run end to end by the built player as a user would, each once, headless, with the files
// kept for it: the games in tests/games keep theirs beside them, and each bundled example
// examples/NAME that has a folder tests/examples/NAME keeps them there. The kept files are
//   frames         how many passes of the frame loop the run takes (else 60)
//   status         the player's exit status (else 0)
//   input          the run's scripted input
//   expected.log   the console lines the game writes after the boot's "Ready"
//   expected.png   the last frame drawn, pixel for pixel
//   expected.audio the hash of what the sound device played (the headless run is repeatable)
// and each expected file is checked against the run, and the player stays under a memory ceiling;
// another kind of expected file is one more entry of kChecks. A game runs in a copy of its folder,
// since running a game writes files (its project stamp, pages it creates), with its songs (*.mml)
// compiled as an author would.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "player_run.h"
#include "recorded_audio.h"

namespace pelka::app {
namespace {

namespace fs = std::filesystem;
using testing::AudioHash;
using testing::ExpectSamePicture;
using testing::GameLines;
using testing::ReadFile;
using testing::RecordedSamples;
using testing::RunPlayer;
using testing::Sound;
using testing::Sounds;

constexpr int kDefaultFrames = 60;
constexpr long kMemoryCeilingKib = 1536L * 1024;

// A game and where its kept files are.
struct KeptGame {
  std::string name;
  fs::path game;
  fs::path kept;
};

// One run of a game, as the checks see it.
struct GameRun {
  fs::path folder;  // the copy the game ran in
  fs::path shot;    // where the last frame goes
  fs::path audio;   // where the recording goes
  std::string log;
  long peak_kib = 0;  // the player's largest resident set
};

// What an expected file asks of the run, and how the run is checked against it.
struct Check {
  const char* expected;  // the kept file's name
  // The player's options that make the run write what is checked.
  std::string (*options)(const GameRun& run);
  void (*compare)(const GameRun& run, const fs::path& expected);
};

const Check kChecks[] = {
    {"expected.log", [](const GameRun&) { return std::string(); },
     [](const GameRun& run, const fs::path& expected) {
       EXPECT_EQ(GameLines(run.log, run.folder), ReadFile(expected)) << run.log;
     }},
    {"expected.png", [](const GameRun& run) { return "--screenshot '" + run.shot.string() + "' "; },
     [](const GameRun& run, const fs::path& expected) { ExpectSamePicture(run.shot, expected); }},
    {"expected.audio",
     [](const GameRun& run) { return "--record-audio '" + run.audio.string() + "' "; },
     [](const GameRun& run, const fs::path& expected) {
       const std::vector<uint8_t> samples = RecordedSamples(run.audio);
       std::string heard;
       for (const Sound& sound : Sounds(samples))
         heard += " " + std::to_string(sound.start) + "+" + std::to_string(sound.length);
       EXPECT_EQ(AudioHash(samples) + "\n", ReadFile(expected))
           << samples.size() << " samples; sounds at" << heard;
     }},
};

// Compiles each song of the game's folder next to it.
void CompileSongs(const fs::path& folder) {
  for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
    if (entry.path().extension() != ".mml") continue;
    const fs::path song = entry.path();
    const fs::path compiled = fs::path(song).replace_extension(".lmt");
    const std::string command = std::string(PELKA_BINARY_DIR) + "/pelka-mml '" + song.string() +
                                "' '" + compiled.string() + "' 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
  }
}

// Runs the game in a fresh copy named `copy` below the temporary folder, as its kept files say;
// the player's exit status.
int RunGame(const fs::path& game, const fs::path& kept, const std::string& copy, GameRun& run) {
  run.folder = fs::path(::testing::TempDir()) / copy;
  run.shot = fs::path(::testing::TempDir()) / (copy + ".png");
  run.audio = fs::path(::testing::TempDir()) / (copy + ".wav");
  fs::remove_all(run.folder);
  fs::remove(run.shot);
  fs::remove(run.audio);
  fs::copy(game, run.folder, fs::copy_options::recursive);
  CompileSongs(run.folder);
  const int frames =
      fs::exists(kept / "frames") ? std::stoi(ReadFile(kept / "frames")) : kDefaultFrames;
  std::string arguments = "--headless --frames " + std::to_string(frames) + " --log - ";
  if (fs::exists(kept / "input")) arguments += "--input '" + (kept / "input").string() + "' ";
  for (const Check& check : kChecks) {
    if (fs::exists(kept / check.expected)) arguments += check.options(run);
  }
  return RunPlayer(arguments + "'" + run.folder.string() + "'", run.log, &run.peak_kib);
}

class GamesTest : public ::testing::TestWithParam<KeptGame> {};

TEST_P(GamesTest, RunsAsItsExpectedFilesSay) {
  const KeptGame& game = GetParam();
  GameRun run;
  const int status =
      fs::exists(game.kept / "status") ? std::stoi(ReadFile(game.kept / "status")) : 0;
  ASSERT_EQ(RunGame(game.game, game.kept, "game_" + game.name, run), status) << run.log;
  // A game, hostile or not, never takes the machine: far below what a game could take unbounded,
  // with room for the sanitizers' own memory.
  EXPECT_LT(run.peak_kib, kMemoryCeilingKib) << "KiB of resident memory at the most";
  for (const Check& check : kChecks) {
    if (!fs::exists(game.kept / check.expected)) continue;
    SCOPED_TRACE(check.expected);
    check.compare(run, game.kept / check.expected);
  }
}

// The folders below tests/`kept_in` that keep an expected file, each for the game of its name in
// `games_in` (a folder of the source tree).
std::vector<KeptGame> KeptGames(const std::string& kept_in, const std::string& games_in) {
  const fs::path source = PELKA_SOURCE_DIR;
  std::vector<KeptGame> games;
  for (const fs::directory_entry& entry : fs::directory_iterator(source / "tests" / kept_in)) {
    const bool checked = std::any_of(std::begin(kChecks), std::end(kChecks), [&](const Check& c) {
      return fs::exists(entry.path() / c.expected);
    });
    const std::string name = entry.path().filename();
    if (checked) games.push_back({name, source / games_in / name, entry.path()});
  }
  std::sort(games.begin(), games.end(),
            [](const KeptGame& a, const KeptGame& b) { return a.name < b.name; });
  return games;
}

std::string GameName(const ::testing::TestParamInfo<KeptGame>& info) {
  return info.param.name;
}

INSTANTIATE_TEST_SUITE_P(Games, GamesTest, ::testing::ValuesIn(KeptGames("games", "tests/games")),
                         GameName);
INSTANTIATE_TEST_SUITE_P(Examples, GamesTest,
                         ::testing::ValuesIn(KeptGames("examples", "examples")), GameName);

// The bundled example that keeps no files: a few lines over some frames, and a normal end.
TEST(HelloExampleTest, PrintsItsLinesAndEnds) {
  const fs::path hello = fs::path(PELKA_SOURCE_DIR) / "examples" / "hello";
  GameRun run;
  ASSERT_EQ(RunGame(hello, hello, "example_hello", run), 0) << run.log;
  const std::string lines = GameLines(run.log, run.folder);
  for (const char* said : {"Hello, world! (1)\n", "Hello, world! (3)\n", "Bye.\n"})
    EXPECT_NE(lines.find(said), std::string::npos) << said << "\n" << run.log;
  EXPECT_EQ(lines.find("[message box]"), std::string::npos) << run.log;
}

}  // namespace
}  // namespace pelka::app
