#include "platform/sdl/sdl_audio.h"

#include <cstdio>

namespace pelka::platform {

SdlAudio::~SdlAudio() {
  Close();
  if (started_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool SdlAudio::Open(size_t bytes) {
  Close();
  if (bytes == 0) return false;
  if (!started_) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
      std::fprintf(stderr, "pelka: no sound: %s\n", SDL_GetError());
      return false;
    }
    started_ = true;
  }
  ring_.Reset(bytes);
  SDL_AudioSpec wanted{};
  wanted.freq = 44100;
  wanted.format = AUDIO_U8;
  wanted.channels = 1;
  wanted.samples = 512;
  wanted.callback = &SdlAudio::Feed;
  wanted.userdata = &ring_;
  SDL_AudioSpec obtained{};
  // Without allowed changes SDL converts to whatever the card takes.
  device_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
  if (device_ == 0) {
    std::fprintf(stderr, "pelka: no sound device: %s\n", SDL_GetError());
    ring_.Reset(0);
    return false;
  }
  SDL_PauseAudioDevice(device_, 0);
  return true;
}

void SdlAudio::Close() {
  if (device_ == 0) return;
  SDL_CloseAudioDevice(device_);
  device_ = 0;
  ring_.Reset(0);
}

void SdlAudio::Write(size_t offset, const uint8_t* samples, size_t count) {
  if (device_ == 0) return;
  SDL_LockAudioDevice(device_);
  ring_.Write(offset, samples, count);
  SDL_UnlockAudioDevice(device_);
}

void SdlAudio::Feed(void* ring, Uint8* stream, int length) {
  if (length > 0) static_cast<SampleRing*>(ring)->Play(stream, static_cast<size_t>(length));
}

}  // namespace pelka::platform
