#pragma once
// The byte code of one voice as it is written: commands, notes timed in steps, loops. A counted
// loop is written out as many times as it plays (the byte code has no counter); a loop that plays
// for ever ends in a jump back to its start. Each loop keeps its own rounding of note ends, so
// every pass of it lasts exactly as long as the first, and the notes after it catch up on what
// the passes rounded away.
#include <cstdint>
#include <initializer_list>
#include <string_view>
#include <vector>

#include "sound/music_commands.h"

namespace pelka::tools::mml {

class VoiceProgram {
 public:
  // A voice's program may grow to 1 MiB; a song that says more is refused, however it says it.
  static constexpr size_t kMaxBytes = size_t{1} << 20;
  // A byte-code length operand is 16 bits wide.
  static constexpr int64_t kMaxLength = 0xFFFF;

  VoiceProgram() { frames_.push_back({}); }

  const sound::MusicProgram& Bytes() const { return bytes_; }
  bool TooLong() const { return bytes_.size() > kMaxBytes; }
  // After a loop that plays for ever nothing more can be written.
  bool Closed() const { return closed_; }
  int OpenLoops() const { return static_cast<int>(frames_.size()) - 1; }

  // A command that takes no time, with its number operands.
  void Command(uint8_t command, std::initializer_list<int64_t> operands = {});
  // Loads the wave file `name` into a wave tone.
  void Wave(std::string_view name, int64_t tone);
  // Defines a tone or an envelope: `command` is kCmdDefineTone or kCmdDefineEnvelope.
  void Table(uint8_t command, int64_t number, const std::vector<uint8_t>& values);
  // A note of `steps` steps; one longer than a length operand holds is written as tied notes.
  void Note(int note, int64_t steps);
  void Rest(int64_t steps);
  // A slide from one note to another; false when it lasts too long for one command.
  bool Slide(int from, int to, int64_t steps);
  void Wait();

  void BeginLoop();
  // Writes the body `count` times in all; false, writing nothing, when that would be too long.
  bool EndLoop(int count);
  // Ends the body with a jump back; false when the body neither takes time nor waits, which
  // would stop the voice in the player.
  bool EndLoopForever();

  // Puts `preamble` in front of the program (jumps are relative, so they still hold).
  void Prepend(const sound::MusicProgram& preamble);
  void Stop() { Command(sound::kCmdStop); }

 private:
  struct Frame {
    size_t start = 0;    // where the body's bytes begin
    int64_t steps = 0;   // musical time from the start of the body
    int64_t ticks = 0;   // byte-code time written for it
    bool moves = false;  // holds a note, rest, slide or wait
  };

  // The byte-code length of the next `steps` steps of the innermost part.
  int64_t Span(int64_t steps);

  sound::MusicProgram bytes_;
  std::vector<Frame> frames_;
  bool closed_ = false;
};

}  // namespace pelka::tools::mml
