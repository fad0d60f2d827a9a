/*
 * Turns the voices' outputs into unsigned 8-bit samples centred on kSilence, adds the playing
 * effects and clips the result. MixEffectAhead adds an effect into samples already in a ring,
 * moving the effect's own cursor.
 */
#include "sound/mixer.h"

#include <algorithm>
#include <numeric>

#include "sound/output_format.h"

namespace pelka::sound {
namespace {

uint8_t Clip(int32_t value) {
  return static_cast<uint8_t>(std::clamp(value, 0, 255));
}

}  // namespace

int32_t MixVoices(const VoiceOutputs& voices) {
  return std::accumulate(voices.begin(), voices.end(), 0);
}

void MixSamples(std::span<const VoiceOutputs> voices, TEffectSlots& effects,
                std::span<uint8_t> out) {
  for (size_t i = 0; i < voices.size(); ++i)
    out[i] = Clip(effects.MixNext(kSilence + MixVoices(voices[i])));
}

int32_t MixEffectAhead(EffectSlot& slot, std::span<uint8_t> ring, int32_t from, int32_t end) {
  const auto length = static_cast<int32_t>(ring.size());
  int32_t pos = from;
  int32_t count = 0;
  while (true) {
    // The first sample is written before any check, so the caller must pass a slot with Remaining
    // above 0.
    ring[pos] = Clip(ring[pos] + slot.Scaled());
    ++count;
    if (++pos == length) pos = 0;
    // The effect's end is checked before the `end` position, so its last sample counts even when
    // it lands just before `end`.
    if (--slot.Remaining <= 0) break;
    ++slot.SampleCursor;
    if (pos == end) break;
  }
  return count;
}

}  // namespace pelka::sound
