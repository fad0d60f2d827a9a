/*
 * Checks the byte code CompileSong writes for each kind of song text. Each voice body, the program
 * after the preamble, is compared with a sequence built by Code. Code chains calls that append
 * notes, rests and raw bytes to its program p, so each expected body reads in command order.
 * Values builds the 32-value braces that tone and envelope tables take. Further tests fix the
 * preamble itself, which voices get a program, and that each voice keeps its octave and default
 * length between its parts.
 */
#include "tools/mml/song_compiler.h"

#include <gtest/gtest.h>

#include <string>

#include "mml_fixtures.h"

namespace pelka::tools::mml {
namespace {

using sound::MusicProgram;
using testing::Body;
using testing::CompileOrFail;

// The length operand of a quarter note at the default tempo; a whole note is four times this,
// 44100, as the c1 case shows.
constexpr int64_t kQuarter = 11025;

// Expected byte code, written command by command.
struct Code {
  // A note command is its number, from 0 for o1 c up to 95 for o8 b, followed by its two-byte
  // length, low byte first.
  Code& N(int note, int64_t length) {
    testing::Timed(p, note, length);
    return *this;
  }
  Code& R(int64_t length) {
    testing::Timed(p, sound::kCmdRest, length);
    return *this;
  }
  Code& Op(std::initializer_list<uint8_t> bytes) {
    testing::Add(p, bytes);
    return *this;
  }
  // Appends a whole prepared program, such as the tables built in VoiceBodies.
  Code& Op(const MusicProgram& bytes) {
    p.insert(p.end(), bytes.begin(), bytes.end());
    return *this;
  }
  Code& Stop() { return Op({sound::kCmdStop}); }
  MusicProgram p;
};

// "{n n n ...}": 32 values, the i-th being f(i).
template <typename F>
std::string Values(F f) {
  // Every value but the last is followed by a blank, and the last by '}', giving f(0) to f(31).
  std::string text = "{";
  for (int i = 0; i < 32; ++i)
    text += std::to_string(f(i)) + (i < 31 ? " " : "}");
  return text;
}

TEST(SongCompiler, VoiceBodies) {
  // Each expected table is the command, the table number, then the 32 values from the song text;
  // the envelope values 15 - i / 3 run 15, 15, 15, 14 and so on, ending at 5.
  MusicProgram tone_table{sound::kCmdDefineTone, 5};
  MusicProgram envelope_table{sound::kCmdDefineEnvelope, 2};
  for (int i = 0; i < 32; ++i) {
    tone_table.push_back(static_cast<uint8_t>(i * 8));
    envelope_table.push_back(static_cast<uint8_t>(15 - i / 3));
  }
  struct Case {
    const char* what;
    std::string text;
    // In the slide case the length 11025 is written low byte first, as 0x11 then 0x2B. In "c [d
    // w]" the jump's four bytes are -4, low byte first, counted back from the jump itself to the
    // note d. A tempo of 300 becomes 0x2C and 1, which is 44 + 256.
    MusicProgram body;
  } cases[] = {
      {"the seven letters in octave 4", "A: c d e f g a b",
       Code()
           .N(36, kQuarter)
           .N(38, kQuarter)
           .N(40, kQuarter)
           .N(41, kQuarter)
           .N(43, kQuarter)
           .N(45, kQuarter)
           .N(47, kQuarter)
           .Stop()
           .p},
      {"lowest and highest notes", "A: o1 c o8 b", Code().N(0, kQuarter).N(95, kQuarter).Stop().p},
      {"sharps and flats", "A: c+ c# d- e-- b+ c+-",
       Code()
           .N(37, kQuarter)
           .N(37, kQuarter)
           .N(37, kQuarter)
           .N(38, kQuarter)
           .N(48, kQuarter)
           .N(36, kQuarter)
           .Stop()
           .p},
      {"octave up and down", "A: c > c < < c",
       Code().N(36, kQuarter).N(48, kQuarter).N(24, kQuarter).Stop().p},
      {"note values, dots and triplets; ends are rounded, not lengths",
       "A: c1 c2 c4. c8 c16 c3 c4..",
       Code()
           .N(36, 44100)
           .N(36, 22050)
           .N(36, 16537)
           .N(36, 5513)
           .N(36, 2756)
           .N(36, 14700)
           .N(36, 19294)
           .Stop()
           .p},
      {"default length", "A: l8 c c l16 c", Code().N(36, 5512).N(36, 5513).N(36, 2756).Stop().p},
      {"dotted default length", "A: l4. c l8 c.", Code().N(36, 16537).N(36, 8269).Stop().p},
      {"blanks between a command and its number", "A: o 5 c 8", Code().N(48, 5512).Stop().p},
      {"rests", "A: r8 r", Code().R(5512).R(11025).Stop().p},
      {"tie continues the next note", "A: c4 & e8",
       Code().N(36, kQuarter).Op({sound::kCmdTie}).N(40, 5512).Stop().p},
      {"^ lengthens a note", "A: c4^8 r4^4", Code().N(36, 16537).R(22050).Stop().p},
      {"a note longer than a length operand goes on tied", "A: c1^1",
       Code().N(36, 65535).Op({sound::kCmdTie}).N(36, 22665).Stop().p},
      {"a long rest is several rests", "A: r1^1", Code().R(65535).R(22665).Stop().p},
      {"slide", "A: c~>c4 c",
       Code().Op({sound::kCmdPortamento, 36, 48, 0x11, 0x2B}).N(48, kQuarter).Stop().p},
      {"settings", "A: t90 v200 @3 @env2 @speed9 @detune-3 @vibrato 1, 4, -8 @oneshot1 w",
       Code()
           .Op({sound::kCmdTempo, 90, 0, sound::kCmdVolume, 200, sound::kCmdTone, 3})
           .Op({sound::kCmdEnvelope, 2, sound::kCmdEnvelopeSpeed, 9, sound::kCmdDetune, 0xFD})
           .Op({sound::kCmdVibrato, 1, 4, 0xF8, sound::kCmdOneShot, 1, sound::kCmdWait})
           .Stop()
           .p},
      {"tempo over 255", "A: t300", Code().Op({sound::kCmdTempo, 0x2C, 1}).Stop().p},
      {"wave tone", "A: @wave \"boom.wav\" 100",
       Code()
           .Op({sound::kCmdLoadWaveTone, 'b', 'o', 'o', 'm', '.', 'w', 'a', 'v', 0, 100})
           .Stop()
           .p},
      {"tone definition", "A: @deftone 5 " + Values([](int i) { return i * 8; }),
       Code().Op(tone_table).Stop().p},
      {"envelope definition over lines",
       "A: @defenv 2 {\n" + Values([](int i) { return 15 - i / 3; }).substr(1) + "\n",
       Code().Op(envelope_table).Stop().p},
      {"counted loops are written out", "A: [c d]3 [[e]2 f]2",
       Code()
           .N(36, kQuarter)
           .N(38, kQuarter)
           .N(36, kQuarter)
           .N(38, kQuarter)
           .N(36, kQuarter)
           .N(38, kQuarter)
           .N(40, kQuarter)
           .N(40, kQuarter)
           .N(41, kQuarter)
           .N(40, kQuarter)
           .N(40, kQuarter)
           .N(41, kQuarter)
           .Stop()
           .p},
      {"every pass of a loop lasts as the first; the note after catches up", "A: [c8. c16 c8]2 c4",
       Code()
           .N(36, 8268)
           .N(36, 2757)
           .N(36, 5512)
           .N(36, 8268)
           .N(36, 2757)
           .N(36, 5512)
           .N(36, 11026)
           .Stop()
           .p},
      {"a loop for ever jumps back and ends the voice", "A: c [d w]",
       Code()
           .N(36, kQuarter)
           .N(38, kQuarter)
           .Op({sound::kCmdWait, sound::kCmdJump, 0xFC, 0xFF, 0xFF, 0xFF})
           .p},
      {"comments", "A: c ; d e\n e ; last", Code().N(36, kQuarter).N(40, kQuarter).Stop().p},
      {"a voice's parts join up", "A: c B: d A: e",
       Code().N(36, kQuarter).N(40, kQuarter).Stop().p},
  };
  // Only voice A's body is compared. Note lengths come from rounding each note's end rather than
  // its length: in "l8 c c l16 c" the ends 5512.5, 11025 and 13781.25 give lengths 5512, 5513 and
  // 2756. In the loop case each pass lasts 16537 instead of 16537.5, so the c4 after two passes
  // gets 11026 to end at 44100.
  for (const Case& c : cases) {
    Song song = CompileOrFail(c.text);
    EXPECT_EQ(Body(song, 0), c.body) << c.what;
  }
}

TEST(SongCompiler, PreambleGivesEveryVoiceTheSameStart) {
  EXPECT_EQ(VoicePreamble(true),
            (MusicProgram{sound::kCmdTempo, 120, 0, sound::kCmdVolume, 128, sound::kCmdTone, 0,
                          sound::kCmdEnvelope, 0, sound::kCmdEnvelopeSpeed, 5, sound::kCmdDetune, 0,
                          sound::kCmdVibrato, 0, 0, 0, sound::kCmdOneShot, 0}));
  MusicProgram with_tempo = VoicePreamble(true);
  // The preamble without the tempo is the same bytes minus the first three: the tempo command and
  // its two-byte value.
  EXPECT_EQ(VoicePreamble(false), MusicProgram(with_tempo.begin() + 3, with_tempo.end()));
}

TEST(SongCompiler, OnlyLabelledVoicesHavePrograms) {
  // The tempo goes to the first voice in order, so a tempo any voice sets at the start wins.
  Song song = CompileOrFail("C: c\nB: d\n");
  // With only C and B labelled, voices 1 and 2 have programs and every other voice stays empty.
  for (int v : {0, 3, 4, 5, 6, 7, 8, 9})
    EXPECT_TRUE(song.programs[v].empty()) << v;
  // B comes before C in voice order, so B takes the preamble with the tempo even though C is
  // written first.
  EXPECT_EQ(Body(song, 1, true), Code().N(38, kQuarter).Stop().p);
  EXPECT_EQ(Body(song, 2, false), Code().N(36, kQuarter).Stop().p);
  // A label with no music still makes A the first voice, so J gets the preamble without the tempo.
  EXPECT_EQ(Body(CompileOrFail("A:\nJ: e"), 9, false), Code().N(40, kQuarter).Stop().p);
  // A text with no label compiles to no program at all, and this is not an error.
  Song empty = CompileOrFail("; nothing but a comment\n");
  for (const MusicProgram& program : empty.programs)
    EXPECT_TRUE(program.empty());
}

// Each voice keeps its own octave and default length across its parts.
TEST(SongCompiler, VoicesKeepTheirOwnState) {
  Song song = CompileOrFail("A: o2 l8 c B: c A: c");
  // o2 c is note 12; the second c continues from the end of the first, so the lengths are 5512
  // then 5513, as in the default-length case.
  EXPECT_EQ(Body(song, 0), Code().N(12, 5512).N(12, 5513).Stop().p);
  EXPECT_EQ(Body(song, 1, false), Code().N(36, kQuarter).Stop().p);
}

}  // namespace
}  // namespace pelka::tools::mml
