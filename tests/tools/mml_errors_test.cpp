/*
 * Checks that each fault in a song text is reported by CompileSong as an MmlError whose formatted
 * message names the line and column of the fault and what is wrong. ErrorOf turns a text into that
 * message, or "compiled" when no error is thrown. One table pairs each text with its exact
 * message, so a change to any wording or position shows up as a mismatch. Repeat builds the long
 * texts needed to pass the length and size limits.
 */
#include <gtest/gtest.h>

#include <string>

#include "tools/mml/mml_error.h"
#include "tools/mml/song_compiler.h"

namespace pelka::tools::mml {
namespace {

// The message for `text`, as "song.mml:LINE:COLUMN: message", or "compiled" without an error.
std::string ErrorOf(const std::string& text) {
  // Only MmlError is caught here; any other exception escapes and fails the test as thrown.
  try {
    CompileSong(text);
  } catch (const MmlError& error) {
    return FormatError("song.mml", error);
  }
  return "compiled";
}

// Gives an empty text when times is 0 or less.
std::string Repeat(const std::string& piece, int times) {
  std::string text;
  for (int i = 0; i < times; ++i)
    text += piece;
  return text;
}

// Columns count from 1 and point at the faulty character, which is not always the command. In "A:
// o1 c-" it is column 7, the '-'. In "A: " followed by 17 '[' it is column 20, the seventeenth
// bracket. In "[[[[[c1]255]255]255]255]255" it is 19, the third ']': c1 is one three-byte note,
// and 3 × 255 × 255 still fits, but times 255 again passes 1048576.
TEST(MmlErrors, EachFaultIsNamedWhereItIs) {
  // In "[[[c1^1...]255]255]2" each piece is eleven whole notes, 485100, written as eight notes and
  // seven ties, 31 bytes. Then 31 × 255 fits but 31 × 255 × 255 does not, so the error is at
  // column 33, the second ']'. The voice-size case points at column 4 plus 22 × 33825, the start
  // of the first 22-character piece that passes the limit.
  struct Case {
    std::string text;
    std::string error;
  } cases[] = {
      // Unknown commands and voices.
      {"A: c x", "song.mml:1:6: unknown command 'x'"},
      {"A: c\n  d Q e", "song.mml:2:5: unknown command 'Q'"},
      {"A: c \x01", "song.mml:1:6: unknown command the byte 0x01"},
      {"c d", "song.mml:1:1: music before the first voice label (A: to J:)"},
      {"K: c", "song.mml:1:1: there is no voice K (voices are A to J)"},
      {"A: @foo 1", "song.mml:1:4: unknown setting @foo"},
      {"A: @ 1", "song.mml:1:4: '@' needs a tone number or a setting name"},
      // Octaves and notes out of range.
      {"A: o9 c", "song.mml:1:4: octave 9 is out of range (1 to 8)"},
      {"A: o0", "song.mml:1:4: octave 0 is out of range (1 to 8)"},
      {"A: o8 c >", "song.mml:1:9: octave 9 is out of range (1 to 8)"},
      {"A: o1 <", "song.mml:1:7: octave 0 is out of range (1 to 8)"},
      {"A: o1 c-", "song.mml:1:7: note is below C of octave 1"},
      {"A: o8 b+", "song.mml:1:7: note is above B of octave 8"},
      {"A: o", "song.mml:1:5: o needs a number here"},
      // Lengths.
      {"A: l c", "song.mml:1:6: missing length after l"},
      {"A: c4^", "song.mml:1:7: missing length after ^"},
      {"A: c4^ d", "song.mml:1:8: missing length after ^"},
      {"A: c5",
       "song.mml:1:5: 5 is not a note length (1, 2, 3, 4, 6, 8, 12, 16, 24, 32, 48, 64, 96, 128, "
       "192 or 384)"},
      {"A: c0",
       "song.mml:1:5: 0 is not a note length (1, 2, 3, 4, 6, 8, 12, 16, 24, 32, 48, 64, "
       "96, 128, 192 or 384)"},
      {"A: c64..", "song.mml:1:5: too many dots for this length"},
      {"A: c1234567890", "song.mml:1:14: number is too long"},
      {"A: c1" + Repeat("^1", 1000), "song.mml:1:4: a note lasts at most 1000 whole notes"},
      {"A: ^8", "song.mml:1:4: '^' lengthens a note or rest and must follow one"},
      // Ties and slides.
      {"A: c& r", "song.mml:1:5: a tie (&) must be followed by a note"},
      {"A: c&\nB: c", "song.mml:1:5: a tie (&) must be followed by a note"},
      {"A: c&", "song.mml:1:5: a tie (&) must be followed by a note"},
      {"A: r&c", "song.mml:1:5: a tie (&) must come right after a note"},
      {"A: c~4", "song.mml:1:4: a slide (~) needs the note it goes to"},
      {"A: c~d1.",
       "song.mml:1:4: a slide lasts at most 65535 ticks, about a whole and a half note"},
      // Loops.
      {"A: [c d", "song.mml:1:4: loop is not closed (no ']')"},
      {"A: c [d [e]2\nB: c", "song.mml:1:6: loop is not closed (no ']')"},
      {"A: c]", "song.mml:1:5: ']' without a '[' before it"},
      {"A: [v100 @3]",
       "song.mml:1:4: a loop that plays for ever needs a note, rest, slide or wait "
       "(w) in it"},
      {"A: [[v100]2]",
       "song.mml:1:4: a loop that plays for ever needs a note, rest, slide or wait "
       "(w) in it"},
      {"A: [c [d]]2", "song.mml:1:7: a loop that plays for ever cannot be inside another loop"},
      {"A: [c] d", "song.mml:1:8: nothing can follow a loop that plays for ever"},
      {"A: [c]0", "song.mml:1:6: loop count 0 is out of range (1 to 255)"},
      {"A: [c]256", "song.mml:1:6: loop count 256 is out of range (1 to 255)"},
      {"A: " + std::string(17, '[') + "c", "song.mml:1:20: loops are nested more than 16 deep"},
      {"A: [[[[[c1]255]255]255]255]255",
       "song.mml:1:19: the repeated loop grows beyond 1048576 bytes"},
      {"A: [[[c1^1^1^1^1^1^1^1^1^1^1]255]255]2",
       "song.mml:1:33: the repeated loop grows beyond 1048576 bytes"},
      {"A: " + Repeat("c1^1^1^1^1^1^1^1^1^1^1", 40000),
       "song.mml:1:" + std::to_string(4 + 22 * 33825) +
           ": the voice's music grows beyond 1048576 bytes"},
      // Settings out of range or malformed.
      {"A: v256", "song.mml:1:4: volume 256 is out of range (0 to 255)"},
      {"A: t0", "song.mml:1:4: tempo 0 is out of range (1 to 65535)"},
      {"A: @112", "song.mml:1:4: tone 112 is out of range (0 to 111)"},
      {"A: @env16", "song.mml:1:4: envelope 16 is out of range (0 to 15)"},
      {"A: @detune 128", "song.mml:1:4: detune 128 is out of range (-128 to 127)"},
      {"A: @vibrato 1, 2", "song.mml:1:4: @vibrato needs three numbers: restart, speed, depth"},
      {"A: @oneshot 2", "song.mml:1:4: one-shot 2 is out of range (0 to 1)"},
      {"A: @wave \"x.wav 100", "song.mml:1:10: the quoted name is not closed"},
      {"A: @wave x.wav 100", "song.mml:1:10: @wave needs a name in double quotes here"},
      {"A: @wave \"s.wav\" 95", "song.mml:1:4: wave tone 95 is out of range (96 to 111)"},
      {"A: @deftone 96 {}", "song.mml:1:4: tone 96 is out of range (0 to 95)"},
      {"A: @deftone 1 {1 2 3}", "song.mml:1:4: @deftone takes 32 values, found 3"},
      {"A: @deftone 1 1 2", "song.mml:1:4: @deftone needs its 32 values in braces { }"},
      {"A: @deftone 1 {1 2 x}", "song.mml:1:20: @deftone: 'x' is not a value"},
      {"A: @deftone 1 {1 256}", "song.mml:1:18: @deftone: value 256 is out of range (0 to 255)"},
      {"A: @defenv 1 {15 16}", "song.mml:1:18: @defenv: value 16 is out of range (0 to 15)"},
      {"A: @defenv 1 {1 2\n", "song.mml:1:4: @defenv: '{' is not closed"},
  };
  // Only the first 80 characters of a text are streamed on failure, since some texts run to
  // hundreds of thousands of characters.
  for (const Case& c : cases)
    EXPECT_EQ(ErrorOf(c.text), c.error) << c.text.substr(0, 80);
}

}  // namespace
}  // namespace pelka::tools::mml
