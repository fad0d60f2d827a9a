#pragma once
// The render: the layers of the sound put together, as a tracker player is built. For each sample
// the output ring is due, the sequencer runs the music's byte code and has the voices play; the
// mixer then makes the voices' outputs and the sound effects into the ring's samples. A render
// writes what the device has played since the last one, so that audio sounds one full ring later;
// a sound effect is mixed at once into the audio already rendered, from `Delay` samples past the
// play position, and the renders that follow mix the rest of it. Nothing here reads a file.
#include <cstdint>
#include <memory>
#include <vector>

#include "sound/effect_slots.h"
#include "sound/sequencer.h"
#include "sound/sound_generator.h"
#include "sound/synthesizer.h"

namespace pelka::sound {

class SoundRenderer : public TSoundGenerator {
 public:
  static constexpr int32_t kDefaultDelay = 1000;

  explicit SoundRenderer(platform::AudioDevice& device) : TSoundGenerator(device) {}

  int32_t Delay() const { return delay_; }
  // Accepted only when 0 ≤ delay < BufferSize − 10.
  void SetDelay(int32_t delay);

  // Brings the ring up to the play position. Does nothing while the device is closed or failed.
  void Render();
  // Starts a sound effect at `volume` (128 is full).
  void PlayEffect(std::shared_ptr<const Samples> wave, int32_t volume);
  void ClearEffects() { effects_.Clear(); }

  TSynthesizer& Synthesizer() { return synth_; }
  TSequencer& Sequencer() { return sequencer_; }
  const TEffectSlots& Effects() const { return effects_; }

 private:
  // The noise tone's next value, 90 to 167, from a generator of our own so a run is repeatable.
  uint8_t NextNoise();

  int32_t delay_ = kDefaultDelay;
  uint32_t noise_state_ = 0x2545F491;
  TSynthesizer synth_;
  TSequencer sequencer_;
  TEffectSlots effects_;
  // A render's voice outputs and mixed samples, kept to be filled again.
  std::vector<VoiceOutputs> voices_;
  std::vector<uint8_t> mixed_;
};

}  // namespace pelka::sound
