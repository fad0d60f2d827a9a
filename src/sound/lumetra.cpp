/*
 * Connects the sound files to the renderer. A song load replaces the sequencer's programs and the
 * synthesizer's song waves. An effect load is parsed once and kept by handle, with a cache keyed
 * on real path and modification time. A polled clock drives rendering, which starts only after
 * StartMusic. status_ records how the last load went.
 */
#include "sound/lumetra.h"

#include <limits>

// LoadMusic moves music.programs[v] into each sequencer voice, which needs the file's voice count
// to equal the sequencer's.
static_assert(pelka::sound::kMusicVoiceCount == pelka::sound::TSequencer::kVoiceCount);

namespace pelka::sound {

TLumetra::TLumetra(platform::AudioDevice& device, SoundFiles& files)
    : renderer_(device), files_(files) {}

void TLumetra::SetProgramFolder(std::string folder) {
  program_folder_ = std::move(folder);
}

TLumetra::~TLumetra() {
  FreeAllEffects();
  FreeMusic();
}

int32_t TLumetra::LoadMusic(const std::string& path) {
  // The reset lets a successful load report 0 after an earlier failure.
  status_ = kStatusOk;
  std::optional<std::string> file = files_.Read(path);
  if (!file) {
    status_ = kStatusCannotOpen;
    return status_;
  }
  MusicFile music = ParseMusic(*file);
  status_ = music.status;
  // A file that parses but does not replace leaves the current song, and status_ still carries the
  // parse result.
  if (!music.replaces) return status_;
  FreeMusic();
  // The song waves are read from music.programs before the loop below moves the programs out. In
  // the other order they would be read from emptied programs.
  renderer_.Synthesizer().SetSongWaves(SongWaves::Read(music.programs, files_, program_folder_));
  for (int v = 0; v < TSequencer::kVoiceCount; ++v) {
    renderer_.Sequencer().SetProgram(v, std::move(music.programs[v]));
  }
  return status_;
}

void TLumetra::StartMusic() {
  // The flag is set before SetEnable, so timer ticks call Render even when the output failed;
  // Render returns at once on an error.
  renders_on_timer_ = true;
  SetEnable(true);
  if (renderer_.ErrorFlag()) return;
  renderer_.Synthesizer().StartSong();
  renderer_.Sequencer().StartVoices();
}

void TLumetra::StopAllVoices() {
  if (!renderer_.ErrorFlag()) renderer_.Sequencer().StopAllVoices();
}

void TLumetra::FreeMusic() {
  StopAllVoices();
  renderer_.Sequencer().FreePrograms();
}

EffectHandle TLumetra::LoadEffect(const std::string& path) {
  status_ = kStatusOk;
  // Looked at before the read, so a change while it is read makes the next load read it again.
  const std::string real_path = files_.RealPath(path);
  const std::optional<int64_t> modified = files_.ModifiedTime(path);
  // With no real path or no modification time, the file skips the cache: it is read on each load
  // and never recorded.
  const bool known = !real_path.empty() && modified.has_value();
  if (known) {
    auto found = loaded_files_.find(real_path);
    // When the modification time has changed, the file is read again and gets a new handle. The
    // old handle's samples stay loaded until FreeAllEffects.
    if (found != loaded_files_.end() && found->second.modified == *modified) {
      return found->second.handle;
    }
  }
  std::optional<std::string> file = files_.Read(path);
  if (!file) {
    status_ = kStatusCannotOpen;
    return 0;
  }
  TWavLoader wave(*file);
  // The status is set before the error check, so it is reported even when the load then fails.
  if (wave.NoFormatChunk) status_ = kStatusNoFormatChunk;
  // Handing out stops at the largest handle, before the increment could overflow.
  if (wave.HasError() || next_handle_ == std::numeric_limits<EffectHandle>::max()) return 0;
  // Written as the limit minus the samples already held, so no sum can overflow. Example: with a
  // limit of 100 and 90 held, a 20-sample file is refused.
  if (wave.SampleCount() > MaxEffectSamples - effect_samples_ || effects_.size() >= MaxEffects) {
    return 0;
  }
  effect_samples_ += wave.SampleCount();
  EffectHandle handle = next_handle_++;
  effects_.emplace(handle, std::move(wave));
  if (known) loaded_files_[real_path] = {*modified, handle};
  return handle;
}

void TLumetra::PlayEffectFile(EffectHandle handle) {
  SetEnable(true);
  if (renderer_.ErrorFlag()) return;
  auto found = effects_.find(handle);
  if (found == effects_.end()) return;
  renderer_.PlayEffect(found->second.SharedSamples(), 128);
}

void TLumetra::FreeAllEffects() {
  effects_.clear();
  // The cache is cleared together with the effects, so it never hands back a freed handle.
  loaded_files_.clear();
  effect_samples_ = 0;
  renderer_.ClearEffects();
}

int32_t TLumetra::SetEnable(bool enable) {
  if (enable) {
    renderer_.OpenOutput();
  } else {
    renderer_.CloseOutput();
  }
  return renderer_.ErrorFlag() ? kStatusNoDevice : kStatusOk;
}

bool TLumetra::LoadToneFile(const std::string& path) {
  std::optional<std::string> file = files_.Read(path);
  return file && renderer_.Synthesizer().LoadToneFile(*file);
}

void TLumetra::SetTimerEnabled(bool enabled) {
  timer_enabled_ = enabled;
  // Clearing the flag makes the next OnClock only record the time, so the first tick comes one
  // Interval later.
  timer_started_ = false;
}

void TLumetra::OnClock(int64_t now_ms) {
  if (!timer_enabled_) return;
  if (!timer_started_) {
    timer_started_ = true;
    last_tick_ms_ = now_ms;
    return;
  }
  // Like a window timer, time missed while the loop was busy gives one event, not many.
  if (now_ms - last_tick_ms_ < Interval) return;
  last_tick_ms_ = now_ms;
  Tick();
}

void TLumetra::Tick() {
  if (renders_on_timer_) renderer_.Render();
}

}  // namespace pelka::sound
