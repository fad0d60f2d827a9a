#pragma once
// Timing the peers of the interpreter benchmarks: Lua 5.4, LuaJIT's interpreter (its compiler
// switched off, so that an interpreter is measured against an interpreter) and Python 3 run
// bench/peers/<workload> as whole processes, and the printed checksum is checked. A peer's start-up
// is measured by the same script with a repetition count of 0 and subtracted by the caller.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "timing.h"

namespace pelka::bench {

inline std::string Trimmed(std::string text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == ' '))
    text.pop_back();
  return text;
}

// What a shell command prints; empty when it fails.
inline std::string Output(const std::string& command) {
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return {};
  std::string text;
  char buffer[256];
  while (size_t n = std::fread(buffer, 1, sizeof buffer, pipe))
    text.append(buffer, n);
  return pclose(pipe) == 0 ? Trimmed(text) : std::string();
}

struct Peer {
  std::string name;
  std::string binary;  // empty when not installed
  std::string extension;
  std::string options;  // before the script
};

// The real binaries, not shell shims, which add their own start-up to every run.
inline std::vector<Peer> FindPeers() {
  std::vector<Peer> peers{{"lua", Output("command -v lua5.4 2>/dev/null"), ".lua", ""},
                          {"python", "", ".py", ""},
                          {"luajit", Output("command -v luajit 2>/dev/null"), ".lua", "-joff"}};
  if (!Output("command -v python3 2>/dev/null").empty()) {
    peers[1].binary = Output("python3 -c 'import sys; print(sys.executable)' 2>/dev/null");
  }
  return peers;
}

// The peers found, when wanted; says which of them are not installed.
inline std::vector<Peer> PeersToRun(bool wanted) {
  if (!wanted) return {};
  std::vector<Peer> peers = FindPeers();
  for (const Peer& peer : peers) {
    if (peer.binary.empty()) std::printf("%s: not installed, skipped\n", peer.name.c_str());
  }
  return peers;
}

// The command line of a benchmark beside the peers: --runs N, --only NAME, --ours-only.
struct Options {
  int runs = 0;
  bool peers_wanted = true;
  std::string only;
};

// None when the command line has anything else.
inline std::optional<Options> ParseOptions(int argc, char** argv, int default_runs) {
  Options options;
  options.runs = default_runs;
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--runs") && i + 1 < argc) {
      options.runs = std::max(1, std::atoi(argv[++i]));
    } else if (!std::strcmp(argv[i], "--only") && i + 1 < argc) {
      options.only = argv[++i];
    } else if (!std::strcmp(argv[i], "--ours-only")) {
      options.peers_wanted = false;
    } else {
      return std::nullopt;
    }
  }
  return options;
}

// Seconds of one peer process running `script` with `argument`; exits the program when the peer
// does not print `expected`.
inline double PeerSeconds(const Peer& peer, const std::string& script, int64_t argument,
                          int64_t expected) {
  const Clock::time_point start = Clock::now();
  const std::string printed = Output("'" + peer.binary + "' " + peer.options + " '" + script +
                                     "' " + std::to_string(argument));
  const double seconds = Seconds(start);
  if (printed != std::to_string(expected)) {
    std::fprintf(stderr, "%s %s printed \"%s\", not %lld\n", peer.name.c_str(), script.c_str(),
                 printed.c_str(), static_cast<long long>(expected));
    std::exit(1);
  }
  return seconds;
}

}  // namespace pelka::bench
