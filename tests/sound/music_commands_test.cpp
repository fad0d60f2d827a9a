// The command table's writer and reader agree, and a listing shows what the sequencer runs.
#include "sound/music_commands.h"

#include <gtest/gtest.h>

#include <array>
#include <limits>
#include <stdexcept>

#include "sound/music_listing.h"

namespace pelka::sound {
namespace {

// The largest size_t, passed as DecodeCommand's limit where a test wants no bound shorter than the
// program itself.
constexpr size_t kNoLimit = std::numeric_limits<size_t>::max();

// Numbers are written low byte first, in as many bytes as the command's operand takes. For
// example, 11025 is 0x2B11 and comes out as 0x11, 0x2B; -5 fills four bytes as 0xFB 0xFF 0xFF
// 0xFF; -16 fits one byte as 0xF0; and portamento's last operand 10 takes two bytes, 10 and 0.
TEST(MusicCommands, WrittenCommandsReadBackWithTheirBytes) {
  // The table holds 1 to 32 rather than zeros, so a copy that is shifted, short or reversed fails
  // the comparison.
  std::array<uint8_t, 32> table;
  for (size_t i = 0; i < table.size(); ++i)
    table[i] = static_cast<uint8_t>(i + 1);
  // The expected bytes of a tone definition: the command, its number 7, then the 32 table bytes
  // unchanged.
  MusicProgram define_tone = {kCmdDefineTone, 7};
  define_tone.insert(define_tone.end(), table.begin(), table.end());
  // The first four fields are AppendCommand's inputs; `bytes` is the encoding expected, and
  // `values` the numbers expected back, with unused slots 0. For the wave tone the text takes no
  // number, so 98 sits in the second slot.
  struct Case {
    uint8_t command;
    std::initializer_list<int64_t> numbers;
    std::string_view text;
    std::span<const uint8_t> table;
    MusicProgram bytes;
    std::array<int32_t, 3> values;
  } cases[] = {
      {45, {11025}, {}, {}, {45, 0x11, 0x2B}, {11025}},
      {kCmdTempo, {300}, {}, {}, {kCmdTempo, 0x2C, 0x01}, {300}},
      {kCmdJump, {-5}, {}, {}, {kCmdJump, 0xFB, 0xFF, 0xFF, 0xFF}, {-5}},
      {kCmdDetune, {-16}, {}, {}, {kCmdDetune, 0xF0}, {-16}},
      {kCmdPortamento, {45, 57, 10}, {}, {}, {kCmdPortamento, 45, 57, 10, 0}, {45, 57, 10}},
      {kCmdVibrato, {1, -2, 7}, {}, {}, {kCmdVibrato, 1, 0xFE, 7}, {1, -2, 7}},
      {kCmdLoadWaveTone,
       {98},
       "w.wav",
       {},
       {kCmdLoadWaveTone, 'w', '.', 'w', 'a', 'v', 0, 98},
       {0, 98}},
      {kCmdComment, {}, "ab", {}, {kCmdComment, 'a', 'b', 0}, {}},
      {kCmdDefineTone, {7}, {}, table, define_tone, {7}},
      {kCmdWait, {}, {}, {}, {kCmdWait}, {}},
      {kCmdStop, {}, {}, {}, {kCmdStop}, {}},
  };
  // The command number is streamed as int because a uint8_t would print as a character.
  for (const Case& c : cases) {
    MusicProgram p;
    AppendCommand(p, c.command, c.numbers, c.text, c.table);
    EXPECT_EQ(p, c.bytes) << int{c.command};
    DecodedCommand read = DecodeCommand(p, 0, kNoLimit);
    EXPECT_TRUE(read.complete) << int{c.command};
    // A complete read ends exactly at the end of the one command written, so its length agrees
    // with the writer's.
    EXPECT_EQ(read.end, p.size()) << int{c.command};
    EXPECT_EQ(read.operands.values, c.values) << int{c.command};
    EXPECT_EQ(read.operands.text, c.text) << int{c.command};
    EXPECT_TRUE(std::equal(read.operands.table.begin(), read.operands.table.end(), c.table.begin(),
                           c.table.end()))
        << int{c.command};
  }
}

// Refused, in order: a missing number, an extra number, text for a command without text, text
// holding a NUL that its terminator could not tell apart, a table one byte short of 32, and
// command byte 200.
TEST(MusicCommands, OperandsThatDoNotFitTheCommandAreRefused) {
  std::array<uint8_t, 31> short_table{};
  MusicProgram p;
  EXPECT_THROW(AppendCommand(p, kCmdVolume), std::logic_error);
  EXPECT_THROW(AppendCommand(p, kCmdVolume, {1, 2}), std::logic_error);
  EXPECT_THROW(AppendCommand(p, kCmdVolume, {1}, "text"), std::logic_error);
  EXPECT_THROW(AppendCommand(p, kCmdComment, {}, std::string_view("a\0b", 3)), std::logic_error);
  EXPECT_THROW(AppendCommand(p, kCmdDefineTone, {1}, {}, short_table), std::logic_error);
  EXPECT_THROW(AppendCommand(p, 200), std::logic_error);
}

TEST(MusicCommands, TextsReadUpToTheLimit) {
  const MusicProgram p = {kCmdComment, 'a', 'b', 'c', 0};
  EXPECT_TRUE(DecodeCommand(p, 0, 4).complete);
  EXPECT_TRUE(DecodeCommand(p, 0, 4).text_read);
  // Three bytes and the terminator do not fit in three.
  EXPECT_FALSE(DecodeCommand(p, 0, 3).complete);
  EXPECT_FALSE(DecodeCommand(p, 0, 3).text_read);
  // A name read whose tone is cut off.
  const MusicProgram cut = {kCmdLoadWaveTone, 'a', 0};
  // The two flags are separate: the name and its terminator are read, but the tone byte after them
  // is missing.
  EXPECT_TRUE(DecodeCommand(cut, 0, kNoLimit).text_read);
  EXPECT_FALSE(DecodeCommand(cut, 0, kNoLimit).complete);
}

// The jump written at offset 8 with -8 lands on 0, so a jump's offset counts from the jump's own
// first byte. Byte 200 and the Tempo lacking its two operand bytes are listed instead of being
// skipped.
TEST(MusicListing, ListsNamesOperandsAndWhatIsNoCommand) {
  MusicProgram p = {kCmdComment, 'q', '"', 0x01, 0, 200, kCmdVolume, 9};
  AppendCommand(p, kCmdJump, {-8});
  p.push_back(kCmdTempo);
  EXPECT_EQ(ListProgram(p),
            "       0  Comment 'm' \"q\\\"\\x01\"\n"
            "       5  byte 200 (no command: stops the voice)\n"
            "       6  Volume 'd' 9\n"
            "       8  Jump 'h' -8 (to 0)\n"
            "      13  Tempo (cut off by the end of the program)\n");
}

}  // namespace
}  // namespace pelka::sound
