#include "sound/synth_tables.h"

#include <gtest/gtest.h>

namespace pelka::sound {
namespace {

TEST(SynthTables, NoteFortyFiveIsTheA) {
  EXPECT_EQ(Periods[45], 254);
  EXPECT_EQ(Freq()[45], 42890924);
}

// A 32-sample tone goes round once per 2^32 of phase, so note n sounds at
// Freq[n] × 44100 / 2^32 Hz, which should be 111860.78 / period.
TEST(SynthTables, EveryNoteSoundsAtItsPeriodsFrequency) {
  for (int n = 0; n < kNoteCount; ++n) {
    double heard = Freq()[n] * 44100.0 / 4294967296.0;
    double wanted = 111860.78 / Periods[n];
    EXPECT_NEAR(heard, wanted, wanted * 1e-5) << n;
    if (n > 0) {
      EXPECT_GT(Freq()[n], Freq()[n - 1]) << n;
    }
  }
  // Octaves double the frequency within the rounding of the periods.
  EXPECT_NEAR(111860.78 / Periods[57], 2 * 111860.78 / Periods[45], 2.0);
}

TEST(SynthTables, SineIsTruncatedTowardZero) {
  // The table's 2π is 6.2831852, a little short, so the peaks fall just below 127.
  struct Case {
    int index;
    int value;
  } cases[] = {{0, 0}, {1, 0}, {256, 89}, {512, 126}, {1024, 0}, {1536, -126}, {1792, -89}};
  for (const Case& c : cases)
    EXPECT_EQ(Sine()[c.index], c.value) << c.index;
  for (int i = 1; i < 1024; ++i)
    EXPECT_GE(Sine()[i], 0) << i;
  for (int i = 1025; i < kSineLength; ++i)
    EXPECT_LE(Sine()[i], 0) << i;
}

TEST(SynthTables, DefaultToneIsASquareAndDefaultEnvelopeADecay) {
  Tone tone = DefaultTone();
  for (int i = 0; i < 16; ++i)
    EXPECT_EQ(tone[i], 103);
  for (int i = 16; i < 32; ++i)
    EXPECT_EQ(tone[i], 153);
  Envelope envelope = DefaultEnvelope();
  EXPECT_EQ(envelope[0], 15);
  EXPECT_EQ(envelope[1], 15);
  EXPECT_EQ(envelope[2], 14);
  EXPECT_EQ(envelope[29], 1);
  EXPECT_EQ(envelope[30], 0);
  EXPECT_EQ(envelope[31], 0);
}

}  // namespace
}  // namespace pelka::sound
