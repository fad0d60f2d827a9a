/*
 * Keeps a ring of samples that is mirrored on an output device. OpenOutput fills the ring with
 * silence and writes it out. BeginRender gives the span from the last render up to the play
 * position, and FinishRender copies a render into the ring and sends it. MixAhead lets a mix
 * callback write over the ring ahead of the play position. Every device write goes through
 * WriteToDevice, which splits it at the ring's end.
 */
#include "sound/sound_generator.h"

#include <algorithm>

#include "sound/wave_out_error.h"

namespace pelka::sound {

TSoundGenerator::~TSoundGenerator() {
  CloseOutput();
}

void TSoundGenerator::SetBufferSize(int32_t size) {
  // A size out of range is ignored, and a new size only takes effect at the next OpenOutput.
  if (size >= kMinBufferSize && size <= kMaxBufferSize) buffer_size_ = size;
}

void TSoundGenerator::OpenOutput() {
  if (IsOpen_) return;
  JustOpened = true;
  BufferLength_ = buffer_size_;
  std::fill(Ring.begin(), Ring.begin() + BufferLength_, kSilence);
  if (!device_.Open(static_cast<size_t>(BufferLength_))) {
    // The seam only says that there is no device; the original platform's name for that is this.
    LastErrorText_ = WaveOutErrorText(kWaveOutNoDriver);
    ErrorFlag_ = true;
    return;
  }
  device_.Write(0, Ring.data(), static_cast<size_t>(BufferLength_));
  LastRenderPos = 0;
  IsOpen_ = true;
  ErrorFlag_ = false;
}

void TSoundGenerator::CloseOutput() {
  if (!IsOpen_) return;
  device_.Close();
  std::fill(Ring.begin(), Ring.begin() + BufferLength_, kSilence);
  IsOpen_ = false;
}

int32_t TSoundGenerator::PlayPosition() {
  return static_cast<int32_t>(device_.PlayPosition() % static_cast<size_t>(BufferLength_));
}

TSoundGenerator::RenderSpan TSoundGenerator::BeginRender() {
  const int32_t play = PlayPosition();
  if (JustOpened) {
    // Just after opening, writing starts one sample behind the play position.
    WritePos = (play + BufferLength_ - 1) % BufferLength_;
    JustOpened = false;
  } else {
    WritePos = LastRenderPos;
  }
  // The count wraps round the ring: with length 1000, WritePos 900 and play position 100, the span
  // is 200 samples.
  return {WritePos, (play - WritePos + BufferLength_) % BufferLength_, play};
}

void TSoundGenerator::FinishRender(const RenderSpan& span, std::span<const uint8_t> samples) {
  const auto first = std::min(static_cast<int32_t>(samples.size()), BufferLength_ - span.from);
  std::copy(samples.begin(), samples.begin() + first, Ring.begin() + span.from);
  std::copy(samples.begin() + first, samples.end(), Ring.begin());
  WritePos = span.play;
  LastRenderPos = span.play;
  WriteToDevice(span.from, static_cast<int32_t>(samples.size()));
}

void TSoundGenerator::MixAhead(int32_t delay, const AheadMix& mix) {
  const int32_t from = (PlayPosition() + delay) % BufferLength_;
  const int32_t end = LastRenderPos % BufferLength_;
  WriteToDevice(
      from, mix(std::span<uint8_t>(Ring.data(), static_cast<size_t>(BufferLength_)), from, end));
}

void TSoundGenerator::WriteToDevice(int32_t from, int32_t count) {
  // With length 1000, from 900 and count 200, the first 100 samples are written at 900 and the
  // other 100 at 0.
  int32_t first = std::min(count, BufferLength_ - from);
  if (first > 0)
    device_.Write(static_cast<size_t>(from), Ring.data() + from, static_cast<size_t>(first));
  if (count > first) device_.Write(0, Ring.data(), static_cast<size_t>(count - first));
}

}  // namespace pelka::sound
