/*
 * Renders the sequencer, the synthesizer and the effect slots into the output ring, from where the
 * last render stopped up to the device's play position. PlayEffect mixes a new effect straight
 * into samples already queued ahead of playback. Render and PlayEffect share LastRenderPos, which
 * marks where the next render begins and where an early mix must stop.
 */
#include "sound/enveloper.h"

#include <algorithm>

namespace pelka::sound {
namespace {

uint8_t Clip(int32_t value) {
  return static_cast<uint8_t>(std::clamp(value, 0, 255));
}

}  // namespace

void TEnveloper::SetDelay(int32_t delay) {
  // A delay outside this range is ignored and the previous delay stays.
  if (delay >= 0 && delay < BufferSize() - 10) delay_ = delay;
}

void TEnveloper::OpenOutput() {
  if (IsOpen()) return;
  TSoundGenerator::OpenOutput();
  // The flag is set only when this call really opened the output, so the next Render starts just
  // behind the play position instead of at a stale LastRenderPos.
  JustOpened = true;
}

uint8_t TEnveloper::NextNoise() {
  noise_state_ ^= noise_state_ << 13;
  noise_state_ ^= noise_state_ >> 17;
  noise_state_ ^= noise_state_ << 5;
  // The product with 78, divided by 2^32, falls in 0 to 77, so the noise byte runs from 90 to 167.
  return static_cast<uint8_t>(90 + uint64_t{noise_state_} * 78 / 0x100000000);
}

void TEnveloper::Render() {
  if (ErrorFlag() || !IsOpen()) return;
  int32_t length = BufferLength();
  int32_t play = PlayPosition();
  if (JustOpened) {
    // Example: length 1000 and play 10 give WritePos 9. Only that sample is rendered now, and the
    // next render starts from 10.
    WritePos = (play + length - 1) % length;
    JustOpened = false;
  } else {
    WritePos = LastRenderPos;
  }
  int32_t from = WritePos;
  uint32_t counter = 0;
  while (WritePos != play) {
    ++counter;
    bool second = counter % 2 == 0;
    int32_t mix = kSilence + sequencer_.RunSample(synth_, second);
    Ring[WritePos] = Clip(effects_.MixNext(mix));
    synth_.RefreshNoise(counter, NextNoise());
    if (++WritePos == length) WritePos = 0;
  }
  sequencer_.EndRender();
  LastRenderPos = play;
  // counter is the number of samples written from `from`, counting round the ring's end.
  WriteToDevice(from, static_cast<int32_t>(counter));
}

void TEnveloper::PlayEffect(std::shared_ptr<const Samples> wave, int32_t volume) {
  EffectSlot& slot = effects_.Slot(effects_.Start(std::move(wave), volume));
  // Only audio the device is about to play can take the start of the sound.
  if (!IsOpen() || slot.Remaining <= 0) return;
  // The mix runs from the play position plus the delay up to LastRenderPos, where Render stopped
  // writing. Later renders add the rest of the sound through MixNext.
  int32_t length = BufferLength();
  int32_t pos = (PlayPosition() + delay_) % length;
  int32_t end = LastRenderPos % length;
  int32_t from = pos;
  int32_t count = 0;
  while (true) {
    Ring[pos] = Clip(Ring[pos] + slot.Scaled());
    ++count;
    if (++pos == length) pos = 0;
    if (--slot.Remaining <= 0) break;
    ++slot.SampleCursor;
    if (pos == end) break;
  }
  WriteToDevice(from, count);
}

}  // namespace pelka::sound
