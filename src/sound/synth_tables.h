#pragma once
// The synthesizer's fixed tables, built once: the note periods, the phase increment of each note,
// a sine for the vibrato, and the tones and envelopes a synthesizer starts with before a tone file
// replaces them.
#include <array>
#include <cstdint>

namespace pelka::sound {

constexpr int kNoteCount = 96;
constexpr int kToneCount = 96;
constexpr int kToneLength = 32;
constexpr int kEnvelopeCount = 16;
constexpr int kEnvelopeLength = 32;
constexpr int kSineLength = 2048;

using Tone = std::array<uint8_t, kToneLength>;
using Envelope = std::array<uint8_t, kEnvelopeLength>;

// The period of note n = 12 × (octave − 1) + semitone; note 0 is C of octave 1. A 32-sample tone
// sounds at 111860.78 / period Hz (note 45, A of octave 4, at about 440 Hz).
extern const std::array<uint16_t, kNoteCount> Periods;

// The phase increment per output sample of each note: 7330908160 / period × 65536 / 44100,
// truncated, so a 32-sample tone goes round once per period.
const std::array<int32_t, kNoteCount>& Freq();

// 127 × sin(2π i / 2048), truncated toward zero.
const std::array<int8_t, kSineLength>& Sine();

// A square wave: 16 samples of 103, then 16 of 153.
Tone DefaultTone();
// A straight decay: entry j is (31 − j) div 2, from 15 down to 0.
Envelope DefaultEnvelope();

}  // namespace pelka::sound
