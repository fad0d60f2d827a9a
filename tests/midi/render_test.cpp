// The built pelka-midi rendering a file of known notes: they are heard at their times and pitches,
// and the same file gives the same samples.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <sstream>

#include "midi/midi_program.h"
#include "midi/smf_builder.h"
#include "run_command.h"
#include "tools/midi/soundfont.h"

namespace pelka::tools::midi {
namespace {

using namespace testing;
namespace fs = std::filesystem;

constexpr int kRate = 44100;

struct Wave {
  int channels = 0, rate = 0, bits = 0;
  std::vector<double> mono;  // left and right averaged
};

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

uint32_t Little(const std::string& bytes, size_t at, int size) {
  uint32_t value = 0;
  for (int i = size - 1; i >= 0; --i)
    value = (value << 8) | static_cast<uint8_t>(bytes[at + i]);
  return value;
}

// The 44-byte header pelka-midi writes, then the samples.
Wave ReadWave(const std::string& bytes) {
  Wave wave;
  if (bytes.size() < 44 || bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(36, 4, "data") != 0)
    return wave;
  wave.channels = static_cast<int>(Little(bytes, 22, 2));
  wave.rate = static_cast<int>(Little(bytes, 24, 4));
  wave.bits = static_cast<int>(Little(bytes, 34, 2));
  const size_t frames = Little(bytes, 40, 4) / 4;
  if (wave.channels != 2 || bytes.size() < 44 + frames * 4) return wave;
  for (size_t i = 0; i < frames; ++i) {
    const auto left = static_cast<int16_t>(Little(bytes, 44 + 4 * i, 2));
    const auto right = static_cast<int16_t>(Little(bytes, 46 + 4 * i, 2));
    wave.mono.push_back((left + right) / 2.0);
  }
  return wave;
}

// The strength of `frequency` in the samples from `start` on, Hann-windowed.
double Strength(const std::vector<double>& samples, size_t start, size_t count, double frequency) {
  double re = 0, im = 0;
  for (size_t i = 0; i < count && start + i < samples.size(); ++i) {
    const double window = 0.5 - 0.5 * std::cos(2 * std::numbers::pi * i / count);
    const double phase = 2 * std::numbers::pi * frequency * i / kRate;
    re += samples[start + i] * window * std::cos(phase);
    im += samples[start + i] * window * std::sin(phase);
  }
  return std::hypot(re, im);
}

// When `frequency` first reaches a third of its greatest strength, by 10 ms windows a 2 ms step
// apart, timed at the window's middle.
double Onset(const std::vector<double>& samples, double frequency) {
  const size_t window = kRate / 100, step = kRate / 500;
  std::vector<double> strengths;
  for (size_t at = 0; at + window <= samples.size(); at += step)
    strengths.push_back(Strength(samples, at, window, frequency));
  const double loudest = *std::max_element(strengths.begin(), strengths.end());
  for (size_t i = 0; i < strengths.size(); ++i)
    if (strengths[i] >= loudest / 3) return (i * step + window / 2.0) / kRate;
  return -1;
}

// The strongest frequency between half and nearly twice `around`, in 0.5 Hz steps.
double Pitch(const std::vector<double>& samples, double from, double to, double around) {
  const auto start = static_cast<size_t>(from * kRate);
  const auto count = static_cast<size_t>((to - from) * kRate);
  double best = 0, best_strength = -1;
  for (double f = around * 0.5; f <= around * 1.9; f += 0.5) {
    const double strength = Strength(samples, start, count, f);
    if (strength > best_strength) {
      best_strength = strength;
      best = f;
    }
  }
  return best;
}

class RenderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (FindSoundFont().empty()) GTEST_SKIP() << "no SoundFont is installed";
    folder_ = fs::temp_directory_path() / ("pelka-midi-render-" + std::to_string(getpid()));
    fs::create_directories(folder_);
  }
  void TearDown() override {
    if (!folder_.empty()) fs::remove_all(folder_);
  }
  fs::path Write(const std::string& name, const Bytes& bytes) {
    const fs::path path = folder_ / name;
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    return path;
  }
  // Runs the program; its exit status and what it wrote.
  int Render(const fs::path& in, const fs::path& out, std::string& log) {
    return pelka::testing::RunCommand(
        "timeout 120 " + ProgramPath() + " --render '" + in.string() + "' '" + out.string() + "'",
        log);
  }

