// A windowed run that plays MIDI music starts a MIDI player program of its own beside it; killing
// the player must not leave that program running, and two players never share one.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "midi/midi_program.h"
#include "player_run.h"

extern char** environ;

namespace pelka::app {
namespace {

namespace fs = std::filesystem;

// The process ids whose parent is `parent` and whose name is `name`, from /proc.
std::vector<pid_t> ChildrenNamed(pid_t parent, const std::string& name) {
  std::vector<pid_t> found;
  for (const fs::directory_entry& entry : fs::directory_iterator("/proc")) {
    const std::string pid = entry.path().filename();
    if (pid.find_first_not_of("0123456789") != std::string::npos) continue;
    std::ifstream stat(entry.path() / "stat");
    std::string line;
    std::getline(stat, line);
    const size_t open = line.find('(');
    const size_t close = line.rfind(')');
    if (open == std::string::npos || close == std::string::npos) continue;
    std::istringstream rest(line.substr(close + 2));
    char state = 0;
    pid_t ppid = 0;
    rest >> state >> ppid;
    if (ppid == parent && line.substr(open + 1, close - open - 1) == name)
      found.push_back(static_cast<pid_t>(std::stol(pid)));
  }
  return found;
}

// Whether the process is gone: no longer there, or a zombie waiting for its new parent.
bool Gone(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!std::getline(stat, line)) return true;
  const size_t close = line.rfind(')');
  return close != std::string::npos && close + 2 < line.size() && line[close + 2] == 'Z';
}

template <class Done>
bool WaitFor(Done done, int ms) {
  for (int waited = 0; waited < ms; waited += 20) {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return done();
}

// A windowed player of a copy of the game `game` (a folder of the sources) in `copy`, its MIDI
// block and channel named after this test; its process id, or 0.
pid_t SpawnPlayer(const fs::path& game, const fs::path& copy) {
  fs::remove_all(copy);
  fs::copy(game, copy, fs::copy_options::recursive);
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  setenv(platform::midi::kNameVariable, tools::midi::testing::TestName().c_str(), 1);
  const std::string player = std::string(PELKA_BINARY_DIR) + "/pelka";
  const std::string folder = copy.string();
  std::vector<char*> argv = {const_cast<char*>(player.c_str()), const_cast<char*>("--log"),
                             const_cast<char*>("/dev/null"), const_cast<char*>(folder.c_str()),
                             nullptr};
  pid_t pid = 0;
  return posix_spawn(&pid, player.c_str(), nullptr, nullptr, argv.data(), environ) == 0 ? pid : 0;
}

// The MIDI program the player started, once it has one (within a generous bound); 0 if none.
pid_t ProgramOf(pid_t player) {
  std::vector<pid_t> midi;
  WaitFor(
      [&] {
        midi = ChildrenNamed(player, "pelka-midi");
        return !midi.empty();
      },
      20000);
  return midi.size() == 1 ? midi[0] : 0;
}

// Whether the MIDI program answers a liveness check on its channel.
bool Answers(pid_t program) {
  tools::midi::testing::Channel channel(static_cast<uint32_t>(program));
  return channel.connected() &&
         channel.Ask(platform::midi::kMessageAlive, 1) == 1 + platform::midi::kAliveAnswer;
}

void EndPlayer(pid_t player) {
  kill(player, SIGKILL);
  waitpid(player, nullptr, 0);
  tools::midi::testing::Block::Remove(static_cast<uint32_t>(player));
}

const fs::path kTune = fs::path(PELKA_SOURCE_DIR) / "examples" / "midi_tune";

TEST(MidiPlayerTest, KillingThePlayerLeavesNoMidiPlayerRunning) {
  if (!fs::exists(tools::midi::testing::ProgramPath())) GTEST_SKIP() << "no pelka-midi";
  struct Case {
    const char* what;
    bool stopped;  // the MIDI program stopped by a signal before the player is killed
  };
  for (const Case& c : {Case{"running", false}, Case{"stopped", true}}) {
    SCOPED_TRACE(c.what);
    const fs::path game = fs::path(::testing::TempDir()) / "pelka-midi-kill";
    const pid_t pid = SpawnPlayer(kTune, game);
    ASSERT_NE(pid, 0);
    const pid_t midi = ProgramOf(pid);
    if (c.stopped && midi != 0) kill(midi, SIGSTOP);
    EndPlayer(pid);
    fs::remove_all(game);
    ASSERT_NE(midi, 0) << "the player started no MIDI player of its own";
    // A liveness bound, not a measure of speed.
    EXPECT_TRUE(WaitFor([&] { return Gone(midi); }, 10000)) << "MIDI player " << midi << " runs on";
  }
}

TEST(MidiPlayerTest, TwoPlayersKeepAProgramEachAndOnesExitLeavesTheOthers) {
  if (!fs::exists(tools::midi::testing::ProgramPath())) GTEST_SKIP() << "no pelka-midi";
  const fs::path temp = ::testing::TempDir();
  // The second starts once the first one's MIDI player answers, so that it could find that one.
  const pid_t first = SpawnPlayer(kTune, temp / "pelka-midi-first");
  const pid_t first_midi = first != 0 ? ProgramOf(first) : 0;
  const bool first_answers = first_midi != 0 && WaitFor([&] { return Answers(first_midi); }, 20000);
  const pid_t second = first_answers ? SpawnPlayer(kTune, temp / "pelka-midi-second") : 0;
  const pid_t second_midi = second != 0 ? ProgramOf(second) : 0;
  const bool both_answer =
      second_midi != 0 && first_midi != second_midi &&
      WaitFor([&] { return Answers(first_midi) && Answers(second_midi); }, 20000);

  // A third player plays MIDI music and ends the game, which says "exit" to its MIDI program.
  const fs::path third = temp / "pelka-midi-third";
  fs::remove_all(third);
  fs::copy(fs::path(PELKA_SOURCE_DIR) / "tests" / "games" / "midi_music", third,
           fs::copy_options::recursive);
  std::string log;
  const int status = testing::RunPlayer("--log /dev/null " + third.string(), log);
  const bool still_answer = both_answer && Answers(first_midi) && Answers(second_midi);
  for (pid_t player : {first, second})
    if (player != 0) EndPlayer(player);
  for (const char* folder : {"pelka-midi-first", "pelka-midi-second", "pelka-midi-third"})
    fs::remove_all(temp / folder);

  EXPECT_NE(first_midi, 0) << "the first player started no MIDI player";
  EXPECT_NE(second_midi, 0) << "the second player started no MIDI player of its own";
  EXPECT_TRUE(both_answer) << "each MIDI player answers";
  EXPECT_EQ(status, 0) << log;
  EXPECT_TRUE(still_answer) << "another player's exit ended them";
}

}  // namespace
}  // namespace pelka::app
