// Compiled music files (.lmt): any bytes are read into voice programs or refused, and the programs
// then play through the sequencer and synthesizer for a while, since their byte code is the file's
// too. No program may crash or hang the render.
#include <cstdint>

#include "fuzz_support.h"
#include "sound/music_file.h"
#include "sound/sequencer.h"
#include "sound/synthesizer.h"

using namespace pelka;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  sound::MusicFile music = sound::ParseMusic(fuzz::Bytes(data, size));
  if (!music.replaces) return 0;
  sound::TSynthesizer synth;
  sound::TSequencer sequencer;
  for (int v = 0; v < sound::TSequencer::kVoiceCount; ++v)
    sequencer.SetProgram(v, std::move(music.programs[v]));
  sequencer.StartVoices();
  // A fifth of a second at 44100 samples a second.
  for (int i = 0; i < 8820; ++i)
    sequencer.RunSample(synth, i % 2 == 1);
  sequencer.EndRender();
  return 0;
}
