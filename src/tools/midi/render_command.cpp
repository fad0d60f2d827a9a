/*
 * Carries out --render. The MIDI file is read and checked first, then the SoundFont is found and
 * loaded, and only then is the WAV output opened, so a bad input never creates the output.
 * RunRender turns any MidiError into one message and exit status 1.
 */
#include "tools/midi/commands.h"
#include "tools/midi/render.h"
#include "tools/midi/soundfont.h"

namespace pelka::tools::midi {

namespace {

// Renders the input file into the output file; MidiError at the first thing that fails.
void Render(const Options& options) {
  const MidiSong song = ReadMidiFile(options.input);
  // An explicit --soundfont wins. An empty result from FindSoundFont means none is installed.
  const std::string font = options.soundfont.empty() ? FindSoundFont() : options.soundfont;
  if (font.empty()) throw MidiError("no SoundFont is installed; name one with --soundfont");
  QuietFluidSynthLog();
  Synth synth(options.sample_rate);
  synth.LoadSoundFont(font);
  platform::WavRecording out;
  std::string error;
  // The WAV header matches the synth: its sample rate, 2 channels, 16 bits.
  if (!out.Open(options.output, error, {static_cast<uint32_t>(options.sample_rate), 2, 16}))
    throw MidiError(error);
  RenderSong(song, synth, options.sample_rate, out);
  // The close result is checked as well as the writes, and a failure is reported as the output not
  // being writable.
  if (!out.Close()) throw MidiError(options.output + ": cannot be written");
}

}  // namespace

int RunRender(const Options& options) {
  try {
    Render(options);
  } catch (const MidiError& error) {
    Say(error.message());
    return kExitFailed;
  }
  return kExitOk;
}

}  // namespace pelka::tools::midi
