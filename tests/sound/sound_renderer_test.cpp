/*
 * Drives SoundRenderer against FakeAudioDevice, whose ring and play position the tests set and
 * read directly. They cover the accepted ranges of buffer size and delay, and when a new size
 * takes effect. Further tests check that each render writes the span from the previous render's
 * end up to the play position, how effects take slots and are mixed ahead, how samples are scaled
 * and clipped, and that a render carries music from the sequencer and synthesizer into the ring.
 */
#include "sound/sound_renderer.h"

#include <gtest/gtest.h>

#include <set>

#include "sound/wave_out_error.h"
#include "sound_fixtures.h"

namespace pelka::sound {
namespace {

using testing::FakeAudioDevice;

// A shared, immutable sound of `length` samples, each equal to `value`.
std::shared_ptr<const Samples> Sound(size_t length, uint8_t value) {
  return std::make_shared<const Samples>(length, value);
}

class SoundRendererTest : public ::testing::Test {
 protected:
  // The size in effect when OpenOutput runs becomes the device ring's length.
  SoundRendererTest() { out.SetBufferSize(20000); }

  // Opens and makes the first render, which only catches up with the play position.
  void OpenAt(size_t play) {
    device.play = play;
    out.OpenOutput();
    out.Render();
  }
  void PlayTo(size_t play) {
    device.play = play;
    out.Render();
  }

