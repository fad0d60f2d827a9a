#pragma once
// The command line of pelka-midi.
#include <cstdint>
#include <string>
#include <vector>

#include "tools/midi/midi_error.h"

namespace pelka::tools::midi {

inline constexpr int kExitOk = 0;
inline constexpr int kExitFailed = 1;  // a file that does not play, a link that does not open
inline constexpr int kExitUsage = 2;

struct Options {
  enum Mode { kServe, kRender, kHelp };
  Mode mode = kServe;
  uint32_t parent = 0;  // 0: not started by a player, nothing to follow
  std::string soundfont;
  std::string input, output;  // for kRender
  int sample_rate = 44100;
};

inline constexpr int kMinRate = 8000;
inline constexpr int kMaxRate = 192000;

// The options the arguments give; MidiError when they are not a valid command line.
Options ParseOptions(const std::vector<std::string>& args);

extern const char* const kUsage;

}  // namespace pelka::tools::midi
