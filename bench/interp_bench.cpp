// Interpreter speed on two workloads, beside Lua 5.4 and Python 3 measured in the same run.
//
//   bench_interp [--runs N] [--only loop|fib] [--ours-only]
//
// loop: `while (i < 10000000) { s = s + i * i % 7; i = i + 1; }` in a method with locals i and s;
// fib: naive recursive fib(27), 635,621 calls. Both are hand-assembled as the code generator
// emits them (then fused by the peephole pass), and their checksums are checked. The peers are
// bench/peers/*.lua and *.py, timed as whole processes; their start-up (a run with 0 repetitions)
// is subtracted. Runs take turns workload by workload, so the machine's changes of speed touch
// every contender alike; each figure is the median of the runs.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "peer_timing.h"
#include "vm/code_encoding.h"
#include "vm/function.h"
#include "vm/machine.h"
#include "vm/process.h"
#include "vm/refcount.h"
#include "vm/rtti.h"

namespace {

using namespace pelka::vm;
using pelka::bench::Clock;
using pelka::bench::Median;
using pelka::bench::Peer;
using pelka::bench::Seconds;

// A few lines of assembly with forward and backward jumps.
class Assembler {
 public:
  Assembler& Op(Opcode op, std::initializer_list<int64_t> operands = {}) {
    EmitOp(code_, op, operands);
    return *this;
  }
  Assembler& Int(int32_t i) {
    EmitPush(code_, IntValue(i));
    return *this;
  }
  // Pointer to local or argument n, then its value: the code generator's pair before fusion.
  Assembler& Local(int64_t n) { return Op(Op_LocalValPtr, {n}).Op(Op_Deref); }
  Assembler& Arg(int64_t n) { return Op(Op_ArgValPtr, {n}).Op(Op_Deref); }
  int64_t Here() const { return static_cast<int64_t>(code_.size()) * 4; }
  Assembler& JumpBack(Opcode op, int64_t target) { return Op(op, {target - Here()}); }
  size_t JumpForward(Opcode op) {
    const size_t at = code_.size();
    Op(op, {0});
    return at;
  }
  Assembler& Land(size_t jump) {
    code_[jump + 1] = static_cast<uint32_t>(Here() - static_cast<int64_t>(jump) * 4);
    return *this;
  }
  // The block with the implicit `return this;`, the final Op_Halt and the peephole pass.
  std::unique_ptr<TCompiledInfo> Finish() {
    Op(Op_PushThis).Op(Op_Ret).Op(Op_Halt);
    FuseInstructions(code_);
    auto info = std::make_unique<TCompiledInfo>();
    info->code = code_;
    return info;
  }

 private:
  CodeBlock code_;
};

// fib(n) { if (n < 2) return n; return fib(n - 1) + fib(n - 2); } at method index 0.
std::unique_ptr<TCompiledInfo> FibCode() {
  Assembler a;
  a.Arg(0).Int(2).Op(Op_LT);
  const size_t to_end = a.JumpForward(Op_JumpZero);
  a.Arg(0).Op(Op_Ret);
  const size_t skip = a.JumpForward(Op_Jump);
  a.Land(to_end).Land(skip);
  a.Op(Op_PushThis).Arg(0).Int(1).Op(Op_Sub).Op(Op_SCall, {1, 0});
  a.Op(Op_PushThis).Arg(0).Int(2).Op(Op_Sub).Op(Op_SCall, {1, 0});
  a.Op(Op_Add).Op(Op_Ret);
  return a.Finish();
}

// fib27() { return fib(27); }
std::unique_ptr<TCompiledInfo> Fib27Code() {
  Assembler a;
  a.Op(Op_PushThis).Int(27).Op(Op_SCall, {1, 0}).Op(Op_Ret);
  return a.Finish();
}

// loop() { i = 0; s = 0; while (i < 10000000) { s = s + i * i % 7; i = i + 1; } return s; }
std::unique_ptr<TCompiledInfo> LoopCode() {
  Assembler a;
  a.Op(Op_LocalValPtr, {0}).Int(0).Op(Op_Subst).Op(Op_Pop);
  a.Op(Op_LocalValPtr, {1}).Int(0).Op(Op_Subst).Op(Op_Pop);
  const int64_t top = a.Here();
  a.Local(0).Int(10000000).Op(Op_LT);
  const size_t to_end = a.JumpForward(Op_JumpZero);
  a.Op(Op_LocalValPtr, {1}).Local(1).Local(0).Local(0).Op(Op_Mul).Int(7).Op(Op_Mod).Op(Op_Add);
  a.Op(Op_Subst).Op(Op_Pop);
  a.Op(Op_LocalValPtr, {0}).Local(0).Int(1).Op(Op_Add).Op(Op_Subst).Op(Op_Pop);
  a.JumpBack(Op_Jump, top).Land(to_end);
  a.Local(1).Op(Op_Ret);
  return a.Finish();
}

// The benchmark class and one instance of it.
class Bench {
 public:
  Bench() : type_(machine_, "Bench", "") {
    AddMethod("fib", FibCode(), 1, 0);
    AddMethod("fib27", Fib27Code(), 0, 0);
    AddMethod("loop", LoopCode(), 0, 2);
    type_.set_compiled(true);
    object_ = type_.NewInstance();
    Retain(machine_, ObjectValue(object_));
  }
  ~Bench() { type_.FinaliseInstances(); }

