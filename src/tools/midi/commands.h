#pragma once
// What pelka-midi does: serve the player, or render a file. Each returns the exit status and
// writes its messages to standard error.
#include "tools/midi/options.h"

namespace pelka::tools::midi {

int RunServer(const Options& options);
int RunRender(const Options& options);

}  // namespace pelka::tools::midi
