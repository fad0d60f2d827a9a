/*
 * Periods is plain data; Freq and Sine build their tables in function-local statics on the first
 * call and return that same table afterwards, while the default tone and envelope are fresh copies
 * on each call.
 */
#include "sound/synth_tables.h"

#include <cmath>

namespace pelka::sound {

const std::array<uint16_t, kNoteCount> Periods = {
    3421, 3228, 3047, 2876, 2715, 2562, 2419, 2283, 2155, 2034, 1920, 1812,  // octave 1
    1711, 1614, 1524, 1438, 1358, 1281, 1210, 1142, 1078, 1017, 960,  906,   // octave 2
    855,  807,  762,  719,  679,  641,  605,  571,  539,  509,  480,  453,   // octave 3
    428,  404,  381,  360,  339,  320,  302,  285,  269,  254,  240,  227,   // octave 4
    214,  202,  190,  180,  170,  160,  151,  143,  135,  127,  120,  113,   // octave 5
    107,  101,  95,   90,   85,   80,   76,   71,   67,   64,   60,   57,    // octave 6
    53,   50,   48,   45,   42,   40,   38,   36,   34,   32,   30,   28,    // octave 7
    27,   25,   24,   22,   21,   20,   19,   18,   17,   16,   15,   14,    // octave 8
};

const std::array<int32_t, kNoteCount>& Freq() {
  static const std::array<int32_t, kNoteCount> table = [] {
    std::array<int32_t, kNoteCount> freq{};
    for (int n = 0; n < kNoteCount; ++n) {
      // For note 45, period 254: 7330908160 / 254 × 65536 / 44100 is about 42.89 million, so a
      // 32-bit phase wraps about every 100.1 samples, near 440 Hz.
      freq[n] = static_cast<int32_t>(7330908160.0 / Periods[n] * 65536.0 / 44100.0);
    }
    return freq;
  }();
  return table;
}

const std::array<int8_t, kSineLength>& Sine() {
  static const std::array<int8_t, kSineLength> table = [] {
    std::array<int8_t, kSineLength> sine{};
    // There are 2048 entries, so the top 11 bits of a 32-bit phase pick one.
    for (int i = 0; i < kSineLength; ++i) {
      sine[i] = static_cast<int8_t>(127.0 * std::sin(i * 6.2831852 / kSineLength));
    }
    return sine;
  }();
  return table;
}

Tone DefaultTone() {
  Tone tone;
  for (int i = 0; i < kToneLength; ++i)
    tone[i] = i < kToneLength / 2 ? 103 : 153;
  return tone;
}

Envelope DefaultEnvelope() {
  Envelope envelope;
  for (int j = 0; j < kEnvelopeLength; ++j)
    envelope[j] = static_cast<uint8_t>((31 - j) / 2);
  return envelope;
}

}  // namespace pelka::sound
