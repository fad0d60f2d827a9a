/*
 * Tests the sample ring the audio callback plays from. Reset gives it a size and fills it with
 * silence. Write copies samples in at an offset taken modulo the size, wrapping at the end. Play
 * copies samples out from the play position, looping over the ring and moving the position on.
 * Since the test at 348 expects kSilence and the write cases expect 0x80 in untouched slots after
 * Reset, the two are the same value. Counting makes runs such as 10, 11, 12, so each expected
 * vector shows where every written sample landed.
 */
#include "platform/sdl/sample_ring.h"

#include <gtest/gtest.h>

#include <numeric>
#include <vector>

namespace pelka::platform {
namespace {

// The output starts as 0 rather than kSilence, so any silence in the result must have come from
// the ring itself.
std::vector<uint8_t> Play(SampleRing& ring, size_t count) {
  std::vector<uint8_t> out(count, 0);
  ring.Play(out.data(), count);
  return out;
}

std::vector<uint8_t> Counting(size_t count, uint8_t first) {
  std::vector<uint8_t> samples(count);
  std::iota(samples.begin(), samples.end(), first);
  return samples;
}

TEST(SampleRingTest, StartsSilentAtPositionZero) {
  SampleRing ring;
  ring.Reset(8);
  EXPECT_EQ(ring.size(), 8u);
  EXPECT_EQ(ring.PlayPosition(), 0u);
  EXPECT_EQ(Play(ring, 8), std::vector<uint8_t>(8, SampleRing::kSilence));
}

// The position is the total played modulo 8. For example {7, 1, 1} gives 9 mod 8 = 1, {20} gives
// 4, and {8, 8, 8, 3} gives 27 mod 8 = 3.
TEST(SampleRingTest, PlayPositionIsThePlayedCountModuloTheSize) {
  struct Case {
    std::vector<size_t> plays;
    size_t position;
  };
  const Case cases[] = {
      {{3}, 3}, {{8}, 0}, {{5, 5}, 2}, {{7, 1, 1}, 1}, {{20}, 4}, {{8, 8, 8, 3}, 3},
  };
  for (const Case& c : cases) {
    SampleRing ring;
    ring.Reset(8);
    for (size_t count : c.plays)
      Play(ring, count);
    EXPECT_EQ(ring.PlayPosition(), c.position) << c.plays.size() << " plays";
  }
}

TEST(SampleRingTest, PlayLoopsOverTheRing) {
  SampleRing ring;
  ring.Reset(4);
  std::vector<uint8_t> samples = Counting(4, 1);
  ring.Write(0, samples.data(), samples.size());
  EXPECT_EQ(Play(ring, 3), (std::vector<uint8_t>{1, 2, 3}));
  // After three samples the position is 3, so six more read from index 3 and wrap twice, ending at
  // 9 mod 4 = 1. The next eleven then begin at the second sample.
  EXPECT_EQ(Play(ring, 6), (std::vector<uint8_t>{4, 1, 2, 3, 4, 1}));
  EXPECT_EQ(Play(ring, 11), (std::vector<uint8_t>{2, 3, 4, 1, 2, 3, 4, 1, 2, 3, 4}));
}

TEST(SampleRingTest, WriteWrapsAtTheEnd) {
  struct Case {
    const char* name;
    size_t offset;
    size_t count;
    std::vector<uint8_t> ring;
  };
  // On a ring of 5, "across the end" puts 10 and 11 at indices 3 and 4, then 12 and 13 at 0 and 1,
  // leaving index 2 silent. An offset of 12 lands at 12 mod 5 = 2. Seven samples from 0 overwrite
  // indices 0 and 1 with 15 and 16.
  const Case cases[] = {
      {"inside", 1, 2, {0x80, 10, 11, 0x80, 0x80}},
      {"across the end", 3, 4, {12, 13, 0x80, 10, 11}},
      {"offset past the end", 12, 2, {0x80, 0x80, 10, 11, 0x80}},
      {"whole ring", 0, 5, {10, 11, 12, 13, 14}},
      {"more than a lap keeps the last lap", 0, 7, {15, 16, 12, 13, 14}},
      {"nothing", 2, 0, {0x80, 0x80, 0x80, 0x80, 0x80}},
  };
  for (const Case& c : cases) {
    SampleRing ring;
    ring.Reset(5);
    std::vector<uint8_t> samples = Counting(c.count, 10);
    ring.Write(c.offset, samples.data(), samples.size());
    EXPECT_EQ(Play(ring, 5), c.ring) << c.name;
  }
}

TEST(SampleRingTest, WritingAheadOfThePlayPositionIsHeardOnTheNextLap) {
  SampleRing ring;
  ring.Reset(6);
  Play(ring, 4);
  std::vector<uint8_t> samples = {1, 2, 3};
  ring.Write(ring.PlayPosition(), samples.data(), samples.size());
  // Writing at position 4 of 6 fills indices 4, 5 and 0. Four plays from 4 therefore give 1, 2, 3,
  // and then the still-silent index 1.
  EXPECT_EQ(Play(ring, 4), (std::vector<uint8_t>{1, 2, 3, 0x80}));
}

// Without Reset the size is 0. Write must do nothing and Play must give silence without moving the
// position, so no modulo by zero takes place.
TEST(SampleRingTest, AnEmptyRingPlaysSilenceAndIgnoresWrites) {
  SampleRing ring;
  std::vector<uint8_t> samples = {1, 2, 3};
  ring.Write(0, samples.data(), samples.size());
  EXPECT_EQ(ring.PlayPosition(), 0u);
  EXPECT_EQ(Play(ring, 3), std::vector<uint8_t>(3, SampleRing::kSilence));
  EXPECT_EQ(ring.PlayPosition(), 0u);
}

// Reset to a new size drops both the written samples and the play position.
TEST(SampleRingTest, ResetStartsOverFromSilence) {
  SampleRing ring;
  ring.Reset(4);
  std::vector<uint8_t> samples = {1, 2, 3, 4};
  ring.Write(0, samples.data(), samples.size());
  Play(ring, 3);
  ring.Reset(6);
  EXPECT_EQ(ring.PlayPosition(), 0u);
  EXPECT_EQ(Play(ring, 6), std::vector<uint8_t>(6, SampleRing::kSilence));
}

}  // namespace
}  // namespace pelka::platform
