// The player's start, timed as a person meets it: the built player runs headless on a game, and
// the moments its log says "Ready" (kernel loaded, compiled and bound) and shows the game's first
// line (the first frame has run) are taken from process start. The kernel's load, compile and
// binding are also timed alone, inside this process. Beside them, the start-up of Lua 5.4 and
// Python 3 doing nothing, measured in the same run.
//
// Then the same with and without compiled class files: the kernel's start and a large generated
// game (three pages of 100 classes) run cold, the class-file folder emptied first, and warm,
// loading what the cold run wrote.
//
//   bench_boot [--runs N] [GAME_DIR]     (default: examples/hello)
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "big_game.h"
#include "peer_timing.h"
#include "platform/console.h"
#include "platform/file_system.h"
#include "resource/game_world.h"
#include "resource/resource.h"
#include "resource/resource_world.h"

namespace {

using pelka::bench::Clock;
using pelka::bench::Median;
using pelka::bench::Seconds;

struct BootTimes {
  double ready = -1;        // seconds to the "Ready" line
  double first_frame = -1;  // seconds to the first line the game itself writes
  double whole = -1;        // seconds to the end of a run of one frame
};

// Boot lines end at "Ready"; the page loader's own lines follow, then the game's.
bool IsLoaderLine(const std::string& line) {
  for (const char* prefix : {"Loading Page ", "Compiling ", "hashCode ..", "[message box] "}) {
    if (line.rfind(prefix, 0) == 0) return true;
  }
  return false;
}

BootTimes TimeBoot(const std::string& player, const std::string& game, int frames = 1) {
  BootTimes times;
  const std::string command = "'" + player + "' --headless --frames " + std::to_string(frames) +
                              " --log - '" + game + "' 2>/dev/null";
  const Clock::time_point start = Clock::now();
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return times;
  char buffer[4096];
  bool ready = false;
  while (std::fgets(buffer, sizeof buffer, pipe)) {
    std::string line(buffer);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
      line.pop_back();
    if (!ready && line == "Ready") {
      ready = true;
      times.ready = Seconds(start);
    } else if (ready && times.first_frame < 0 && !IsLoaderLine(line)) {
      times.first_frame = Seconds(start);
    }
  }
  const int status = pclose(pipe);
  times.whole = Seconds(start);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) times.whole = -1;
  return times;
}

class SilentConsole : public pelka::platform::Console {
 public:
  using Console::Write;
  void Write(const std::string&, const std::vector<pelka::platform::SourcePosition>*,
             bool) override {}
};

struct KernelTimes {
  double load = 0;     // reading the kernel resource file into the tree
  double compile = 0;  // Init: every kernel class compiled
  double bind = 0;     // the natives bound
};

// The kernel brought up as the boot does, each step timed.
KernelTimes TimeKernel(const std::string& system_folder) {
  namespace resource = pelka::resource;
  SilentConsole console;
  pelka::platform::FileSystem files;
  resource::GameWorld game(console, files);
  const std::string program_dir = pelka::platform::FileSystem::ToInsidePath(system_folder);
  KernelTimes times;
  Clock::time_point start = Clock::now();
  game.LoadKernel(program_dir);
  times.load = Seconds(start);
  start = Clock::now();
  game.CompileKernel();
  times.compile = Seconds(start);
  start = Clock::now();
  game.BindNatives();
  times.bind = Seconds(start);
  game.world().SetRoot(nullptr);
  return times;
}

struct CacheTimes {
  std::vector<double> ready;
  std::vector<double> game;
};

// Runs `game` for `frames` frames, cold (the class files removed first) or warm; false when the
// run failed.
bool TimeCached(const std::string& player, const std::string& game, int frames, bool cold,
                CacheTimes& times) {
  if (cold) std::filesystem::remove_all(std::string(PELKA_BINARY_DIR) + "/Temp");
  const BootTimes run = TimeBoot(player, game, frames);
  if (run.ready < 0 || run.first_frame < 0 || run.whole < 0) return false;
  times.ready.push_back(run.ready);
  times.game.push_back(run.first_frame);
  return true;
}

uintmax_t FolderBytes(const std::string& folder) {
  uintmax_t bytes = 0;
  std::error_code error;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder, error)) {
    if (entry.is_regular_file()) bytes += entry.file_size();
  }
  return bytes;
}

