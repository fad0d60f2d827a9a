// pelka-midi: the player's MIDI music program, and a renderer of MIDI files to WAV for authors.
#include <cstdio>
#include <string>
#include <vector>

#include "tools/midi/commands.h"
#include "tools/midi/options.h"

int main(int argc, char** argv) {
  using namespace pelka::tools::midi;
  Options options;
  std::string error;
  if (!ParseOptions(std::vector<std::string>(argv + 1, argv + argc), options, error)) {
    std::fprintf(stderr, "pelka-midi: %s\n%s", error.c_str(), kUsage);
    return kExitUsage;
  }
  switch (options.mode) {
    case Options::kHelp:
      std::fputs(kUsage, stdout);
      return kExitOk;
    case Options::kRender:
      return RunRender(options);
    case Options::kServe:
      break;
  }
  return RunServer(options);
}
