#pragma once
// The music byte code, built from the list in music_command_list.h: the MusicCommand enum and a
// table, indexed by byte, of each command's name, flow and operands; the reader of a command's
// operands, which the sequencer, the listing and the wave-tone scan share; and the writer, which
// the compiler and the tests build programs with. A command is one byte followed by its operands,
// integers little-endian.
#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string_view>
#include <vector>

#include "sound/synth_tables.h"

namespace pelka::sound {

using MusicProgram = std::vector<uint8_t>;

enum MusicCommand : uint8_t {
#define MUSIC_COMMAND(name, byte, ...) kCmd##name = byte,
#include "sound/music_command_list.h"
};

// What an operand holds, which decides how many bytes it takes and how a listing shows it.
enum class MusicOperand : uint8_t {
  kByte,    // unsigned byte
  kSigned,  // signed byte
  kNote,    // note number byte; a slide from or to 96 or above is passed over
  kLength,  // 16 bits; lasts twice as many clock ticks
  kWord,    // 16 bits
  kOffset,  // signed 32 bits, the distance from the command's byte
  kText,    // zero-terminated text
  kTable,   // 32 bytes
};

// Where a voice goes after a command.
enum class MusicFlow : uint8_t {
  kNext,  // on to the next command
  kJump,  // to where the offset leads
  kEnd,   // nowhere: the voice stops on the command
};

inline constexpr size_t kMaxMusicOperands = 3;
inline constexpr size_t kMusicTableLength = 32;

struct MusicCommandInfo {
  const char* name;  // null for a byte without a meaning
  char letter;       // ' ' for a note
  MusicFlow flow;
  uint8_t operand_count;
  std::array<MusicOperand, kMaxMusicOperands> operands;
};

namespace detail {

template <typename... Kinds>
constexpr MusicCommandInfo MakeMusicCommand(const char* name, char letter, MusicFlow flow,
                                            Kinds... operands) {
  static_assert(sizeof...(Kinds) <= kMaxMusicOperands);
  return {name, letter, flow, sizeof...(Kinds), {operands...}};
}

using enum MusicOperand;
using enum MusicFlow;

constexpr std::array<MusicCommandInfo, 256> BuildMusicTable() {
  std::array<MusicCommandInfo, 256> table{};
  for (int note = 0; note < kNoteCount; ++note)
    table[note] = MakeMusicCommand("Note", ' ', kNext, kLength);
#define MUSIC_COMMAND(name, byte, letter, flow, ...) \
  table[byte] = MakeMusicCommand(#name, letter, flow __VA_OPT__(, ) __VA_ARGS__);
#include "sound/music_command_list.h"
  return table;
}

inline constexpr std::array<MusicCommandInfo, 256> kMusicTable = BuildMusicTable();

// What the reader relies on: no command takes a note's byte, a text comes first (its cost is paid
// before the rest is read), a table comes last, and only a jump has an offset, as its operand.
constexpr bool MusicListWellFormed() {
  const uint8_t bytes[] = {
#define MUSIC_COMMAND(name, byte, ...) byte,
#include "sound/music_command_list.h"
  };
  for (size_t i = 0; i < std::size(bytes); ++i) {
    if (bytes[i] < kNoteCount) return false;
    for (size_t j = 0; j < i; ++j) {
      if (bytes[j] >= bytes[i]) return false;
    }
    const MusicCommandInfo& info = kMusicTable[bytes[i]];
    for (size_t k = 0; k < info.operand_count; ++k) {
      if (info.operands[k] == kText && k != 0) return false;
      if (info.operands[k] == kTable && k + 1 != info.operand_count) return false;
      if ((info.operands[k] == kOffset) != (info.flow == kJump && k == 0)) return false;
    }
    if (info.flow == kJump && info.operand_count != 1) return false;
  }
  return true;
}
static_assert(MusicListWellFormed(),
              "music_command_list.h: bytes out of order or operands out of place");

}  // namespace detail

// The table entry of a byte.
inline const MusicCommandInfo& CommandInfo(uint8_t byte) {
  return detail::kMusicTable[byte];
}

// The operands of one command as read.
struct MusicOperands {
  // Each number operand at its position among the operands; 0 at a text's or a table's.
  std::array<int32_t, kMaxMusicOperands> values{};
  std::string_view text;
  std::span<const uint8_t> table;
};

struct DecodedCommand {
  uint8_t byte = 0;
  // Where it starts in the program.
  size_t at = 0;
  const MusicCommandInfo* info = nullptr;
  MusicOperands operands;
  // Just past the command.
  size_t end = 0;
  // Its text operand was read to its end.
  bool text_read = false;
  // Every operand was there: none is cut off by the program's end, and the text is shorter than
  // the limit.
  bool complete = false;
};

// Reads the command at `at`, which is inside the program. A text of `max_text` bytes or more is
// not looked through to its end, and leaves the command incomplete.
DecodedCommand DecodeCommand(std::span<const uint8_t> program, size_t at, size_t max_text);

// Appends `command` with its operands written as the table says: `numbers` are its number
// operands in order, each cut to its width, `text` its text and `table` its 32 table bytes.
// Operands that do not match the command's are a fault of the caller (std::logic_error).
void AppendCommand(MusicProgram& program, uint8_t command,
                   std::initializer_list<int64_t> numbers = {}, std::string_view text = {},
                   std::span<const uint8_t> table = {});

}  // namespace pelka::sound