// Cold and warm starts of the large game; 1 when a run failed.
int ReportClassFiles(const std::string& player, int runs) {
  const std::string game =
      (std::filesystem::temp_directory_path() / "pelka-bench-big-game").string();
  pelka::bench::MakeBigGame(game);
  CacheTimes cold;
  CacheTimes warm;
  for (int run = 0; run < runs; ++run) {
    if (!TimeCached(player, game, 12, true, cold) || !TimeCached(player, game, 12, false, warm)) {
      std::fprintf(stderr, "the player did not run the generated game %s\n", game.c_str());
      return 1;
    }
  }
  const double ms = 1000;
  const double cold_game = Median(cold.game);
  const double warm_game = Median(warm.game);
  std::printf("compiled class files, medians of %d cold and warm runs (ms):\n", runs);
  std::printf("  kernel to \"Ready\"                 cold %8.2f   warm %8.2f   warm/cold %.2f\n",
              Median(cold.ready) * ms, Median(warm.ready) * ms,
              Median(warm.ready) / Median(cold.ready));
  std::printf("  %d classes in %d pages to \"done\"  cold %8.2f   warm %8.2f   warm/cold %.2f\n",
              pelka::bench::kBigGamePages * pelka::bench::kBigGameClassesPerPage,
              pelka::bench::kBigGamePages, cold_game * ms, warm_game * ms, warm_game / cold_game);
  std::printf("  class files on disk after a warm run: %.1f KiB\n",
              static_cast<double>(FolderBytes(std::string(PELKA_BINARY_DIR) + "/Temp")) / 1024);
  std::filesystem::remove_all(game);
  return 0;
}

double StartupSeconds(const pelka::bench::Peer& peer) {
  const std::string nothing = peer.extension == ".lua" ? "-e ''" : "-c pass";
  const std::string command =
      "'" + peer.binary + "' " + peer.options + " " + nothing + " 2>/dev/null";
  const Clock::time_point start = Clock::now();
  const int status = std::system(command.c_str());
  return status == 0 ? Seconds(start) : -1;
}

}  // namespace

int main(int argc, char** argv) {
  int runs = 15;
  std::string game = std::string(PELKA_SOURCE_DIR) + "/examples/hello";
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--runs") == 0 && i + 1 < argc) {
      runs = std::max(1, std::atoi(argv[++i]));
    } else {
      game = argv[i];
    }
  }
  const std::string player = std::string(PELKA_BINARY_DIR) + "/pelka";
  const std::vector<pelka::bench::Peer> peers = pelka::bench::FindPeers();

  std::vector<double> ready, first_frame, whole, load, compile, bind;
  std::vector<std::vector<double>> peer_startup(peers.size());
  for (int run = 0; run < runs; ++run) {
    const BootTimes times = TimeBoot(player, game);
    if (times.ready < 0 || times.first_frame < 0 || times.whole < 0) {
      std::fprintf(stderr, "the player did not boot and run a first frame of %s\n", game.c_str());
      return 1;
    }
    try {
      const KernelTimes kernel = TimeKernel(PELKA_BINARY_DIR);
      load.push_back(kernel.load);
      compile.push_back(kernel.compile);
      bind.push_back(kernel.bind);
    } catch (const std::exception& error) {
      std::fprintf(stderr, "the kernel did not come up: %s\n", error.what());
      return 1;
    }
    ready.push_back(times.ready);
    first_frame.push_back(times.first_frame);
    whole.push_back(times.whole);
    for (size_t p = 0; p < peers.size(); ++p) {
      if (!peers[p].binary.empty()) peer_startup[p].push_back(StartupSeconds(peers[p]));
    }
  }

  const double ms = 1000;
  std::printf("player start, medians of %d runs, from process start (ms):\n", runs);
  std::printf("  to \"Ready\" (kernel loaded, compiled, bound)   %7.2f\n", Median(ready) * ms);
  std::printf("  to the game's first frame                      %7.2f\n", Median(first_frame) * ms);
  std::printf("  whole run of one frame, to exit                %7.2f\n", Median(whole) * ms);
  std::printf("the kernel alone, in this process (ms):\n");
  std::printf("  load %.2f, compile %.2f, bind natives %.2f\n", Median(load) * ms,
              Median(compile) * ms, Median(bind) * ms);
  std::printf("peers (ms):\n");
  for (size_t p = 0; p < peers.size(); ++p) {
    if (peer_startup[p].empty()) continue;
    const double startup = Median(peer_startup[p]);
    std::printf("  %-6s start-up doing nothing                %7.2f   first frame / it: %.2f\n",
                peers[p].name.c_str(), startup * ms, Median(first_frame) / startup);
  }
  return ReportClassFiles(player, std::max(1, runs / 3));
}
