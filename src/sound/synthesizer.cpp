/*
 * Holds ten voices' settings and the tables they read; the operations only set voice fields, and
 * ProduceSample later turns those fields into samples. Wave tones come from the song's waves,
 * tracked by the name each slot was read from and by a load count that StartSong resets, leaving
 * the slots' data in place.
 */
#include "sound/synthesizer.h"

#include <algorithm>

namespace pelka::sound {
namespace {

constexpr int kNoteOfOwnSpeed = 36;  // C of octave 4: a wave tone plays one sample per sample

bool IsNote(int note) {
  return note >= 0 && note < kNoteCount;
}

// Detune in 2048ths of the note's increment, the product divided: the slide's ends.
int32_t SlideIncrement(int8_t detune, int note) {
  int64_t freq = Freq()[note];
  // The 64-bit product keeps high notes from overflowing: note 95's increment times 128 is beyond
  // 32 bits.
  return static_cast<int32_t>(detune * freq / 2048 + freq);
}

}  // namespace

TSynthesizer::TSynthesizer() {
  Tones.fill(DefaultTone());
  Envelopes.fill(DefaultEnvelope());
  // Every voice starts out reading tone 0.
  for (TVoice& voice : voices_)
    voice.ToneData = Tones[0].data();
}

void TSynthesizer::NoteOn(int v, int note, bool tie) {
  if (!IsVoice(v) || !IsNote(note)) return;
  TVoice& voice = voices_[v];
  voice.Rest = false;
  if (!tie) {
    voice.EnvelopePos = 0;
    // Only a one-shot restarts its phase; a looping tone carries on from where it was.
    if (voice.OneShot) voice.Phase = 0;
    if (voice.VibratoReset != 0) voice.VibratoPhase = 0;
  }
  int32_t freq = Freq()[note];
  if (voice.ToneNumber < kFirstWaveTone) {
    // Dividing first keeps the product within 32 bits, at the cost of freq's low 11 bits in the
    // detune part.
    voice.Increment = voice.Detune * (freq / 2048) + freq;
  } else if (voice.Shift >= 2) {
    // The increment that steps one sample of the wave per output sample at note 36, scaled by
    // the note; the 32-bit product wraps.
    uint32_t own_speed = (uint32_t{1} << 30 >> (voice.Shift - 2)) /
                         static_cast<uint32_t>(Freq()[kNoteOfOwnSpeed] / 65536);
    // With Shift 16: 2^30 >> 14 is 65536 and Freq[36] / 65536 is 388, so own_speed is 168 and note
    // 36 steps 65184 / 65536 of a sample per output sample.
    voice.Increment = static_cast<int32_t>(own_speed * static_cast<uint32_t>(freq / 65536));
  }
  // Ends any slide, since the slide only runs while PortaTime is above 0.
  voice.PortaTime = -1;
}

void TSynthesizer::RestOn(int v) {
  if (IsVoice(v)) voices_[v].Rest = true;
}

void TSynthesizer::Portamento(int v, int from, int to, bool tie) {
  if (!IsVoice(v) || !IsNote(from) || !IsNote(to)) return;
  TVoice& voice = voices_[v];
  voice.Rest = false;
  voice.PortaStart = SlideIncrement(voice.Detune, from);
  voice.PortaEnd = SlideIncrement(voice.Detune, to);
  if (!tie) voice.EnvelopePos = 0;
}

void TSynthesizer::SetPortaTime(int v, int32_t ticks) {
  if (IsVoice(v)) voices_[v].PortaTime = ticks;
}

void TSynthesizer::SelectTone(int v, int tone) {
  if (!IsVoice(v) || tone < 0 || tone > kLastWaveTone) return;
  TVoice& voice = voices_[v];
  if (tone < kFirstWaveTone) {
    voice.ToneNumber = tone;
    voice.ToneData = Tones[tone].data();
    voice.Wave.reset();
    // Five bits of phase index the 32 samples of a table tone.
    voice.Shift = 5;
    voice.OneShot = false;
    return;
  }
  voice.ToneNumber = tone;
  const WaveTone& wave = wave_tones_[tone - kFirstWaveTone];
  // An empty slot changes only the number; the data and shift stay as they were.
  if (!wave.samples) return;
  voice.Wave = wave.samples;
  voice.ToneData = wave.samples->data();
  voice.Shift = wave.exponent;
  voice.OneShot = true;
}

void TSynthesizer::SetVolume(int v, uint8_t volume) {
  if (IsVoice(v)) voices_[v].Volume = volume;
}

void TSynthesizer::SetEnvelopeSpeed(int v, uint16_t speed) {
  if (IsVoice(v)) voices_[v].EnvelopeSpeed = speed;
}

void TSynthesizer::SelectEnvelope(int v, int envelope) {
  if (IsVoice(v) && envelope >= 0 && envelope < kEnvelopeCount) {
    voices_[v].EnvelopeTable = envelope;
  }
}

void TSynthesizer::SetDetune(int v, int8_t detune) {
  if (IsVoice(v)) voices_[v].Detune = detune;
}

void TSynthesizer::SetVibrato(int v, int8_t reset, int32_t speed, int8_t depth) {
  if (!IsVoice(v)) return;
  voices_[v].VibratoReset = reset;
  voices_[v].VibratoSpeed = speed;
  voices_[v].VibratoDepth = depth;
}

void TSynthesizer::SetOneShot(int v, bool one_shot) {
  if (IsVoice(v)) voices_[v].OneShot = one_shot;
}

void TSynthesizer::DefineTone(int tone, std::span<const uint8_t, kToneLength> samples) {
  if (tone < 0 || tone >= kToneCount) return;
  std::copy(samples.begin(), samples.end(), Tones[tone].begin());
}

void TSynthesizer::DefineEnvelope(int envelope, std::span<const uint8_t, kEnvelopeLength> steps) {
  if (envelope < 0 || envelope >= kEnvelopeCount) return;
  for (int j = 0; j < kEnvelopeLength; ++j) {
    Envelopes[envelope][j] = std::min<uint8_t>(steps[j], 15);
  }
}

void TSynthesizer::LoadWaveTone(const std::string& name, int tone) {
  if (tone < kFirstWaveTone || tone > kLastWaveTone || !song_waves_) return;
  std::optional<std::string>& read_from = song_wave_names_[tone - kFirstWaveTone];
  // The name check comes before the count, so a repeated load never counts.
  if (read_from == name) {
    MoveVoicesOffTone(tone);
    return;
  }
  // Every other name counts, even one that turns out to be missing.
  if (wave_loads_ >= kMaxWaveLoadsPerSong) return;
  ++wave_loads_;
  const SongWaves::Wave* wave = song_waves_->Find(name);
  if (wave == nullptr || !wave->found) return;
  MoveVoicesOffTone(tone);
  // A file that is found but holds no tone still moves voices off the slot, yet leaves the slot
  // and its name unchanged.
  if (!wave->tone) return;
  wave_tones_[tone - kFirstWaveTone] = *wave->tone;
  read_from = name;
}

void TSynthesizer::StartSong() {
  song_wave_names_.fill(std::nullopt);
  wave_loads_ = 0;
}

void TSynthesizer::MoveVoicesOffTone(int tone) {
  for (int v = 0; v < kVoiceCount; ++v) {
    if (voices_[v].ToneNumber == tone) SelectTone(v, 0);
  }
}

bool TSynthesizer::LoadToneFile(std::string_view file) {
  // The file needs 3584 bytes: 3072 for the tones, then 512 for the envelopes; any bytes past that
  // are ignored.
  if (file.size() < kToneFileSize) return false;
  size_t at = 0;
  for (Tone& tone : Tones) {
    for (uint8_t& sample : tone)
      sample = static_cast<uint8_t>(file[at++]);
  }
  for (Envelope& envelope : Envelopes) {
    for (uint8_t& step : envelope)
      step = static_cast<uint8_t>(file[at++]);
  }
  return true;
}

const WaveTone* TSynthesizer::LoadedWaveTone(int tone) const {
  if (tone < kFirstWaveTone || tone > kLastWaveTone) return nullptr;
  const WaveTone& wave = wave_tones_[tone - kFirstWaveTone];
  // Null for a number outside 96 to 111 or for a slot never loaded.
  return wave.samples ? &wave : nullptr;
}

}  // namespace pelka::sound
