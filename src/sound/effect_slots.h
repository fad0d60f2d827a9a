#pragma once
// The sound-effect slots: up to nine wave sounds mixed over the music, each at its own volume.
// Slot 0 exists but the play operation never takes it.
#include <array>
#include <cstdint>
#include <memory>

#include "sound/wav_loader.h"

namespace pelka::sound {

struct EffectSlot {
  // Samples still to play; 0 is a free slot.
  int32_t Remaining = 0;
  std::shared_ptr<const Samples> Wave;
  size_t SampleCursor = 0;
  // 128 is full volume.
  int32_t Volume = 128;

  // The next sample, scaled by the volume, as a signed value to add to the mix.
  int32_t Scaled() const { return (int32_t{(*Wave)[SampleCursor]} - 128) * Volume / 128; }
};

class TEffectSlots {
 public:
  static constexpr int kSlotCount = 10;

  // Starts a sound in the first free slot of 1 to 9, or in slot 9 when all are busy; returns the
  // slot.
  int Start(std::shared_ptr<const Samples> wave, int32_t volume);
  // Adds the next sample of every playing effect to `mix` and moves each on.
  int32_t MixNext(int32_t mix);
  // Silences every slot.
  void Clear();

  EffectSlot& Slot(int s) { return slots_[s]; }
  const EffectSlot& Slot(int s) const { return slots_[s]; }

 private:
  std::array<EffectSlot, kSlotCount> slots_;
};

}  // namespace pelka::sound
