// `pelka --check GAME_DIR` run by the built player as an author would: the findings of games with
// faults planted in them (tests/games/check), no errors for the games that load, the deliberate
// faults of the bundled test games at their places, nothing of a game running, and the game
// folder left as it was, byte for byte.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "app/exit_status.h"
#include "player_run.h"

namespace pelka::app {
namespace {

namespace fs = std::filesystem;
using testing::ReadFile;
using testing::RunPlayer;

// Every file and folder below `folder`, with the bytes of each file.
std::map<std::string, std::string> Snapshot(const fs::path& folder) {
  std::map<std::string, std::string> entries;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder)) {
    const std::string name = fs::relative(entry.path(), folder).string();
    entries[name] = entry.is_directory() ? std::string("<folder>") : ReadFile(entry.path());
  }
  return entries;
}

std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

struct CheckRun {
  int status = -1;
  // What the player wrote, the game's folder written GAME (as a POSIX path and as the system
  // names it inside, with backslashes).
  std::string output;
  bool unchanged = false;  // the game's folder is as it was
};

// Checks a fresh copy of the game, named `copy` in the temporary folder.
CheckRun Check(const fs::path& game, const std::string& copy,
               const std::string& options = std::string()) {
  const fs::path folder = fs::path(::testing::TempDir()) / copy;
  fs::remove_all(folder);
  fs::copy(game, folder, fs::copy_options::recursive);
  const std::map<std::string, std::string> before = Snapshot(folder);
  CheckRun run;
  run.status = RunPlayer(options + "--check '" + folder.string() + "'", run.output);
  run.unchanged = Snapshot(folder) == before;
  std::string inside = folder.string();
  std::replace(inside.begin(), inside.end(), '/', '\\');
  run.output = Replaced(Replaced(run.output, folder.string(), "GAME"), inside, "GAME");
  return run;
}

std::string Lines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines)
    text += line + "\n";
  return text;
}

std::vector<std::string> SplitLines(const std::string& text) {
  std::istringstream lines(text);
  std::string line;
  std::vector<std::string> all;
  while (std::getline(lines, line))
    all.push_back(line);
  return all;
}

const fs::path kSource = PELKA_SOURCE_DIR;

struct FaultyGame {
  const char* name;  // below tests/games/check
  int status;
  std::vector<std::string> report;
};

