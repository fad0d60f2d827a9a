#pragma once
// The sound output: a ring of 8-bit unsigned mono samples at 44100 Hz that the device plays over
// and over. We keep our own copy of the ring, write into it behind and ahead of the play position,
// and pass every span we change on to the device, whose ring is the one that sounds. The device
// loops for as long as it is open: it never stops by itself, however long a game runs. This class
// alone owns the ring and knows the play position: a render asks it which span is due and hands
// back the samples for it.
#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string>

#include "platform/audio.h"
#include "sound/output_format.h"

namespace pelka::sound {

class TSoundGenerator {
 public:
  static constexpr int32_t kRingCapacity = 65536;
  static constexpr int32_t kDefaultBufferSize = 22050;
  static constexpr int32_t kMinBufferSize = 256;
  static constexpr int32_t kMaxBufferSize = 59999;

  explicit TSoundGenerator(platform::AudioDevice& device) : device_(device) { Ring.fill(kSilence); }
  TSoundGenerator(const TSoundGenerator&) = delete;
  TSoundGenerator& operator=(const TSoundGenerator&) = delete;
  ~TSoundGenerator();

  int32_t BufferSize() const { return buffer_size_; }
  // A size outside 256 to 59999 is ignored; a new size takes effect at the next open.
  void SetBufferSize(int32_t size);
  // The ring length in use, fixed when the device opens.
  int32_t BufferLength() const { return BufferLength_; }
  bool IsOpen() const { return IsOpen_; }
  // The last open failed; the sound stays off until an open succeeds.
  bool ErrorFlag() const { return ErrorFlag_; }
  const std::string& LastErrorText() const { return LastErrorText_; }

  // Opens the device with a silent ring of `BufferSize` samples, unless it is open already, and
  // marks the next render as the first of this opening.
  void OpenOutput();
  // Closes the device and silences the ring, if it is open.
  void CloseOutput();

 protected:
  // The samples a render makes: from where the last one ended (just after an open, the one sample
  // before the play position) up to the play position.
  struct RenderSpan {
    int32_t from;
    int32_t count;
    int32_t play;
  };
  RenderSpan BeginRender();
  // Stores a render's samples over its span, going round the end, and passes them to the device.
  void FinishRender(const RenderSpan& span, std::span<const uint8_t> samples);
  // Lets `mix` change the audio already rendered, from `delay` samples past the play position up
  // to where the last render ended; it gets the ring in use and those two positions and returns
  // how many samples it changed, which are passed to the device.
  using AheadMix = std::function<int32_t(std::span<uint8_t> ring, int32_t from, int32_t end)>;
  void MixAhead(int32_t delay, const AheadMix& mix);

 private:
  // The ring position the device plays now, 0 to BufferLength − 1.
  int32_t PlayPosition();
  // Passes `count` ring samples from position `from` on, going round the end, to the device.
  void WriteToDevice(int32_t from, int32_t count);

  std::array<uint8_t, kRingCapacity> Ring;
  // Next ring position to render.
  int32_t WritePos = 0;
  // Play position seen at the end of the last render.
  int32_t LastRenderPos = 0;
  bool JustOpened = false;
  platform::AudioDevice& device_;
  int32_t buffer_size_ = kDefaultBufferSize;
  int32_t BufferLength_ = kDefaultBufferSize;
  bool IsOpen_ = false;
  bool ErrorFlag_ = false;
  std::string LastErrorText_;
};

}  // namespace pelka::sound
