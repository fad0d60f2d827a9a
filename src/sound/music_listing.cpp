/*
 * Turns compiled music back into text. ListMusic prints the header and passes each voice that has
 * a program to ListProgram. ListProgram walks the program with DecodeCommand and formats each
 * command through Note, Operand and Quoted. Unlike the sequencer, the listing reads texts without
 * a byte limit and goes on past bytes that mean nothing.
 */
#include "sound/music_listing.h"

#include <cstdio>
#include <limits>

namespace pelka::sound {
namespace {

constexpr const char* kNoteNames[] = {"c",  "c+", "d",  "d+", "e",  "f",
                                      "f+", "g",  "g+", "a",  "a+", "b"};

// A text in double quotes, with a quote, a backslash and any byte outside printable ASCII escaped.
std::string Quoted(std::string_view text) {
  std::string out = "\"";
  for (char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (byte < 32 || byte > 126) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", byte);
      out += hex;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

// A note's number and its octave and letter as a song text writes them.
std::string Note(int32_t note) {
  if (note >= kNoteCount) return std::to_string(note);
  // Twelve notes make an octave and octaves count from 1, so note 25 is listed as "25 (o3c+)".
  return std::to_string(note) + " (o" + std::to_string(note / 12 + 1) + kNoteNames[note % 12] + ")";
}

std::string Operand(MusicOperand kind, const DecodedCommand& command, size_t i) {
  const int32_t value = command.operands.values[i];
  switch (kind) {
    case MusicOperand::kNote:
      return Note(value);
    case MusicOperand::kOffset:
      // An offset counts from the start of the command that holds it, so 40 at offset 100 shows
      // "(to 140)"; the sum is taken in 64 bits so that it cannot overflow.
      return std::to_string(value) + " (to " +
             std::to_string(static_cast<int64_t>(command.at) + value) + ")";
    case MusicOperand::kText:
      return Quoted(command.operands.text);
    case MusicOperand::kTable: {
      std::string out = "{";
      for (size_t j = 0; j < command.operands.table.size(); ++j)
        out += (j == 0 ? "" : " ") + std::to_string(command.operands.table[j]);
      return out + "}";
    }
    default:
      return std::to_string(value);
  }
}

}  // namespace

std::string ListProgram(std::span<const uint8_t> program) {
  std::string out;
  size_t at = 0;
  while (at < program.size()) {
    // With the largest possible limit, a text of any length is read whole, and only the program's
    // end can cut a command off.
    const DecodedCommand command = DecodeCommand(program, at, std::numeric_limits<size_t>::max());
    char line[32];
    std::snprintf(line, sizeof line, "%8zu  ", at);
    out += line;
    if (command.info->name == nullptr) {
      out += "byte " + std::to_string(command.byte) + " (no command: stops the voice)\n";
      // Moves on by a single byte, since the next byte may begin a valid command.
      ++at;
      continue;
    }
    out += command.info->name;
    if (!command.complete) {
      out += " (cut off by the end of the program)\n";
      break;
    }
    // A note's byte is its note number, so the note's name is shown in place of a command letter.
    if (command.byte < kNoteCount) {
      out += " " + Note(command.byte);
    } else {
      out += std::string(" '") + command.info->letter + "'";
    }
    for (size_t i = 0; i < command.info->operand_count; ++i)
      out += " " + Operand(command.info->operands[i], command, i);
    out += "\n";
    at = command.end;
  }
  return out;
}

std::string ListMusic(const MusicFile& music) {
  std::string out = "version " + std::to_string(music.version);
  if (music.status == kStatusNewerVersion) out += " (newer than this player knows)";
  if (music.status == kStatusBadMusic) out += " (not a well-formed music file)";
  out += "\n";
  for (int v = 0; v < kMusicVoiceCount; ++v) {
    const MusicProgram& program = music.programs[v];
    if (program.empty()) continue;
    // Voices are labelled by index from 'A', so voice 9 is "J".
    out += std::string("voice ") + static_cast<char>('A' + v) + ": " +
           std::to_string(program.size()) + " bytes\n";
    out += ListProgram(program);
  }
  return out;
}

}  // namespace pelka::sound