const FaultyGame kFaultyGames[] = {
    {"bare_name",
     0,
     {"GAME/Walker.pelka:6:3: warning: a statement that is only the name 'update' does nothing; "
      "did you mean update()?",
      "no errors, 1 warning"}},
    {"misspelt",
     0,
     {"GAME/Player.pelka:5:7: warning: 'lfie' is read but never given a value, so it is always "
      "null",
      "GAME/Player.pelka:6:10: warning: local variable 'left' is read but never given a value in "
      "this function, so it is always null",
      "GAME/Player.pelka:10:5: warning: global '$bset' is read but nothing gives it a value, so it "
      "is always null",
      "GAME/Player.pelka:11:7: warning: no class defines a method 'fire': the call fails when it "
      "runs",
      "GAME/Player.pelka:12:11: warning: member 'lives' is read but no class gives it a value, so "
      "it is always null",
      "no errors, 5 warnings"}},
    // A generation error is at the end of the statement it is in.
    {"compile_error",
     kExitCheckFoundErrors,
     {"GAME/Caller.pelka:4:15: error: Caller:関数launchは未定義です",
      "GAME/index.cmml: error: 初期化に失敗しました", "2 errors, no warnings"}},
    // CR LF line ends and a double-byte character before the fault.
    {"syntax_error",
     kExitCheckFoundErrors,
     {"GAME/Broken.pelka:4:11: error: 文法エラー:GAME\\Broken.pelka expected ')' or an operator "
      "after '0'",
      "GAME/index.cmml: error: 初期化に失敗しました", "2 errors, no warnings"}},
    {"missing_class",
     kExitCheckFoundErrors,
     {"GAME/index.cmml: error: GAME\\Ghost.pelkaが見つかりません",
      "GAME/index.cmml: error: Cannot open file \"GAME\\Ghost.pelka\"", "2 errors, no warnings"}},
    {"missing_files",
     kExitCheckFoundErrors,
     {"GAME/default.pelkaprj: warning: the file gone.cmml that the resource $page_gone names does "
      "not exist",
      "GAME/index.cmml: error: GAME\\nothing.bmpというキャラクタパターンのファイルはありません",
      "GAME/index.cmml: warning: the file card.dat that the resource card names does not exist",
      "GAME/Noisy.pelka:3:11: warning: playSound names the file \"nothing.wav\", which does not "
      "exist",
      "GAME/Noisy.pelka:4:11: warning: playMusic names the file \"song.lmt\", which does not exist",
      "GAME/Noisy.pelka:5:10: warning: openPage names the file \"next.cmml\", which does not exist",
      "GAME/Noisy.pelka:6:11: warning: playMusic names the song text \"music.mml\", but plays a "
      "compiled music file: compile the text with pelka-mml into \"music.lmt\"",
      "1 error, 6 warnings"}},
    {"bad_bitmap",
     kExitCheckFoundErrors,
     {"GAME/index.cmml: error: GAME\\broken.bmp: bad bitmap: the file is truncated",
      "1 error, no warnings"}},
    {"bad_tag",
     kExitCheckFoundErrors,
     {"GAME/index.cmml: error: Bogusは不正なタグ名です", "1 error, no warnings"}},
    // The message quotes the rest of the page; its line breaks become blanks.
    {"unclosed",
     kExitCheckFoundErrors,
     {"GAME/index.cmml: error: invalid Tag :    the end  ", "1 error, no warnings"}},
    // The second page's class has the first page's class's name: after the first page the player
    // never compiles it, but the second page opened alone does, and fails.
    {"shadowed",
     kExitCheckFoundErrors,
     {"GAME/Boss.pelka:3:5: error: 文法エラー:GAME\\Boss.pelka expected an expression after '='",
      "GAME/stage.cmml: error: 初期化に失敗しました", "2 errors, no warnings"}},
    // The player would make a project file beside the page.
    {"foreign_page",
     0,
     {"GAME/sub/extra.cmml: warning: the page's folder has no default.pelkaprj: the player would "
      "make one to open the page; it is not checked",
      "no errors, 1 warning"}},
    {"unknown_generator_class",
     0,
     {"GAME/index.cmml: warning: when the page starts, the player says: "
      "$bat1のクラスBatはありません。オブジェクトの作成を中止します",
      "no errors, 1 warning"}},
    // The player makes the start page it does not find; the other page is checked.
    {"no_start_page",
     0,
     {"GAME/default.pelkaprj: warning: the start page index.cmml does not exist: the player "
      "makes it, as an empty page",
      "GAME/Walker.pelka:6:3: warning: a statement that is only the name 'update' does nothing; "
      "did you mean update()?",
      "no errors, 2 warnings"}},
    // Legitimate uses of names give nothing: a member a subclass sets, one the kernel's Char
    // sets two classes up, a field a generator sets, one another object sets, a global of the
    // page, a global set through its name, for-in.
    {"silent", 0, {"no errors, no warnings"}},
    // Each page is checked as the only one loaded after the project: the start page's class that
    // fails gives no fault to the fine page after it, nor does a class the start page misses.
    {"first_page_fails",
     kExitCheckFoundErrors,
     {"GAME/Broken.pelka:2:5: error: 文法エラー:GAME\\Broken.pelka expected an expression after "
      "'='",
      "GAME/index.cmml: error: 初期化に失敗しました", "2 errors, no warnings"}},
    {"first_page_missing",
     kExitCheckFoundErrors,
     {"GAME/index.cmml: error: GAME\\Ghost.pelkaが見つかりません",
      "GAME/index.cmml: error: Cannot open file \"GAME\\Ghost.pelka\"", "2 errors, no warnings"}},
    // A class that did not compile still defines its methods; one that does not parse may define
    // any, so no warning follows from its error.
    {"failed_helper",
     kExitCheckFoundErrors,
     {"GAME/Helper.pelka:3:21: error: Helper:関数missingFunctionは未定義です",
      "GAME/index.cmml: error: 初期化に失敗しました", "2 errors, no warnings"}},
    {"unparsed_helper",
     kExitCheckFoundErrors,
     {"GAME/Helper.pelka:3:9: error: 文法エラー:GAME\\Helper.pelka expected ')' or an operator "
      "after '1'",
      "GAME/index.cmml: error: 初期化に失敗しました", "2 errors, no warnings"}},
};

