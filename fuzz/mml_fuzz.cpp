// The music compiler's input: any text compiles into ten voice programs or stops with MmlError at
// its first fault, never a crash or a hang. What compiles then plays for a while, so the compiler's
// output is run through the sequencer as a game would.
#include <cstdint>
#include <stdexcept>

#include "fuzz_support.h"
#include "sound/sequencer.h"
#include "sound/synthesizer.h"
#include "tools/mml/mml_error.h"
#include "tools/mml/song_compiler.h"

using namespace pelka;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 64 * 1024) return 0;
  tools::mml::Song song;
  try {
    song = tools::mml::CompileSong(fuzz::Bytes(data, size));
  } catch (const tools::mml::MmlError&) {
    return 0;
  }
  sound::TSynthesizer synth;
  sound::TSequencer sequencer;
  for (int v = 0; v < sound::TSequencer::kVoiceCount; ++v)
    sequencer.SetProgram(v, std::move(song.programs[v]));
  sequencer.StartVoices();
  for (int i = 0; i < 4410; ++i)
    sequencer.RunSample(synth, i % 2 == 1);
  return 0;
}