  FakeAudioDevice device;
  SoundRenderer out{device};
};

// Known codes give their names; every other code, up to the largest unsigned values, gives
// "MMSYSTEM" followed by its decimal number.
TEST(WaveOutError, NamesEveryCode) {
  struct Case {
    uint32_t code;
    const char* text;
  } cases[] = {{0, "MMSYSERR_NOERROR"},
               {2, "MMSYSERR_BADDEVICEID"},
               {4, "MMSYSERR_ALLOCATED"},
               {5, "MMSYSERR_INVALHANDLE"},
               {6, "MMSYSERR_NODRIVER"},
               {7, "MMSYSERR_NOMEM"},
               {8, "MMSYSERR_NOTSUPPORTED"},
               {32, "WAVERR_BADFORMAT"},
               {34, "WAVERR_UNPREPARED"},
               {35, "WAVERR_SYNC"},
               {1, "MMSYSTEM1"},
               {33, "MMSYSTEM33"},
               {4000000000u, "MMSYSTEM4000000000"}};
  for (const Case& c : cases)
    EXPECT_EQ(WaveOutErrorText(c.code), c.text) << c.code;
}

// Values out of range are ignored and the previous setting stays. Sizes 256 to 59999 are taken, so
// 255 keeps 20000, and 60000 and -1 keep 59999. With a 20000 buffer, delays 0 to 19989 are taken;
// 19990 and -1 keep the initial 1000, and 25000 keeps 0.
TEST_F(SoundRendererTest, BufferSizeAndDelayAcceptOnlyTheirRanges) {
  struct Case {
    int32_t value;
    int32_t buffer_size;
  } sizes[] = {{255, 20000}, {256, 256}, {59999, 59999}, {60000, 59999}, {-1, 59999}};
  for (const Case& c : sizes) {
    out.SetBufferSize(c.value);
    EXPECT_EQ(out.BufferSize(), c.buffer_size) << c.value;
  }
  out.SetBufferSize(20000);
  struct DelayCase {
    int32_t value;
    int32_t delay;
  } delays[] = {{19990, 1000}, {-1, 1000}, {19989, 19989}, {0, 0}, {25000, 0}};
  for (const DelayCase& c : delays) {
    out.SetDelay(c.value);
    EXPECT_EQ(out.Delay(), c.delay) << c.value;
  }
}

TEST_F(SoundRendererTest, OpenUsesTheBufferSizeOfItsTime) {
  out.OpenOutput();
  ASSERT_TRUE(out.IsOpen());
  ASSERT_EQ(device.ring.size(), 20000u);
  // The fake device fills its ring with 0, so 128 everywhere shows the renderer wrote silence over
  // the whole ring on opening.
  EXPECT_EQ(std::set<uint8_t>(device.ring.begin(), device.ring.end()), std::set<uint8_t>{128});
  out.SetBufferSize(30000);
  EXPECT_EQ(out.BufferLength(), 20000);
  out.OpenOutput();  // open already: nothing changes
  EXPECT_EQ(device.ring.size(), 20000u);
  out.CloseOutput();
  EXPECT_FALSE(out.IsOpen());
  EXPECT_FALSE(device.open);
  out.OpenOutput();
  EXPECT_EQ(out.BufferLength(), 30000);
  EXPECT_EQ(device.ring.size(), 30000u);
}

// A refused open sets the error flag and the no-driver text. While closed, neither rendering nor
// an effect writes to the device, and a later successful open clears the flag.
TEST_F(SoundRendererTest, NoDeviceSetsTheErrorAndRendersNothing) {
  device.refuse_open = true;
  out.OpenOutput();
  EXPECT_TRUE(out.ErrorFlag());
  EXPECT_FALSE(out.IsOpen());
  EXPECT_EQ(out.LastErrorText(), "MMSYSERR_NODRIVER");
  out.Render();
  out.PlayEffect(Sound(100, 200), 128);
  EXPECT_EQ(device.writes, 0u);
  device.refuse_open = false;
  out.OpenOutput();
  EXPECT_FALSE(out.ErrorFlag());
  EXPECT_TRUE(out.IsOpen());
}

TEST_F(SoundRendererTest, RenderWritesWhatWasPlayedSinceTheLastOne) {
  OpenAt(300);
  // The first render after opening writes the one sample behind the play position.
  EXPECT_EQ(device.written, 20000u + 1);
  device.ring.assign(device.ring.size(), 0);
  PlayTo(800);
  for (size_t i = 0; i < device.ring.size(); ++i) {
    ASSERT_EQ(device.ring[i], i >= 300 && i < 800 ? 128 : 0) << i;
  }
  // Round the end of the ring, and from a device that counts its position without wrapping.
  device.ring.assign(device.ring.size(), 0);
  // This position is a whole number of rings plus 100, so it wraps to 100. The render then covers
  // 800 to the ring's end and 0 to 99.
  PlayTo(size_t{20000} * 163841 + 100);
  for (size_t i = 0; i < device.ring.size(); ++i) {
    ASSERT_EQ(device.ring[i], i >= 800 || i < 100 ? 128 : 0) << i;
  }
  // Closed, nothing renders.
  out.CloseOutput();
  size_t written = device.written;
  PlayTo(500);
  EXPECT_EQ(device.written, written);
}

// Slot 0 is never given to an effect. The ninth and tenth sounds both go to slot 9, the tenth
// replacing the ninth with its full length of 1009.
TEST_F(SoundRendererTest, EffectsTakeSlotsOneToNineThenReplaceNine) {
  std::vector<std::shared_ptr<const Samples>> sounds;
  for (int i = 0; i < 10; ++i) {
    sounds.push_back(Sound(1000 + i, 140));
    out.PlayEffect(sounds.back(), 128);
  }
  EXPECT_EQ(out.Effects().Slot(0).Remaining, 0);
  for (int s = 1; s <= 8; ++s)
    EXPECT_EQ(out.Effects().Slot(s).Wave, sounds[s - 1]) << s;
  EXPECT_EQ(out.Effects().Slot(9).Wave, sounds[9]);
  EXPECT_EQ(out.Effects().Slot(9).Remaining, 1009);
  out.ClearEffects();
  for (int s = 0; s < 10; ++s)
    EXPECT_EQ(out.Effects().Slot(s).Remaining, 0);
}

// After a render of 500 samples an effect goes in at once from P + 1000 to where the last render
// ended, going round the ring; the next renders mix the rest.
TEST_F(SoundRendererTest, EffectIsMixedAheadThenByRenders) {
  OpenAt(0);
  PlayTo(500);
  out.PlayEffect(Sound(30000, 200), 128);
  for (size_t i = 0; i < 20000; ++i) {
    ASSERT_EQ(device.ring[i], i >= 500 && i < 1500 ? 128 : 200) << i;
  }
  // The effect went from 1500 round to 500, which is 18500 + 500 = 19000 samples, leaving 11000.
  EXPECT_EQ(out.Effects().Slot(1).Remaining, 30000 - 19000);
  PlayTo(1000);
  for (size_t i = 500; i < 1000; ++i)
    ASSERT_EQ(device.ring[i], 200) << i;
  EXPECT_EQ(out.Effects().Slot(1).Remaining, 30000 - 19500);
  PlayTo(12000);
  PlayTo(13000);
  EXPECT_EQ(out.Effects().Slot(1).Remaining, 0);
  // After the render to 1000, 10500 samples remain and are mixed from 1000 on, so the last one
  // lands at 1000 + 10500 - 1 = 11499.
  EXPECT_EQ(device.ring[11499], 200);
  EXPECT_EQ(device.ring[11500], 128);
}

// Samples are signed around 128 and scaled by volume / 128, truncating toward zero. For example,
// 160 is +32, giving 32 × 64 / 128 = 16 and so 144; 96 gives -16 and so 112.
TEST_F(SoundRendererTest, MixingClipsAndScalesTowardZero) {
  struct Case {
    uint8_t sample;
    int32_t volume;
    int copies;
    uint8_t expected;
  } cases[] = {
      {255, 128, 2, 255},  // 128 + 127 + 127 clips
      {0, 128, 2, 0},      // 128 - 128 - 128 clips
      {127, 64, 1, 128},   // -1 × 64 / 128 is 0, not -1
      {129, 64, 1, 128},  {160, 64, 1, 144}, {96, 64, 1, 112},
  };
  for (const Case& c : cases) {
    FakeAudioDevice device2;
    SoundRenderer mixer(device2);
    mixer.OpenOutput();
    mixer.Render();
    mixer.ClearEffects();
    for (int i = 0; i < c.copies; ++i)
      mixer.PlayEffect(Sound(50000, c.sample), c.volume);
    // Position 5 lies inside the span this render writes.
    device2.play = 10;
    mixer.Render();
    EXPECT_EQ(device2.ring[5], c.expected) << int{c.sample} << " " << c.volume;
  }
}

TEST_F(SoundRendererTest, RenderRefreshesTheNoiseTone) {
  OpenAt(0);
  PlayTo(64);
  std::set<uint8_t> values;
  // Noise values stay within 90 to 167, and more than eight distinct values show the tone was
  // refilled rather than left constant.
  for (uint8_t v : out.Synthesizer().Tones[95]) {
    EXPECT_GE(v, 90);
    EXPECT_LE(v, 167);
    values.insert(v);
  }
  EXPECT_GT(values.size(), 8u);
}

// Music reaches the ring: one voice playing A at full volume.
TEST_F(SoundRendererTest, RenderMixesTheVoices) {
  // The note's length is 0x7FFF, written low byte first, which outlasts the 1000 samples rendered.
  // Envelope speed 0 keeps the level steady, so only two levels appear.
  out.Sequencer().SetProgram(0, {kCmdVolume, 255, 45, 0xFF, 0x7F});
  out.Synthesizer().SetEnvelopeSpeed(0, 0);
  OpenAt(0);
  out.Sequencer().StartVoices();
  PlayTo(1000);
  // The square tone gives 128 + 46 and 128 - 47, switching about every 50 samples (440 Hz).
  std::set<uint8_t> levels(device.ring.begin() + 1, device.ring.begin() + 1000);
  EXPECT_EQ(levels, (std::set<uint8_t>{81, 174}));
  int switches = 0;
  for (size_t i = 3; i < 1000; ++i)
    switches += device.ring[i] != device.ring[i - 1];
  // One switch every half period of 440 Hz gives 1000 × 2 × 440 / 44100, about 19.95, which
  // integer arithmetic truncates to 19.
  EXPECT_NEAR(switches, 1000 * 2 * 440 / 44100, 2);
}

}  // namespace
}  // namespace pelka::sound
