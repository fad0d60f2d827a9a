/*
 * Reads and writes single commands of the music byte code, guided by the table entry of the
 * command byte. DecodeCommand walks the operand kinds in order and stops at an operand cut off by
 * the program's end, leaving complete false. AppendCommand writes the same layout and throws on
 * operands that do not fit it. Both take their sizes from Width, so reading and writing agree.
 */
#include "sound/music_commands.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace pelka::sound {
namespace {

// Bytes a fixed-width operand takes.
size_t Width(MusicOperand kind) {
  // kByte, kSigned and kNote take one byte. Both callers handle kText before reaching Width.
  switch (kind) {
    case MusicOperand::kLength:
    case MusicOperand::kWord:
      return 2;
    case MusicOperand::kOffset:
      return 4;
    case MusicOperand::kTable:
      return kMusicTableLength;
    default:
      return 1;
  }
}

int32_t ReadNumber(MusicOperand kind, const uint8_t* at) {
  switch (kind) {
    case MusicOperand::kSigned:
      return static_cast<int8_t>(at[0]);
    case MusicOperand::kLength:
    case MusicOperand::kWord:
      // Example: bytes 0x34 0x12 read as 0x1234, which is 4660.
      return at[0] | (at[1] << 8);
    case MusicOperand::kOffset: {
      uint32_t value = 0;
      for (int i = 0; i < 4; ++i)
        value |= uint32_t{at[i]} << (8 * i);
      // Example: bytes FF FF FF FF give -1, one byte back from the command.
      return static_cast<int32_t>(value);
    }
    default:
      return at[0];
  }
}

}  // namespace

DecodedCommand DecodeCommand(std::span<const uint8_t> program, size_t at, size_t max_text) {
  DecodedCommand command;
  command.byte = program[at];
  command.at = at;
  command.info = &CommandInfo(command.byte);
  size_t next = at + 1;
  for (size_t i = 0; i < command.info->operand_count; ++i) {
    const MusicOperand kind = command.info->operands[i];
    // Each operand is checked to fit before `next` moves past it, so `next` never passes the
    // program's end and `left` cannot wrap.
    const size_t left = program.size() - next;
    if (kind == MusicOperand::kText) {
      const uint8_t* start = program.data() + next;
      const void* zero = std::memchr(start, 0, std::min(left, max_text));
      // With no zero byte within max_text bytes, the command comes back incomplete, with text_read
      // false and end 0.
      if (zero == nullptr) return command;
      const size_t length = static_cast<size_t>(static_cast<const uint8_t*>(zero) - start);
      command.operands.text = {reinterpret_cast<const char*>(start), length};
      command.text_read = true;
      next += length + 1;
      continue;
    }
    const size_t width = Width(kind);
    if (left < width) return command;
    if (kind == MusicOperand::kTable) {
      // The table is a view into the program, valid only while the program's bytes are.
      command.operands.table = program.subspan(next, width);
    } else {
      // Numbers are stored at their operand position, so LoadWaveTone's byte, after its text,
      // lands in values[1].
      command.operands.values[i] = ReadNumber(kind, program.data() + next);
    }
    next += width;
  }
  command.end = next;
  command.complete = true;
  return command;
}

void AppendCommand(MusicProgram& program, uint8_t command, std::initializer_list<int64_t> numbers,
                   std::string_view text, std::span<const uint8_t> table) {
  const MusicCommandInfo& info = CommandInfo(command);
  // Note bytes have the name "Note" in the table, so notes can be appended like commands.
  if (info.name == nullptr) throw std::logic_error("no music command has this byte");
  const int64_t* number = numbers.begin();
  size_t texts = 0;
  size_t tables = 0;
  program.push_back(command);
  for (size_t i = 0; i < info.operand_count; ++i) {
    const MusicOperand kind = info.operands[i];
    if (kind == MusicOperand::kText) {
      if (text.find('\0') != std::string_view::npos) {
        throw std::logic_error("a music text holds no zero byte");
      }
      program.insert(program.end(), text.begin(), text.end());
      program.push_back(0);
      ++texts;
    } else if (kind == MusicOperand::kTable) {
      if (table.size() != kMusicTableLength) throw std::logic_error("a music table is 32 bytes");
      program.insert(program.end(), table.begin(), table.end());
      ++tables;
    } else {
      if (number == numbers.end()) throw std::logic_error("a music command misses an operand");
      // Casting and shifting keep the low bytes. Example: -1 as kSigned writes 0xFF, and 300 as
      // kByte writes 44.
      const auto bits = static_cast<uint64_t>(*number++);
      for (size_t byte = 0; byte < Width(kind); ++byte)
        program.push_back(static_cast<uint8_t>(bits >> (8 * byte)));
    }
  }
  // Leftover numbers, or a text or table given to a command that takes none, throw here. The bytes
  // already pushed stay in the program.
  if (number != numbers.end() || (texts == 0 && !text.empty()) || (tables == 0 && !table.empty())) {
    throw std::logic_error("a music command is given operands it does not take");
  }
}

}  // namespace pelka::sound
