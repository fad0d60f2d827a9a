/*
 * Each Render takes its span from BeginRender, steps the sequencer once per sample and collects
 * the voices' outputs, then mixes them with the effects and hands the result to FinishRender;
 * PlayEffect instead mixes an effect's start straight into audio already rendered.
 */
#include "sound/sound_renderer.h"

#include "sound/mixer.h"

namespace pelka::sound {

void SoundRenderer::SetDelay(int32_t delay) {
  // With a buffer size of 20000, delays 0 to 19989 are kept; any other value leaves the old delay
  // in place.
  if (delay >= 0 && delay < BufferSize() - 10) delay_ = delay;
}

uint8_t SoundRenderer::NextNoise() {
  noise_state_ ^= noise_state_ << 13;
  noise_state_ ^= noise_state_ >> 17;
  noise_state_ ^= noise_state_ << 5;
  // A xorshift with shifts 13, 17 and 5; scaling the 32-bit state by 78 / 2^32 gives 0 to 77,
  // which the 90 lifts to 90 to 167.
  return static_cast<uint8_t>(90 + uint64_t{noise_state_} * 78 / 0x100000000);
}

void SoundRenderer::Render() {
  if (ErrorFlag() || !IsOpen()) return;
  const RenderSpan span = BeginRender();
  const auto count = static_cast<size_t>(span.count);
  voices_.resize(count);
  mixed_.resize(count);
  for (uint32_t counter = 1; counter <= count; ++counter) {
    sequencer_.RunSample(synth_, counter % 2 == 0);
    voices_[counter - 1] = synth_.TakeOutputs();
    synth_.RefreshNoise(counter, NextNoise());
  }
  sequencer_.EndRender();
  MixSamples(voices_, effects_, mixed_);
  FinishRender(span, mixed_);
}

void SoundRenderer::PlayEffect(std::shared_ptr<const Samples> wave, int32_t volume) {
  EffectSlot& slot = effects_.Slot(effects_.Start(std::move(wave), volume));
  // Only audio the device is about to play can take the start of the sound.
  if (!IsOpen() || slot.Remaining <= 0) return;
  MixAhead(delay_, [&slot](std::span<uint8_t> ring, int32_t from, int32_t end) {
    return MixEffectAhead(slot, ring, from, end);
  });
}

}  // namespace pelka::sound
