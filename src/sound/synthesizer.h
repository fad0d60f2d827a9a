#pragma once
// The ten voices of the synthesizer and the tables they play from: 96 tones of 32 samples (tone 95
// is noise, rewritten on every sample), 16 envelopes, and 16 wave tones (96 to 111) made from wave
// files, which play once. The operations are the ones the music's byte code performs; an argument
// out of range (a voice, note, tone or envelope number) makes an operation do nothing.
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "sound/output_format.h"
#include "sound/sound_files.h"
#include "sound/synth_tables.h"
#include "sound/voice.h"
#include "sound/wav_loader.h"

namespace pelka::sound {

// A wave sound padded to a power of two for a voice to play.
struct WaveTone {
  std::shared_ptr<const Samples> samples;
  int32_t exponent = 0;
};

// The padded copy: 2 to the power `exponent` samples, the least that holds the sound (1 for an
// empty one). Every sample from the sound's own last one on is silence, so the held end of a
// one-shot wave is silent.
WaveTone PadWaveTone(const Samples& converted);

class TSynthesizer {
 public:
  static constexpr int kVoiceCount = 10;
  static constexpr int kNoiseTone = 95;
  static constexpr int kFirstWaveTone = 96;
  static constexpr int kLastWaveTone = 111;
  static constexpr int kWaveToneCount = kLastWaveTone - kFirstWaveTone + 1;
  // Wave files a song may look for. Reading one is the dearest thing a command does (up to 64 MiB
  // read and 2^24 samples made), so a song cannot do it without end; twice the sixteen wave tones
  // still lets a song swap some sounds in a later part.
  static constexpr int kMaxWaveLoadsPerSong = 2 * kWaveToneCount;
  // "tones.wdt": the 96 tones, then the 16 envelopes.
  static constexpr size_t kToneFileSize =
      kToneCount * kToneLength + kEnvelopeCount * kEnvelopeLength;

  TSynthesizer();
  TSynthesizer(const TSynthesizer&) = delete;
  TSynthesizer& operator=(const TSynthesizer&) = delete;

  // Where wave tones are read: a name that does not exist as given is looked for in the program
  // folder. Without files no wave tone loads.
  void SetFiles(SoundFiles* files, std::string program_folder);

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
  // Reads a wave file into wave tone 96 to 111. Voices playing that tone go back to tone 0 first;
  // a file that is missing or not a sound leaves the slot as it was. Within a song a file is read
  // once: loading the tone again from the same name (a loop does, on every pass) keeps what was
  // read. Once the song has looked for kMaxWaveLoadsPerSong files, a load of another does nothing.
  void LoadWaveTone(const std::string& name, int tone);
  // A new song starts: its wave tones are read from their files again.
  void StartSong();
  // Wave files looked for since the song started.
  int WaveLoads() const { return wave_loads_; }
  // Replaces every tone and envelope by a tone file's contents (envelope values are not limited);
  // a file too short to hold them changes nothing and gives false.
  bool LoadToneFile(std::string_view file);

  // Voice v's contribution to this output sample (see ProduceSample).
  int32_t VoiceSample(int v, bool second, int64_t ticks_left) {
    TVoice& voice = voices_[v];
    return ProduceSample(voice, Envelopes[voice.EnvelopeTable], second, ticks_left);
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
  SoundFiles* files_ = nullptr;
  std::string program_folder_;
};

}  // namespace pelka::sound
