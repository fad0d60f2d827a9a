#pragma once
// The mixer: the voices' outputs and the sound effects made into the output's 8-bit samples.
// Pure functions over the buffers they are given: they keep no state of their own, open no
// device and read no file, so what a render mixes depends only on what it hands them.
#include <cstdint>
#include <span>

#include "sound/effect_slots.h"
#include "sound/synthesizer.h"

namespace pelka::sound {

// The voices of one sample added up.
int32_t MixVoices(const VoiceOutputs& voices);

// Fills `out`, one sample for each of `voices`: silence, plus the voices, plus the next sample
// of every playing effect (which moves each on), clipped to 0 to 255.
void MixSamples(std::span<const VoiceOutputs> voices, TEffectSlots& effects,
                std::span<uint8_t> out);

// Adds an effect's samples, from its cursor on, into a ring of samples already mixed, from
// position `from` on and round the end, up to position `end` (all the way round when they are the
// same) or the effect's end. Returns how many ring samples it changed.
int32_t MixEffectAhead(EffectSlot& slot, std::span<uint8_t> ring, int32_t from, int32_t end);

}  // namespace pelka::sound