TEST(GameCheckTest, FaultyGamesGiveTheirFindings) {
  for (const FaultyGame& game : kFaultyGames) {
    SCOPED_TRACE(game.name);
    const CheckRun run =
        Check(kSource / "tests" / "games" / "check" / game.name, std::string("check_") + game.name);
    EXPECT_EQ(run.status, game.status);
    EXPECT_EQ(run.output, Lines(game.report));
    EXPECT_TRUE(run.unchanged);
  }
}

TEST(GameCheckTest, NothingOfTheGameRunsAndNothingIsWritten) {
  // Run, its classes and its generators' constructors would call a method of null, which the
  // player reports in a message box, and write a file in the game's "files" folder.
  const CheckRun run = Check(kSource / "tests" / "games" / "check" / "silent", "check_runs");
  EXPECT_EQ(run.output, "no errors, no warnings\n");
  EXPECT_TRUE(run.unchanged);
  const fs::path folder = fs::path(::testing::TempDir()) / "check_runs";
  EXPECT_FALSE(fs::exists(folder / "files"));
}

// The bundled test games whose pages do not load, deliberately, each with the errors it gives:
// the beginning of the line (the file, and for the syntax error its line and column) and the end.
struct LoadFault {
  const char* game;
  std::vector<std::pair<std::string, std::string>> errors;
};

const LoadFault kLoadFaults[] = {
    {"syntax_error",
     {{"GAME/Broken.pelka:4:5: ",
       "error: 文法エラー:GAME\\Broken.pelka expected an expression after '='"},
      {"GAME/index.cmml: ", "error: 初期化に失敗しました"}}},
    {"compile_error", {{"GAME/Caller.pelka:", "error: Caller:関数undefinedHelperは未定義です"}}},
    {"many_arguments",
     {{"GAME/Crowded.pelka:", "error: Crowded:関数crowdedのローカル変数が多すぎます（最大128個）"},
      {"GAME/Caller.pelka:", "error: Caller:引数が多すぎます（最大127個）"}}},
    {"screen_sprites",
     {{"GAME/index.cmml: ",
       "error: GAME\\missing.bmpというキャラクタパターンのファイルはありません"}}},
};

bool HasLine(const std::string& output, const std::string& begin, const std::string& end) {
  std::istringstream lines(output);
  std::string line;
  while (std::getline(lines, line)) {
    if (line.starts_with(begin) && line.ends_with(end)) return true;
  }
  return false;
}

TEST(GameCheckTest, DeliberateFaultsOfTheTestGamesAreFoundAtTheirPlaces) {
  for (const LoadFault& fault : kLoadFaults) {
    SCOPED_TRACE(fault.game);
    const CheckRun run =
        Check(kSource / "tests" / "games" / fault.game, std::string("check_") + fault.game);
    EXPECT_EQ(run.status, kExitCheckFoundErrors);
    for (const auto& [begin, end] : fault.errors)
      EXPECT_TRUE(HasLine(run.output, begin, end)) << begin << "..." << end << "\n" << run.output;
    EXPECT_TRUE(run.unchanged);
  }
}

TEST(GameCheckTest, GamesThatLoadGiveNoErrors) {
  std::vector<fs::path> games = {kSource / "examples" / "invaders",
                                 kSource / "examples" / "midi_tune",
                                 kSource / "examples" / "hello"};
  std::set<std::string> faulty;
  for (const LoadFault& fault : kLoadFaults)
    faulty.insert(fault.game);
  for (const fs::directory_entry& entry : fs::directory_iterator(kSource / "tests" / "games")) {
    const std::string name = entry.path().filename();
    if (fs::exists(entry.path() / "default.pelkaprj") && !faulty.count(name))
      games.push_back(entry.path());
  }
  // runtime_error fails only when it runs.
  ASSERT_TRUE(
      std::count(games.begin(), games.end(), kSource / "tests" / "games" / "runtime_error"));
  for (const fs::path& game : games) {
    SCOPED_TRACE(game.string());
    const CheckRun run = Check(game, "check_game_" + game.filename().string());
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(run.output.find(": error: "), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("no errors, "), std::string::npos) << run.output;
    EXPECT_TRUE(run.unchanged);
  }
}

