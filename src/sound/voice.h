#pragma once
// One voice of the synthesizer: the note it plays, from a 32-sample tone or a one-shot wave tone,
// shaped by a 32-step envelope, with detune, vibrato and portamento. The sequencer sets the fields
// through the synthesizer's operations; ProduceSample runs the voice for one output sample.
#include <cstdint>
#include <memory>

#include "sound/synth_tables.h"
#include "sound/wav_loader.h"

namespace pelka::sound {

// The vibrato's sine, looked up once: the per-sample path then reads it without a call.
inline const std::array<int8_t, kSineLength>& kVibratoSine = Sine();

struct TVoice {
  int32_t Volume = 0;  // 0 to 255
  int32_t EnvelopeTable = 0;
  uint16_t EnvelopeSpeed = 5;
  // The envelope step is EnvelopePos div 2048.
  uint16_t EnvelopePos = 0;
  bool Rest = false;
  int32_t ToneNumber = 0;
  // The wave being played, 2 to the power Shift samples long: the wave index is the top Shift
  // bits of the phase.
  const uint8_t* ToneData = nullptr;
  int32_t Shift = 5;
  // Holds a wave tone's samples while the voice plays them, even after the tone is replaced.
  std::shared_ptr<const Samples> Wave;
  bool OneShot = false;
  uint32_t Phase = 0;
  int32_t Increment = 0;
  // Pitch offset in 2048ths of the note's increment.
  int8_t Detune = 0;
  int8_t VibratoReset = 0;
  // An 8-bit speed times 65536; 0 is no vibrato.
  int32_t VibratoSpeed = 0;
  int8_t VibratoDepth = 0;
  // The sine index is VibratoPhase shifted right by 21.
  uint32_t VibratoPhase = 0;
  int32_t PortaStart = 0;
  int32_t PortaEnd = 0;
  // Portamento length in clock ticks; 0 or less is none.
  int32_t PortaTime = -1;
};

// The voice's contribution to this sample, about m × (s − 128) / 2048 for loudness m; then the
// phase, vibrato, envelope and portamento move on. `second` marks the 2nd, 4th ... sample of a
// render, on which the envelope and the vibrato advance; `ticks_left` is the time until the
// voice's next event, along which a portamento slides. Inline, since it runs for every voice on
// every sample.
inline int32_t ProduceSample(TVoice& voice, const Envelope& envelope, bool second,
                             int64_t ticks_left) {
  int32_t loudness = voice.Rest ? 0 : envelope[voice.EnvelopePos / 2048] * voice.Volume;
  int32_t out = 0;
  // A one-shot wave stops just before its phase wraps. Held there it is silent, whatever sample
  // it stopped on and whatever the vibrato would add, so it never sounds again.
  bool held = false;
  if (voice.OneShot) {
    int64_t signed_phase = static_cast<int32_t>(voice.Phase);
    held = signed_phase < 0 && signed_phase >= -2 * int64_t{voice.Increment};
  }
  if (loudness > 0 && !held) {
    uint32_t index = voice.Shift > 0 ? voice.Phase >> (32 - voice.Shift) : 0;
    int32_t sample = voice.ToneData[index];
    out = loudness * sample / 2048 - loudness / 16;
    voice.Phase += static_cast<uint32_t>(voice.Increment);
    if (voice.VibratoSpeed != 0) {
      int64_t swing = int64_t{kVibratoSine[voice.VibratoPhase >> 21]} * (voice.Increment / 512) *
                      voice.VibratoDepth / 256;
      voice.Phase += static_cast<uint32_t>(swing);
      if (second) voice.VibratoPhase += static_cast<uint32_t>(voice.VibratoSpeed);
    }
  }
  // The envelope runs on while the voice rests, and holds its last step at the end.
  if (second && voice.EnvelopePos + voice.EnvelopeSpeed < 65536) {
    voice.EnvelopePos = static_cast<uint16_t>(voice.EnvelopePos + voice.EnvelopeSpeed);
  }
  if (voice.PortaTime > 0) {
    int64_t time = voice.PortaTime;
    int64_t increment =
        voice.PortaEnd / time * (time - ticks_left) + voice.PortaStart / time * ticks_left;
    voice.Increment = static_cast<int32_t>(static_cast<uint32_t>(increment));
  }
  return out;
}

}  // namespace pelka::sound
