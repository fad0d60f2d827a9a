/*
 * Drives the sample ring from SDL's audio callback and copies what the callback played into an
 * optional WAV recording. The callback appends played bytes to played_ under the device lock; the
 * game's thread swaps them out in DrainRecording. While the device is closed, the recording is
 * kept continuous with silence for the closed time, measured from closed_since_.
 */
#include "platform/sdl/sdl_audio.h"

#include <cstdio>

#include "platform/wav_recording.h"

namespace pelka::platform {
namespace {

// More than this many played samples waiting means the game's thread has stopped draining them;
// the callback then drops the recording's samples rather than grow without end.
constexpr size_t kMaxWaitingSamples = 44100 * 60;

}  // namespace

SdlAudio::~SdlAudio() {
  Record(nullptr);
  Close();
  // The audio subsystem was started only if Open got that far.
  if (started_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool SdlAudio::Open(size_t bytes) {
  Close();
  if (bytes == 0) return false;
  if (!started_) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
      ReportFailure("no sound");
      return false;
    }
    started_ = true;
  }
  // The ring is filled before the device exists, so the callback never plays an empty ring.
  ring_.Reset(bytes);
  SDL_AudioSpec wanted{};
  wanted.freq = 44100;
  wanted.format = AUDIO_U8;
  wanted.channels = 1;
  wanted.samples = 512;
  wanted.callback = &SdlAudio::Feed;
  wanted.userdata = this;
  SDL_AudioSpec obtained{};
  // Without allowed changes SDL converts to whatever the card takes.
  device_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
  if (device_ == 0) {
    ReportFailure("no sound device");
    ring_.Reset(0);
    return false;
  }
  buffer_samples_ = obtained.samples;
  // The recording first gets silence for the time the device was closed, then live samples.
  RecordClosedTime();
  // The device opens paused; this starts the callback.
  SDL_PauseAudioDevice(device_, 0);
  return true;
}

void SdlAudio::ReportFailure(const char* what) {
  // Every sound a game plays tries the device again; SDL's reason is told once.
  if (failure_reported_) return;
  failure_reported_ = true;
  std::fprintf(stderr, "pelka: %s: %s\n", what, SDL_GetError());
}

void SdlAudio::Close() {
  if (device_ == 0) return;
  SDL_CloseAudioDevice(device_);
  device_ = 0;
  DrainRecording();
  // Starts the closed interval that RecordClosedTime later turns into silence.
  closed_since_ = std::chrono::steady_clock::now();
  ring_.Reset(0);
}

void SdlAudio::Write(size_t offset, const uint8_t* samples, size_t count) {
  if (device_ == 0) return;
  SDL_LockAudioDevice(device_);
  ring_.Write(offset, samples, count);
  SDL_UnlockAudioDevice(device_);
  DrainRecording();
}

size_t SdlAudio::PlayPosition() {
  DrainRecording();
  return ring_.PlayPosition();
}

void SdlAudio::Record(WavRecording* recording) {
  // The recording being replaced first gets its closed-time silence or the samples still waiting.
  if (device_ == 0) {
    RecordClosedTime();
  } else {
    DrainRecording();
  }
  if (device_ != 0) SDL_LockAudioDevice(device_);
  recording_ = recording;
  // Samples queued for the old recording are dropped, never given to the new one.
  played_.clear();
  if (device_ != 0) SDL_UnlockAudioDevice(device_);
  closed_since_ = std::chrono::steady_clock::now();
}

void SdlAudio::DrainRecording() {
  if (recording_ == nullptr || device_ == 0) return;
  std::vector<uint8_t> played;
  played.reserve(4096);
  SDL_LockAudioDevice(device_);
  // Swapping under the lock keeps the callback waiting only briefly; the append runs unlocked.
  played.swap(played_);
  SDL_UnlockAudioDevice(device_);
  recording_->Append(played.data(), played.size());
}

void SdlAudio::RecordClosedTime() {
  if (recording_ == nullptr) return;
  const auto closed = std::chrono::steady_clock::now() - closed_since_;
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(closed).count();
  // 44.1 samples per millisecond at 44100 Hz: 250 ms gives 250 * 441 / 10 = 11025 samples.
  if (ms > 0) recording_->AppendSilence(static_cast<uint64_t>(ms) * 441 / 10);
  closed_since_ = std::chrono::steady_clock::now();
}

void SdlAudio::Feed(void* self, Uint8* stream, int length) {
  if (length <= 0) return;
  auto& audio = *static_cast<SdlAudio*>(self);
  audio.ring_.Play(stream, static_cast<size_t>(length));
  if (audio.recording_ != nullptr && audio.played_.size() < kMaxWaitingSamples)
    audio.played_.insert(audio.played_.end(), stream, stream + length);
}

}  // namespace pelka::platform
