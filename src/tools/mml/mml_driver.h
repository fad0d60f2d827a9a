#pragma once
// The command line of pelka-mml: SONG.mml SONG.lmt. Kept apart from main() so tests run it.
#include <string>
#include <vector>

namespace pelka::tools::mml {

constexpr int kExitOk = 0;
constexpr int kExitCompileError = 1;
constexpr int kExitBadCommandLine = 2;
// A song text longer than this is refused before it is read.
constexpr size_t kMaxSourceBytes = size_t{4} << 20;

struct DriverOutput {
  int status = kExitOk;
  std::string out;  // for stdout
  std::string err;  // for stderr
};

// Compiles the file named by args[0] into the file named by args[1]. Every fault ends here, as the
// exit status and the text for standard error: nothing is thrown out of it.
DriverOutput RunMml(const std::vector<std::string>& args);

}  // namespace pelka::tools::mml