  // Runs `method` to its end; the integer it returns, and the seconds it took.
  int32_t Call(const std::string& method, double& seconds) {
    TProcess* process = CreateProcess(machine_, ObjectValue(object_), &method);
    const Clock::time_point start = Clock::now();
    while (!process->halted)
      Run(*process, kDefaultBudget);
    seconds = Seconds(start);
    const TValueRec* result = process->final_result;
    const bool ok = process->result_code == 0 && result && result->tag == kTagInt;
    const int32_t value = ok ? IntOf(*result) : -1;
    DestroyProcess(*process);
    if (!ok) {
      std::fprintf(stderr, "bench_interp: %s did not return an integer\n", method.c_str());
      std::exit(1);
    }
    return value;
  }

 private:
  void AddMethod(const char* name, std::unique_ptr<TCompiledInfo> code, int args, int locals) {
    auto function = std::make_unique<TNormalFunction>(machine_, &type_, name);
    for (int i = 0; i < args; ++i)
      function->arg_names.push_back("a" + std::to_string(i));
    for (int i = 0; i < locals; ++i)
      function->local_names.push_back("l" + std::to_string(i));
    function->set_code(std::move(code));
    type_.AddMethod(std::move(function));
  }

  Machine machine_;
  TRTTI type_;
  ObjectId object_ = 0;
};

struct Workload {
  const char* name;
  const char* unit;  // what one iteration is
  const char* method;
  int32_t iterations;          // per repetition
  int32_t reps;                // of our program per run
  int64_t checksum;            // of ours per repetition (32-bit wrapping integers)
  int64_t peer_checksum;       // of a peer per repetition
  std::vector<int> peer_reps;  // per peer, in FindPeers's order
};

// Lua 5.4, Python 3 and LuaJIT's interpreter, in FindPeers's order.
constexpr size_t kPeerColumns = 3;

// Seconds of one peer process with `reps` repetitions; exits when its checksum is wrong.
double PeerSeconds(const Peer& peer, const Workload& w, int reps) {
  const std::string script =
      std::string(PELKA_SOURCE_DIR) + "/bench/peers/" + w.name + peer.extension;
  return pelka::bench::PeerSeconds(peer, script, reps, w.peer_checksum * reps);
}

}  // namespace

int main(int argc, char** argv) {
  const std::optional<pelka::bench::Options> options = pelka::bench::ParseOptions(argc, argv, 5);
  if (!options) {
    std::fprintf(stderr, "usage: bench_interp [--runs N] [--only loop|fib] [--ours-only]\n");
    return 2;
  }

  const std::vector<Workload> workloads{
      {"loop", "round", "loop", 10000000, 1, 78760, 19999999, {8, 2, 8}},
      {"fib", "call", "fib27", 635621, 20, 196418, 196418, {100, 40, 100}},
  };
  const std::vector<Peer> peers = pelka::bench::PeersToRun(options->peers_wanted);

  Bench bench;
  std::printf("%-5s %-6s %12s %12s %12s %12s %9s %9s %9s\n", "", "per", "ours ns", "lua ns",
              "python ns", "luajit ns", "ours/lua", "ours/py", "ours/jit");
  for (const Workload& w : workloads) {
    if (!options->only.empty() && options->only != w.name) continue;
    std::vector<double> ours;
    std::vector<std::vector<double>> full(peers.size()), empty(peers.size());
    for (int run = 0; run < options->runs; ++run) {
      double seconds = 0;
      for (int r = 0; r < w.reps; ++r) {
        double once = 0;
        const int32_t sum = bench.Call(w.method, once);
        seconds += once;
        if (sum != w.checksum) {
          std::fprintf(stderr, "bench_interp: %s gave %d, not %lld\n", w.name, sum,
                       static_cast<long long>(w.checksum));
          return 1;
        }
      }
      ours.push_back(seconds * 1e9 / (static_cast<double>(w.iterations) * w.reps));
      for (size_t p = 0; p < peers.size(); ++p) {
        if (peers[p].binary.empty()) continue;
        full[p].push_back(PeerSeconds(peers[p], w, w.peer_reps[p]));
        empty[p].push_back(PeerSeconds(peers[p], w, 0));
      }
    }
    const double our_ns = Median(ours);
    std::printf("%-5s %-6s %12.2f", w.name, w.unit, our_ns);
    std::vector<double> peer_ns(kPeerColumns, 0);
    for (size_t p = 0; p < kPeerColumns; ++p) {
      if (p < peers.size() && !full[p].empty()) {
        peer_ns[p] = (Median(full[p]) - Median(empty[p])) * 1e9 /
                     (static_cast<double>(w.iterations) * w.peer_reps[p]);
        std::printf(" %12.2f", peer_ns[p]);
      } else {
        std::printf(" %12s", "-");
      }
    }
    for (size_t p = 0; p < kPeerColumns; ++p) {
      if (p < peers.size() && peer_ns[p] > 0) {
        std::printf(" %9.2f", our_ns / peer_ns[p]);
      } else {
        std::printf(" %9s", "-");
      }
    }
    std::printf("\n");
    std::fflush(stdout);
  }
  return 0;
}
