// pelka-midi: the player's MIDI music program, and a renderer of MIDI files to WAV for authors.
#include <cstdio>
#include <string>
#include <vector>

#include "tools/midi/commands.h"
#include "tools/midi/options.h"

int main(int argc, char** argv) {
  using namespace pelka::tools::midi;
  Options options;
  try {
    options = ParseOptions(std::vector<std::string>(argv + 1, argv + argc));
  } catch (const MidiError& error) {
    Say(error.message());
    std::fputs(kUsage, stderr);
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
