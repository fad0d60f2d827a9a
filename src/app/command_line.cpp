/*
 * Turns argv into Options. Bare arguments name the game folder, flags take no value, and valued
 * options take theirs either inline after "=" or from the next argument. The first problem stops
 * parsing and returns a ParseResult with an error message and no options; options are filled only
 * when every argument was accepted. UsageText and VersionText are fixed texts for --help and
 * --version.
 */
#include "app/command_line.h"

#include <cerrno>
#include <cstdlib>
#include <string_view>

namespace pelka::app {

namespace {

// Accepts only a whole decimal string with nothing after it, within [min, max] and within the
// range of long, since strtol sets errno on overflow. Empty text is refused because strtol would
// read it as 0. For "--scale 17" the range check fails.
bool ParseCount(const char* text, long min, long max, long& out) {
  if (*text == '\0') return false;
  char* end = nullptr;
  // errno has to be cleared first because strtol only sets it on failure, and a value left over
  // from earlier would reject good input.
  errno = 0;
  long value = std::strtol(text, &end, 10);
  if (errno != 0 || *end != '\0' || value < min || value > max) return false;
  out = value;
  return true;
}

}  // namespace

ParseResult ParseCommandLine(int argc, const char* const* argv) {
  Options o;
  ParseResult result;
  auto fail = [&](std::string message) {
    result.error = std::move(message);
    return result;
  };
  bool options_ended = false;
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    // A bare "-" and anything after "--" count as the folder, not as options; a second folder is
    // an error.
    if (options_ended || arg.empty() || arg[0] != '-' || arg == "-") {
      if (!o.game_dir.empty()) return fail("more than one game folder given");
      o.game_dir = arg;
      continue;
    }
    if (arg == "--") {
      options_ended = true;
      continue;
    }
    // Options with a value accept both "--opt value" and "--opt=value".
    std::string_view name = arg;
    std::optional<std::string> inline_value;
    // Only the first "=" splits, so "--log=a=b" gives "--log" the value "a=b".
    if (size_t eq = arg.find('='); eq != std::string_view::npos) {
      name = arg.substr(0, eq);
      inline_value = std::string(arg.substr(eq + 1));
    }
    auto value = [&](std::string& out) -> bool {
      if (inline_value) {
        out = *inline_value;
      } else if (i + 1 < argc) {
        // The next argument is taken even if it starts with "-", so "--log --mute" logs to a file
        // named "--mute".
        out = argv[++i];
      } else {
        return false;
      }
      // An empty value, inline ("--log=") or separate, counts as missing.
      return !out.empty();
    };
    auto flag = [&](bool& out) -> bool {
      // A flag written with "=" is refused, even "--headless=" with nothing after it.
      if (inline_value) return false;
      out = true;
      return true;
    };
    std::string text;
    if (name == "--headless") {
      if (!flag(o.headless)) return fail("--headless takes no value");
    } else if (name == "--fullscreen") {
      if (!flag(o.fullscreen)) return fail("--fullscreen takes no value");
    } else if (name == "--mute") {
      if (!flag(o.mute)) return fail("--mute takes no value");
    } else if (name == "--check") {
      if (!flag(o.check)) return fail("--check takes no value");
    } else if (name == "--watch") {
      if (!flag(o.watch)) return fail("--watch takes no value");
    } else if (name == "--help" || name == "-h") {
      if (!flag(o.help)) return fail("--help takes no value");
    } else if (name == "--version") {
      if (!flag(o.version)) return fail("--version takes no value");
    } else if (name == "--frames") {
      // A count of 0 is accepted; the default of -1 cannot be given, since the range starts at 0.
      if (!value(text) || !ParseCount(text.c_str(), 0, 1000000000L, o.frames))
        return fail("--frames needs a whole number of frames");
    } else if (name == "--scale") {
      // The value is parsed into a long first and then narrowed; the range 1 to 16 means the cast
      // to int loses nothing.
      long scale = 0;
      if (!value(text) || !ParseCount(text.c_str(), 1, 16, scale))
        return fail("--scale needs a whole factor from 1 to 16");
      o.scale = static_cast<int>(scale);
    } else if (name == "--log") {
      if (!value(o.log_file)) return fail("--log needs a file name, or - for standard output");
    } else if (name == "--system-dir") {
      if (!value(o.system_dir)) return fail("--system-dir needs a folder");
    } else if (name == "--screenshot") {
      if (!value(o.screenshot_file)) return fail("--screenshot needs a file name");
    } else if (name == "--input") {
      if (!value(o.input_file)) return fail("--input needs a file name");
    } else if (name == "--record-audio") {
      if (!value(o.record_audio_file)) return fail("--record-audio needs a file name");
    } else if (name == "--profile") {
      if (!value(o.profile_file)) return fail("--profile needs a file name");
    } else {
      // The message repeats the whole argument, including any "=value" part.
      return fail("unknown option " + std::string(arg));
    }
  }
  result.options = std::move(o);
  return result;
}

std::string UsageText() {
  return "usage: pelka [options] [GAME_DIR]\n"
         "  GAME_DIR              a project folder used in place of <system folder>/Usr\n"
         "  --system-dir DIR      the system folder (default: the executable's folder)\n"
         "  --headless            no window and no sound device; a virtual clock of 17 ms per "
         "pass\n"
         "  --frames N            end after N passes of the frame loop once the system has "
         "started\n"
         "  --log FILE            write the console as UTF-8 lines to FILE, or - for standard "
         "output\n"
         "  --screenshot FILE     at the end, write the last frame drawn as a PNG file\n"
         "  --input FILE          scripted input for a headless run\n"
         "  --record-audio FILE   write what the sound device plays as a WAV file (8-bit mono, "
         "44100 Hz)\n"
         "  --profile FILE        at the end, write the section profiler's results as a UTF-8 "
         "text table\n"
         "  --mute                start with the sound switched off\n"
         "  --check               compile every page and class of the game, report what is "
         "wrong, run nothing\n"
         "  --watch               reload the running page when a file of the game changes (F5 "
         "reloads it at any time)\n"
         "  --scale N             enlarge the window by a whole factor (1 to 16)\n"
         "  --fullscreen          fill the screen, keeping the game area's proportions\n"
         "  --help, --version\n"
         "exit status: 0 normal end, 1 failed to start or to write an output file, 2 bad command "
         "line,\n"
         "  3 the start page could not be loaded or compiled (a headless run ends at once),\n"
         "  4 --check found errors\n";
}

std::string VersionText() {
  return "pelka 1.08 (Pelka System player for Linux)\n";
}

}  // namespace pelka::app
