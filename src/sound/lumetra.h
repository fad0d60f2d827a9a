#pragma once
// The music component: it owns the synthesizer, loads songs and sound effects, and renders on a
// timer. The timer is not a thread: the main loop calls OnClock with the time, and every
// `Interval` milliseconds that pass (once music has been started) the ring is brought up to the
// play position. A status code tells how the last load or switch went.
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "platform/audio.h"
#include "sound/music_file.h"
#include "sound/sound_files.h"
#include "sound/sound_renderer.h"
#include "sound/wav_loader.h"

namespace pelka::sound {

// Names a loaded sound effect; 0 names none. Handles are never used twice, so a freed one plays
// nothing. Loading a file that is loaded already, unchanged, gives its handle again.
using EffectHandle = int32_t;

class TLumetra {
 public:
  static constexpr int32_t kDefaultInterval = 50;
  // All loaded sound effects together hold at most this many samples (about 50 minutes), so a
  // game that loads effects in a loop cannot fill the memory; a load past it gives handle 0.
  static constexpr size_t kMaxEffectSamples = size_t{128} << 20;
  // And at most this many effects are loaded at once, since a file that holds no samples costs
  // none.
  static constexpr size_t kMaxEffects = 65536;

  TLumetra(platform::AudioDevice& device, SoundFiles& files);
  TLumetra(const TLumetra&) = delete;
  TLumetra& operator=(const TLumetra&) = delete;
  ~TLumetra();

  // The folder in which a song's wave tones are looked for when they are not where it names them;
  // songs loaded after take it.
  void SetProgramFolder(std::string folder);

  SoundRenderer& Renderer() { return renderer_; }
  int32_t Status() const { return status_; }
  int32_t Interval = kDefaultInterval;
  size_t MaxEffectSamples = kMaxEffectSamples;
  size_t MaxEffects = kMaxEffects;

  // Reads a compiled music file and the wave files its byte code loads; it plays after StartMusic.
  // A file that cannot be read, or whose header is wrong, leaves the song that plays.
  int32_t LoadMusic(const std::string& path);
  // Opens the output and, unless it failed, starts every voice that has a program, as a new song:
  // its wave tones are loaded again.
  void StartMusic();
  // Stops every voice, unless the output failed.
  void StopAllVoices();
  void FreeMusic();

  // The handle of a sound effect read from a wave file, or 0 when it cannot be read (status 1),
  // has no format (status 2) or no samples chunk. A file loaded before and not changed since (the
  // same real path and modification time) is not read again: its handle comes back, so a game
  // that makes an effect object per shot reads and converts its file once.
  EffectHandle LoadEffect(const std::string& path);
  // Opens the output and plays the effect at full volume; a handle of no loaded sound plays
  // nothing.
  void PlayEffectFile(EffectHandle handle);
  void FreeAllEffects();

  // Opens or closes the output; returns 4 when the output failed, else 0.
  int32_t SetEnable(bool enable);

  // Replaces the synthesizer's tones and envelopes by a tone file; false, changing nothing, when it
  // cannot be read or is too short.
  bool LoadToneFile(const std::string& path);

  // The timer runs only while enabled; it first fires `Interval` ms after the first call that
  // sees it enabled.
  void SetTimerEnabled(bool enabled);
  void OnClock(int64_t now_ms);
  // The timer's event: a render, once music has been started.
  void Tick();

 private:
  SoundRenderer renderer_;
  SoundFiles& files_;
  std::string program_folder_;
  int32_t status_ = kStatusOk;
  std::map<EffectHandle, TWavLoader> effects_;
  struct LoadedFile {
    int64_t modified;
    EffectHandle handle;
  };
  // The loaded effects by real path.
  std::map<std::string, LoadedFile> loaded_files_;
  EffectHandle next_handle_ = 1;
  size_t effect_samples_ = 0;
  bool timer_enabled_ = false;
  bool timer_started_ = false;
  int64_t last_tick_ms_ = 0;
  bool renders_on_timer_ = false;
};

}  // namespace pelka::sound
