#include "sound/voice.h"

namespace pelka::sound {

int32_t ProduceSample(TVoice& voice, const Envelope& envelope, bool second, int64_t ticks_left) {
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
      int64_t swing = int64_t{Sine()[voice.VibratoPhase >> 21]} * (voice.Increment / 512) *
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
