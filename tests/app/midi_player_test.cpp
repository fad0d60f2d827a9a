// A windowed run that plays MIDI music starts the MIDI player program beside it; killing the
// player must not leave that program running.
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

TEST(MidiPlayerTest, KillingThePlayerLeavesNoMidiPlayerRunning) {
  const fs::path program = fs::path(PELKA_BINARY_DIR) / "Kernel" / "pelka-midi";
  if (!fs::exists(program)) GTEST_SKIP() << "no " << program;
  const fs::path game = fs::path(::testing::TempDir()) / "pelka-midi-kill";
  fs::remove_all(game);
  fs::copy(fs::path(PELKA_SOURCE_DIR) / "examples" / "midi_tune", game,
           fs::copy_options::recursive);

  setenv("SDL_VIDEODRIVER", "dummy", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  const std::string name = "pelka-midi-kill-" + std::to_string(getpid());
  setenv("PELKA_MIDI_NAME", name.c_str(), 1);
  const std::string player = std::string(PELKA_BINARY_DIR) + "/pelka";
  const std::string folder = game.string();
  std::vector<char*> argv = {const_cast<char*>(player.c_str()), const_cast<char*>("--log"),
                             const_cast<char*>("/dev/null"), const_cast<char*>(folder.c_str()),
                             nullptr};
  pid_t pid = 0;
  ASSERT_EQ(posix_spawn(&pid, player.c_str(), nullptr, nullptr, argv.data(), environ), 0);

  std::vector<pid_t> midi;
  const bool started = WaitFor(
      [&] {
        midi = ChildrenNamed(pid, "pelka-midi");
        return !midi.empty();
      },
      20000);
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
  fs::remove_all(game);
  shm_unlink(("/" + name + "-" + std::to_string(getuid())).c_str());
  ASSERT_TRUE(started) << "the player started no MIDI player";
  for (pid_t child : midi)
    EXPECT_TRUE(WaitFor([&] { return Gone(child); }, 3000))
        << "MIDI player " << child << " runs on";
}

}  // namespace
}  // namespace pelka::app
