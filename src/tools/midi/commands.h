#pragma once
// What pelka-midi does: serve the player, or render a file. Each returns the exit status and
// writes its messages to standard error; the MidiError of a part they use ends up here, as a
// message, and never leaves them.
#include <cstdio>
#include <string>

#include "tools/midi/options.h"

namespace pelka::tools::midi {

int RunServer(const Options& options);
int RunRender(const Options& options);

// Writes a line of standard error in the form of every message of the program:
// "pelka-midi: MESSAGE".
inline void Say(const std::string& message) {
  std::fprintf(stderr, "pelka-midi: %s\n", message.c_str());
}

}  // namespace pelka::tools::midi
