#include <cstdio>

#include "tools/midi/commands.h"
#include "tools/midi/render.h"
#include "tools/midi/soundfont.h"

namespace pelka::tools::midi {

namespace {

int Fail(const std::string& message) {
  std::fprintf(stderr, "pelka-midi: %s\n", message.c_str());
  return kExitFailed;
}

}  // namespace

int RunRender(const Options& options) {
  std::string error;
  MidiSong song;
  if (!ReadMidiFile(options.input, song, error)) return Fail(error);
  const std::string font = options.soundfont.empty() ? FindSoundFont() : options.soundfont;
  if (font.empty()) return Fail("no SoundFont is installed; name one with --soundfont");
  QuietFluidSynthLog();
  Synth synth(options.sample_rate);
  if (!synth.LoadSoundFont(font, error)) return Fail(error);
  platform::WavRecording out;
  if (!out.Open(options.output, error, {static_cast<uint32_t>(options.sample_rate), 2, 16}))
    return Fail(error);
  RenderSong(song, synth, options.sample_rate, out);
  if (!out.Close()) return Fail(options.output + ": cannot be written");
  return kExitOk;
}

}  // namespace pelka::tools::midi