TEST(GameCheckTest, ManyNamesInOneSourceStayBoundedAndTheReportIsCut) {
  const fs::path game = fs::path(::testing::TempDir()) / "check_many_names_source";
  fs::remove_all(game);
  fs::copy(kSource / "tests" / "games" / "check" / "bare_name", game);
  std::ofstream source(game / "Walker.pelka", std::ios::binary | std::ios::trunc);
  source << "extends classes.game.Char;\n";
  constexpr int kNames = 10000;
  for (int i = 0; i < kNames; ++i)
    source << "y = n" << i << ";\n";
  source.close();
  const CheckRun run = Check(game, "check_many_names");
  EXPECT_EQ(run.status, 0);
  const std::vector<std::string> all = SplitLines(run.output);
  ASSERT_EQ(all.size(), 102u) << run.output;
  EXPECT_EQ(all[0],
            "GAME/Walker.pelka:2:5: warning: 'n0' is read but never given a value, so it is "
            "always null");
  EXPECT_EQ(all[100], "GAME/Walker.pelka: note: 9900 more findings in this file left out");
  EXPECT_EQ(all[101], "no errors, 10000 warnings");
}

TEST(GameCheckTest, RepeatedMessagesGiveOneLineAndEndlessOnesAreCounted) {
  const fs::path game = fs::path(::testing::TempDir()) / "check_many_tags_source";
  fs::remove_all(game);
  fs::copy(kSource / "tests" / "games" / "check" / "bad_tag", game);
  std::ofstream page(game / "index.cmml", std::ios::binary | std::ios::trunc);
  page << "<resourcelist name=\"usr\">\n";
  for (int i = 0; i < 3; ++i)
    page << " <Same name=\"a\"/>\n";
  constexpr int kTags = 1500;
  for (int i = 0; i < kTags; ++i)
    page << " <Bogus" << i << " name=\"b\"/>\n";
  page << "</resourcelist>\n";
  page.close();
  const CheckRun run = Check(game, "check_many_tags");
  EXPECT_EQ(run.status, kExitCheckFoundErrors);
  const std::vector<std::string> lines = SplitLines(run.output);
  ASSERT_EQ(lines.size(), 102u) << run.output;
  EXPECT_EQ(lines[0], "GAME/index.cmml: error: Sameは不正なタグ名です");
  EXPECT_EQ(lines[1], "GAME/index.cmml: error: Bogus0は不正なタグ名です");
  EXPECT_EQ(lines[100], "GAME/index.cmml: note: 1401 more findings in this file left out");
  EXPECT_EQ(lines[101], "1501 errors, no warnings");
}

TEST(GameCheckTest, AFolderWithoutAGameAndAKernelThatFailsToBoot) {
  const fs::path empty = fs::path(::testing::TempDir()) / "check_no_game";
  fs::remove_all(empty);
  fs::create_directories(empty);
  std::string output;
  EXPECT_EQ(RunPlayer("--check '" + empty.string() + "'", output), 2) << output;
  EXPECT_TRUE(fs::is_empty(empty)) << "nothing is made there";

  const fs::path system = fs::path(::testing::TempDir()) / "check_broken_kernel";
  fs::remove_all(system);
  fs::create_directories(system);
  fs::copy(fs::path(PELKA_BINARY_DIR) / "Kernel", system / "Kernel", fs::copy_options::recursive);
  std::ofstream(system / "Kernel" / "lang" / "String.pelka", std::ios::app) << "\nx = ;\n";
  const CheckRun run = Check(kSource / "tests" / "games" / "check" / "silent", "check_on_broken",
                             "--system-dir '" + system.string() + "' ");
  EXPECT_EQ(run.status, 1) << run.output;
  EXPECT_NE(run.output.find("the kernel did not boot"), std::string::npos) << run.output;
}

}  // namespace
}  // namespace pelka::app
