#pragma once
// `pelka --check [--system-dir DIR] GAME_DIR`: compiles every page and class of a game the way
// the player loads them, without running anything of the game (no generator, no Boot, no page's
// code), and reports what the player would report while loading, each at its file, line and
// column, then the likely mistakes that the lint of each class finds. Nothing is written: no
// class file, no page, no project file; the game folder stays as it was, byte for byte.
#include <cstdio>

#include "app/command_line.h"

namespace pelka::app {

// Writes the report to `out` and what keeps the check from running to `errors`. The exit status:
// kExitCheckFoundErrors when an error was found (warnings alone give kExitNormal),
// kExitBadCommandLine for a folder that holds no game, kExitBootFailed when the kernel does not
// boot.
int RunCheck(const Options& options, std::FILE* out, std::FILE* errors);

}  // namespace pelka::app
