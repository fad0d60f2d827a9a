#pragma once
// The ten voices of the synthesizer and the tables they play from: 96 tones of 32 samples (tone 95
// is noise, rewritten on every sample), 16 envelopes, and 16 wave tones (96 to 111) made from wave
// files, which play once. The operations are the ones the music's byte code performs; an argument
// out of range (a voice, note, tone or envelope number) makes an operation do nothing. The voices
// play a sample when the sequencer says; what each played waits in Outputs for the mixer.
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "sound/output_format.h"
#include "sound/song_waves.h"
#include "sound/synth_tables.h"
#include "sound/voice.h"
#include "sound/wav_loader.h"

namespace pelka::sound {

inline constexpr int kVoiceCount = 10;
// One output sample of each voice, before they are mixed.
using VoiceOutputs = std::array<int32_t, kVoiceCount>;

class TSynthesizer {
 public:
  static constexpr int kVoiceCount = sound::kVoiceCount;
  static constexpr int kNoiseTone = 95;
  static constexpr int kFirstWaveTone = 96;
  static constexpr int kLastWaveTone = 111;
  static constexpr int kWaveToneCount = kLastWaveTone - kFirstWaveTone + 1;
  static constexpr int kMaxWaveLoadsPerSong = sound::kMaxWaveLoadsPerSong;
  // "tones.wdt": the 96 tones, then the 16 envelopes.
  static constexpr size_t kToneFileSize =
      kToneCount * kToneLength + kEnvelopeCount * kEnvelopeLength;

  TSynthesizer();
  TSynthesizer(const TSynthesizer&) = delete;
  TSynthesizer& operator=(const TSynthesizer&) = delete;

  // The wave files the song's loads take their tones from, read when it was loaded. Until a song
  // gives them no wave tone loads.
  void SetSongWaves(SongWaves waves) { song_waves_ = std::move(waves); }

  void NoteOn(int v, int note, bool tie);
  void RestOn(int v);
  // Sets up a slide from one note to another; the caller sets PortaTime to the note's length.
  void Portamento(int v, int from, int to, bool tie);
  void SetPortaTime(int v, int32_t ticks);
  void SelectTone(int v, int tone);
  void SetVolume(int v, uint8_t volume);
  void SetEnvelopeSpeed(int v, uint16_t speed);
  void SelectEnvelope(int v, int envelope);
  void SetDetune(int v, int8_t detune);
  void SetVibrato(int v, int8_t reset, int32_t speed, int8_t depth);
  void SetOneShot(int v, bool one_shot);
  void DefineTone(int tone, std::span<const uint8_t, kToneLength> samples);
  // Values above 15 are stored as 15.
  void DefineEnvelope(int envelope, std::span<const uint8_t, kEnvelopeLength> steps);
  // Puts the song's wave of that name into wave tone 96 to 111. Voices playing that tone go back
  // to tone 0 first; a file that is missing or not a sound leaves the slot as it was. Loading the
  // tone again from the same name (a loop does, on every pass) keeps what it holds. Once the song
  // has asked for kMaxWaveLoadsPerSong files, a load of another does nothing.
  void LoadWaveTone(const std::string& name, int tone);
  // A new song starts: its wave tones are loaded again.
  void StartSong();
  // Wave files asked for since the song started.
  int WaveLoads() const { return wave_loads_; }
  // Replaces every tone and envelope by a tone file's contents (envelope values are not limited);
  // a file too short to hold them changes nothing and gives false.
  bool LoadToneFile(std::string_view file);

  // Voice v's contribution to this output sample (see ProduceSample).
  int32_t VoiceSample(int v, bool second, int64_t ticks_left) {
    TVoice& voice = voices_[v];
    return ProduceSample(voice, Envelopes[voice.EnvelopeTable], second, ticks_left);
  }
  // Voice v plays this output sample; its value waits in Outputs until they are taken.
  void PlayVoice(int v, bool second, int64_t ticks_left) {
    outputs_[v] = VoiceSample(v, second, ticks_left);
  }
  // What each voice played in this sample, 0 for one that did not play; taking them clears them.
  VoiceOutputs TakeOutputs() {
    VoiceOutputs taken = outputs_;
    outputs_.fill(0);
    return taken;
  }
  // Writes one noise value into the noise tone at `counter` mod 32.
  void RefreshNoise(uint32_t counter, uint8_t value) {
    Tones[kNoiseTone][counter % kToneLength] = value;
  }

  const TVoice& Voice(int v) const { return voices_[v]; }
  const WaveTone* LoadedWaveTone(int tone) const;

  std::array<Tone, kToneCount> Tones;
  std::array<Envelope, kEnvelopeCount> Envelopes;

 private:
  static bool IsVoice(int v) { return v >= 0 && v < kVoiceCount; }
  // Voices playing `tone` select tone 0.
  void MoveVoicesOffTone(int tone);

  std::array<TVoice, kVoiceCount> voices_;
  std::array<WaveTone, kWaveToneCount> wave_tones_;
  // The name each wave tone was read from during this song.
  std::array<std::optional<std::string>, kWaveToneCount> song_wave_names_;
  int wave_loads_ = 0;
  std::optional<SongWaves> song_waves_;
  VoiceOutputs outputs_{};
};

}  // namespace pelka::sound
