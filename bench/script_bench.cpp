// The interpreter on five workloads written in the script language (bench/scripts), beside the
// same workloads in Lua 5.4, Python 3 and LuaJIT's interpreter (bench/peers) measured in the same
// run.
//
//   bench_script [--runs N] [--only NAME] [--ours-only]
//
// The kernel is booted from the build folder's system folder as the player boots it (resource
// tree, kernel classes compiled, natives bound); the boot and the compilation of the workload
// classes are timed apart. Each workload's run(argument) method then runs on a process with the
// frame loop's budget, run after run until it halts, and the integer it returns is checked. The
// peers run as whole processes; their start-up (the same script with 0 as argument) is
// subtracted. Runs take turns workload by workload, so the machine's changes of speed touch every
// contender alike; each figure is the median of the runs, in milliseconds per repetition.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "peer_timing.h"
#include "platform/console.h"
#include "platform/cp932.h"
#include "platform/error.h"
#include "platform/file_system.h"
#include "platform/paths.h"
#include "resource/game_world.h"
#include "resource/machine_host.h"
#include "resource/resource.h"
#include "resource/resource_kinds.h"
#include "resource/resource_world.h"
#include "vm/machine.h"
#include "vm/owned_record.h"
#include "vm/process.h"
#include "vm/rtti.h"
#include "vm/value_ops.h"

namespace {

using namespace pelka;
using bench::Clock;
using bench::Seconds;

// Writes what is alerted (compile and runtime errors) to stderr and keeps the last one, so a
// workload that stops with an error can say why.
class BenchConsole : public platform::Console {
 public:
  using platform::Console::Write;
  void Write(const std::string& text, const std::vector<platform::SourcePosition>*,
             bool alert) override {
    if (!alert) return;
    last_alert = platform::Cp932ToUtf8(text);
    std::fprintf(stderr, "%s\n", last_alert.c_str());
  }
  std::string last_alert;
};

// What one call of a workload gave.
struct Outcome {
  std::optional<int32_t> value;  // none when it did not return an integer
  std::string error;
  double seconds = 0;
};

// The kernel as the player boots it, with the workload classes of bench/scripts added to the
// tree beside the kernel's.
class ScriptMachine {
 public:
  // A workload still running after this long is given up.
  static constexpr int kMaxSeconds = 120;

  ScriptMachine() = default;
  ~ScriptMachine() { world_.SetRoot(nullptr); }
  ScriptMachine(const ScriptMachine&) = delete;
  ScriptMachine& operator=(const ScriptMachine&) = delete;

  // Raises what the boot raises.
  void Boot(const std::string& system_folder) {
    const std::string program_dir = platform::FileSystem::ToInsidePath(system_folder);
    game_.BootKernel(program_dir);
  }

  // Compiles the class list `file` (its sources relative to it) into the tree.
  void AddClasses(const std::string& folder, const std::string& file) {
    const std::string inside = platform::FileSystem::ToInsidePath(folder);
    world_.set_base_folder(inside);
    std::unique_ptr<resource::TResource> list = resource::ReadResourceText(
        world_, resource::ReadResourceFile(world_, platform::ResolvePath(file, inside)));
    if (!list) throw platform::Error(file + ": not a class list");
    resource::TResource* added = list.get();
    world_.root()->AddChild(std::move(list));
    added->Init();
  }

  // Runs `run(argument)` of a new instance of `class_name` until it halts.
  Outcome Call(const std::string& class_name, int32_t argument) {
    Outcome outcome;
    vm::TRTTI* type = resource::MachineHost::ClassOf(world_.root()->Find(class_name));
    if (!type || !type->compiled()) {
      outcome.error = class_name + " is no compiled class";
      return outcome;
    }
    console_.last_alert.clear();
    vm::OwnedRecord receiver(machine_);
    try {
      vm::SetObject(machine_, receiver.value(), type->NewInstance());
      const std::string method = "run";
      vm::TProcess* process =
          vm::CreateProcess(machine_, receiver.value(), &method, {vm::IntValue(argument)});
      const Clock::time_point start = Clock::now();
      while (!process->halted && Seconds(start) < kMaxSeconds)
        vm::Run(*process, vm::kDefaultBudget);
      outcome.seconds = Seconds(start);
      if (process->halted) {
        Judge(*process, outcome);
      } else {
        outcome.error = "did not halt within " + std::to_string(kMaxSeconds) + " s";
      }
      vm::DestroyProcess(*process);
    } catch (const std::exception& error) {
      outcome.error = platform::Cp932ToUtf8(error.what());
    }
    vm::SetNull(machine_, receiver.value());
    return outcome;
  }

 private:
  // The integer the halted process returned, or why there is none.
  void Judge(vm::TProcess& process, Outcome& outcome) {
    const vm::TValueRec* result = process.final_result;
    if (process.result_code == 0 && result && result->tag == vm::kTagInt) {
      outcome.value = vm::IntOf(*result);
    } else if (process.result_code != 0) {
      outcome.error = console_.last_alert;
    } else {
      const std::string text = result ? vm::ToText(machine_, *result) : std::string();
      outcome.error = text.size() <= 40
                          ? "returned \"" + platform::Cp932ToUtf8(text) + "\""
                          : "returned a text of " + std::to_string(text.size()) + " bytes";
    }
  }

