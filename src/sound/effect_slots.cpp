/*
 * Chooses a slot for each new sound and moves every playing sound on by one sample for each mixed
 * output sample; a slot is free once Remaining reaches 0.
 */
#include "sound/effect_slots.h"

namespace pelka::sound {

int TEffectSlots::Start(std::shared_ptr<const Samples> wave, int32_t volume) {
  int s = kSlotCount - 1;
  for (int i = 1; i < kSlotCount; ++i) {
    if (slots_[i].Remaining == 0) {
      s = i;
      break;
    }
  }
  EffectSlot& slot = slots_[s];
  // Remaining is read before the move, because `wave` is empty once it has been moved into the
  // slot.
  slot.Remaining = static_cast<int32_t>(wave->size());
  slot.Wave = std::move(wave);
  slot.SampleCursor = 0;
  slot.Volume = volume;
  return s;
}

int32_t TEffectSlots::MixNext(int32_t mix) {
  for (EffectSlot& slot : slots_) {
    // Free and finished slots are skipped before Scaled, which reads the wave at the cursor.
    if (slot.Remaining <= 0) continue;
    mix += slot.Scaled();
    --slot.Remaining;
    ++slot.SampleCursor;
  }
  return mix;
}

void TEffectSlots::Clear() {
  for (EffectSlot& slot : slots_) {
    slot.Remaining = 0;
    slot.SampleCursor = 0;
    slot.Wave.reset();
  }
}

}  // namespace pelka::sound
