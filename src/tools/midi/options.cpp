/*
 * Turns pelka-midi's arguments into Options. Each flag is checked by name and takes its values
 * from the next one or two arguments, which are skipped afterwards. A repeated flag overwrites the
 * earlier value. --help ends parsing at once, but only if no earlier argument has already failed.
 */
#include "tools/midi/options.h"

#include <charconv>

namespace pelka::tools::midi {

const char* const kUsage =
    "usage: pelka-midi [--parent PID] [--soundfont FILE]\n"
    "       pelka-midi --render IN.mid OUT.wav [--soundfont FILE] [--rate HZ]\n"
    "       pelka-midi --help\n"
    "\n"
    "Without --render, serves the player: plays the MIDI files it names until it says \"exit\"\n"
    "or the process PID ends. With --render, writes IN.mid as a 16-bit stereo WAV file (44100 Hz\n"
    "unless --rate says otherwise, 8000 to 192000) and exits.\n"
    "The SoundFont is FILE, else /usr/share/sounds/sf2/FluidR3_GM.sf2 when installed, else\n"
    "/usr/share/sounds/sf2/TimGM6mb.sf2.\n"
    "Exit status: 0 done, 1 the file or the link failed, 2 a wrong command line.\n";

namespace {

bool Number(const std::string& text, long long low, long long high, long long& value) {
  const char* end = text.data() + text.size();
  const auto [at, failed] = std::from_chars(text.data(), end, value);
  // The whole text must be a decimal number inside [low, high]. "12x", "" and "-5" fail, and
  // from_chars reports a number that overflows long long.
  return failed == std::errc() && at == end && value >= low && value <= high;
}

}  // namespace

Options ParseOptions(const std::vector<std::string>& args) {
  Options options;
  bool render = false;
  bool parent = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--help" || arg == "-h") {
      options.mode = Options::kHelp;
      return options;
    }
    const bool takes_value = arg == "--parent" || arg == "--soundfont" || arg == "--rate";
    if (!takes_value && arg != "--render") throw MidiError("unknown argument: " + arg);
    const size_t values = arg == "--render" ? 2 : 1;
    // Counts the arguments after the flag. For example, "--render a.mid" alone leaves 1, which is
    // fewer than 2.
    if (args.size() - i - 1 < values)
      throw MidiError(arg + " needs " + (values == 2 ? "two values" : "a value"));
    const std::string& value = args[i + 1];
    long long number = 0;
    if (arg == "--render") {
      render = true;
      options.input = value;
      options.output = args[i + 2];
    } else if (arg == "--soundfont") {
      options.soundfont = value;
    } else if (arg == "--parent") {
      // Zero is refused because 0 in Options::parent means no parent to follow.
      if (!Number(value, 1, UINT32_MAX, number)) throw MidiError("--parent needs a process id");
      parent = true;
      options.parent = static_cast<uint32_t>(number);
    } else if (!Number(value, kMinRate, kMaxRate, number)) {
      throw MidiError("--rate needs a number from " + std::to_string(kMinRate) + " to " +
                      std::to_string(kMaxRate));
    } else {
      options.sample_rate = static_cast<int>(number);
    }
    // The values are skipped, so a value spelled like a flag is never read as one.
    i += values;
  }
  // Checked after the loop, so the order of the two flags does not matter.
  if (render && parent) throw MidiError("--render and --parent do not go together");
  options.mode = render ? Options::kRender : Options::kServe;
  return options;
}

}  // namespace pelka::tools::midi