  BenchConsole console_;
  platform::FileSystem files_;
  resource::GameWorld game_{console_, files_};
  vm::Machine& machine_ = game_.machine();
  resource::ResourceWorld& world_ = game_.world();
};

struct Workload {
  const char* name;                // also the name of the peers' scripts
  const char* class_name;          // in bench/scripts/bench.pelkares
  int32_t reps;                    // of ours per run
  std::vector<int32_t> peer_reps;  // per peer, in FindPeers's order
  int64_t checksum;                // ours per repetition (32-bit wrapping integers)
  int64_t peer_checksum;           // a peer's per repetition
  // Nonzero: the argument is this size rather than a repetition count, and the work is done once.
  int32_t size = 0;

  int32_t Argument(int32_t repetitions) const { return size && repetitions ? size : repetitions; }
  int64_t Expected(int64_t per_repetition, int64_t argument) const {
    if (size) return argument == size ? per_repetition : 0;
    return per_repetition * argument;
  }
};

// Lua 5.4, Python 3 and LuaJIT's interpreter, in FindPeers's order.
constexpr size_t kPeerColumns = 3;

int32_t Wrapped(int64_t value) {
  return static_cast<int32_t>(static_cast<uint32_t>(value));
}

void PrintCell(double value, const char* format) {
  if (value > 0) {
    std::printf(format, value);
  } else {
    std::printf(" %9s", "-");
  }
}

}  // namespace

int main(int argc, char** argv) {
  const std::optional<bench::Options> options = bench::ParseOptions(argc, argv, 7);
  if (!options) {
    std::fprintf(stderr, "usage: bench_script [--runs N] [--only NAME] [--ours-only]\n");
    return 2;
  }

  // Repetitions keep one run of each contender near half a second on this kind of machine.
  const std::vector<Workload> workloads{
      {"fib", "FibBench", 40, {40, 20, 40}, 196418, 196418},
      {"loop", "LoopBench", 2, {4, 1, 4}, 78760, 19999999},
      {"objects", "ObjectsBench", 3, {4, 4, 4}, 7424968, 7424968},
      {"array", "ArrayBench", 4, {8, 4, 8}, 1783293664, 499999500000},
      {"strings", "StringsBench", 1, {1, 1, 1}, 113890, 113890, 25000},
  };
  const std::vector<bench::Peer> peers = bench::PeersToRun(options->peers_wanted);

  ScriptMachine scripts;
  try {
    const Clock::time_point boot = Clock::now();
    scripts.Boot(PELKA_BINARY_DIR);
    const double boot_seconds = Seconds(boot);
    const Clock::time_point compile = Clock::now();
    scripts.AddClasses(PELKA_SOURCE_DIR "/bench/scripts", "bench.pelkares");
    std::printf("boot %.1f ms (kernel loaded, compiled and bound); workloads compiled in %.1f ms\n",
                boot_seconds * 1e3, Seconds(compile) * 1e3);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "bench_script: %s\n", platform::Cp932ToUtf8(error.what()).c_str());
    return 1;
  }

  bool all_ran = true;
  std::printf("%-8s %5s %10s %10s %10s %10s %9s %9s %9s   (ms per repetition)\n", "", "reps",
              "ours", "lua", "python", "luajit", "ours/lua", "ours/py", "ours/jit");
  std::fflush(stdout);
  for (const Workload& w : workloads) {
    if (!options->only.empty() && options->only != w.name) continue;
    std::vector<double> ours;
    std::string failure;
    std::vector<std::vector<double>> full(peers.size()), empty(peers.size());
    const std::string script_base = PELKA_SOURCE_DIR "/bench/peers/" + std::string(w.name);
    for (int run = 0; run < options->runs; ++run) {
      if (failure.empty()) {
        const int32_t argument = w.Argument(w.reps);
        const Outcome outcome = scripts.Call(w.class_name, argument);
        const int32_t expected = Wrapped(w.Expected(w.checksum, argument));
        if (!outcome.value) {
          failure = outcome.error;
        } else if (*outcome.value != expected) {
          std::fprintf(stderr, "bench_script: %s gave %d, not %d\n", w.name, *outcome.value,
                       expected);
          return 1;
        } else {
          ours.push_back(outcome.seconds / w.reps);
        }
      }
      for (size_t p = 0; p < peers.size(); ++p) {
        if (peers[p].binary.empty()) continue;
        const std::string script = script_base + peers[p].extension;
        const int32_t argument = w.Argument(w.peer_reps[p]);
        full[p].push_back(
            bench::PeerSeconds(peers[p], script, argument, w.Expected(w.peer_checksum, argument)));
        empty[p].push_back(bench::PeerSeconds(peers[p], script, 0, 0));
      }
    }
    const double our_ms = ours.empty() ? 0 : bench::Median(ours) * 1e3;
    std::printf("%-8s %5d", w.name, w.reps);
    PrintCell(our_ms, " %10.2f");
    std::vector<double> peer_ms(kPeerColumns, 0);
    for (size_t p = 0; p < kPeerColumns; ++p) {
      if (p < peers.size() && !full[p].empty()) {
        peer_ms[p] = (bench::Median(full[p]) - bench::Median(empty[p])) * 1e3 / w.peer_reps[p];
      }
      PrintCell(peer_ms[p], " %10.2f");
    }
    for (size_t p = 0; p < kPeerColumns; ++p)
      PrintCell(our_ms > 0 && peer_ms[p] > 0 ? our_ms / peer_ms[p] : 0, " %9.2f");
    if (!failure.empty()) {
      std::printf("   ours did not run: %s", failure.c_str());
      all_ran = false;
    }
    std::printf("\n");
    std::fflush(stdout);
  }
  return all_ran ? 0 : 1;
}
