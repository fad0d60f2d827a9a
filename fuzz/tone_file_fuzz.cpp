// The tone file (tones.wdt): any bytes replace the tones and envelopes or change nothing, and the
// synthesizer then plays every voice on the tones and envelopes read, whatever their values.
#include <cstdint>
#include <vector>

#include "fuzz_support.h"
#include "sound/sequencer.h"
#include "sound/synthesizer.h"

using namespace pelka;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  sound::TSynthesizer synth;
  if (!synth.LoadToneFile(fuzz::Bytes(data, size))) return 0;
  // Each voice plays a note on its own tone and envelope, chosen from the file's first bytes.
  sound::TSequencer sequencer;
  for (int v = 0; v < sound::TSequencer::kVoiceCount; ++v) {
    const uint8_t tone = data[v % size] % sound::TSynthesizer::kNoiseTone;
    const uint8_t envelope = data[(v + 10) % size] % 16;
    sequencer.SetProgram(v, {sound::kCmdTone, tone, sound::kCmdEnvelope, envelope,
                             static_cast<uint8_t>(12 + 7 * v), 0x40, 0x00, sound::kCmdStop});
  }
  sequencer.StartVoices();
  for (int i = 0; i < 4410; ++i)
    sequencer.RunSample(synth, i % 2 == 1);
  return 0;
}