  fs::path folder_;
};

TEST_F(RenderTest, NotesSoundAtTheirTimesAndPitches) {
  // Piano. 480 ticks a quarter; the first 120 ticks at 60 quarters a minute (0.25 s), then 120
  // a minute (1/960 s a tick): A4 from 0.25 s to 0.75 s, E5 from 1.0 s to 1.5 s.
  const Bytes song =
      File(1, 480,
           {Track({At(0, Tempo(1'000'000)), At(120, Tempo(500'000))}),
            Track({At(0, {0xC0, 0}), At(120, {0x90, 69, 110}), At(480, {0x80, 69, 0}),
                   At(240, {0x90, 76, 110}), At(480, {0x80, 76, 0})})});
  const fs::path in = Write("notes.mid", song);
  std::string log;
  ASSERT_EQ(Render(in, folder_ / "notes.wav", log), 0) << log;
  const Wave wave = ReadWave(ReadAll(folder_ / "notes.wav"));
  ASSERT_EQ(wave.channels, 2);
  ASSERT_EQ(wave.rate, kRate);
  ASSERT_EQ(wave.bits, 16);
  // The song's 1.5 s and the second of release after it.
  EXPECT_EQ(wave.mono.size(), static_cast<size_t>(2.5 * kRate));

  double before = 0, loudest = 0;
  for (size_t i = 0; i < wave.mono.size(); ++i) {
    loudest = std::max(loudest, std::abs(wave.mono[i]));
    if (i < static_cast<size_t>(0.2 * kRate)) before = std::max(before, std::abs(wave.mono[i]));
  }
  EXPECT_GT(loudest, 1000) << "the notes are heard";
  EXPECT_LT(before, loudest / 100) << "nothing sounds before the first note";

  struct Note {
    double frequency, start;
  };
  for (const Note note : {Note{440.0, 0.25}, Note{659.26, 1.0}}) {
    SCOPED_TRACE(note.frequency);
    EXPECT_NEAR(Onset(wave.mono, note.frequency), note.start, 0.03);
    const double pitch = Pitch(wave.mono, note.start + 0.1, note.start + 0.4, note.frequency);
    EXPECT_NEAR(pitch, note.frequency, note.frequency * 0.03);
  }
}

TEST_F(RenderTest, TheSameFileGivesTheSameSamples) {
  const fs::path in =
      Write("tune.mid", File(0, 96,
                             {Track({At(0, {0x99, 36, 100}), At(0, {0x90, 60, 80}),
                                     At(48, {0x89, 36, 0}), At(48, {0x80, 60, 0})})}));
  std::string log;
  ASSERT_EQ(Render(in, folder_ / "a.wav", log), 0) << log;
  ASSERT_EQ(Render(in, folder_ / "b.wav", log), 0) << log;
  const std::string a = ReadAll(folder_ / "a.wav");
  EXPECT_GT(a.size(), 44u + 4 * kRate);
  EXPECT_TRUE(a == ReadAll(folder_ / "b.wav"));
}

TEST_F(RenderTest, ABadFileFailsWithAMessage) {
  struct Case {
    const char* name;
    Bytes bytes;
  };
  const Case cases[] = {
      {"not MIDI", Bytes{'h', 'e', 'l', 'l', 'o'}},
      {"cut short",
       [] {
         Bytes b = File(0, 96, {Track({At(0, {0x90, 60, 80})})});
         b.resize(b.size() - 3);
         return b;
       }()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string log;
    const fs::path out = folder_ / "bad.wav";
    EXPECT_EQ(Render(Write("bad.mid", c.bytes), out, log), 1);
    EXPECT_NE(log.find("pelka-midi: "), std::string::npos) << log;
    EXPECT_FALSE(fs::exists(out));
  }
}

}  // namespace
}  // namespace pelka::tools::midi
