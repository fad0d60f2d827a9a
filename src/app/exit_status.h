#pragma once
// The exit statuses of the program, for the player's run, `pelka --check` and the command line.
namespace pelka::app {

constexpr int kExitNormal = 0;
// The boot failed, or the player could not start (no system folder, no window, a file it was to
// write at the end could not be written).
constexpr int kExitBootFailed = 1;
constexpr int kExitBadCommandLine = 2;
// The start page could not be loaded or compiled.
constexpr int kExitStartPageFailed = 3;
// --check found errors in the game.
constexpr int kExitCheckFoundErrors = 4;

}  // namespace pelka::app
