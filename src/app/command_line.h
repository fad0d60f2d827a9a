#pragma once
// The player's command line: pelka [options] [GAME_DIR].
#include <optional>
#include <string>

namespace pelka::app {

struct Options {
  std::string game_dir;    // a project folder used in place of <system folder>/Usr
  std::string system_dir;  // default: the executable's folder
  bool headless = false;
  long frames = -1;      // -1: run until the window closes or the game ends
  std::string log_file;  // "-" for standard output
  std::string screenshot_file;
  std::string input_file;
  std::string record_audio_file;
  std::string profile_file;  // at the end, the section profiler's results go here
  int scale = 1;
  bool fullscreen = false;
  bool mute = false;   // start with the sound switched off
  bool check = false;  // compile every page and class of the game, report, run nothing
  bool watch = false;  // reload the running page when a file of the game changes
  // Compiled classes kept between runs; off, every class compiles from source and nothing is
  // written to the system folder (a harness running many throwaway games on one system folder).
  bool keep_class_files = true;
  bool help = false;
  bool version = false;
};

struct ParseResult {
  std::optional<Options> options;  // empty when the command line is bad
  std::string error;               // what was wrong, for the usage message
};

ParseResult ParseCommandLine(int argc, const char* const* argv);

// The usage line and the list of options, as printed by --help.
std::string UsageText();
std::string VersionText();

}  // namespace pelka::app
