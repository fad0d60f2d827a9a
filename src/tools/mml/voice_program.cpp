/*
 * Appends one voice's byte code and tracks its time on a stack of frames: one for the whole voice,
 * and one more per open loop. Note, Rest, Slide and Wait add time to the innermost frame through
 * Span. BeginLoop pushes a frame; EndLoop or EndLoopForever pops it, then copies the body or jumps
 * back to it.
 */
#include "tools/mml/voice_program.h"

#include "tools/mml/note_timing.h"

namespace pelka::tools::mml {

using sound::AppendCommand;
using sound::kCmdJump;
using sound::kCmdPortamento;
using sound::kCmdRest;
using sound::kCmdTie;
using sound::kCmdWait;

void VoiceProgram::Command(uint8_t command, std::initializer_list<int64_t> operands) {
  AppendCommand(bytes_, command, operands);
}

void VoiceProgram::Wave(std::string_view name, int64_t tone) {
  AppendCommand(bytes_, sound::kCmdLoadWaveTone, {tone}, name);
}

void VoiceProgram::Table(uint8_t command, int64_t number, const std::vector<uint8_t>& values) {
  AppendCommand(bytes_, command, {number}, {}, values);
}

// Rounds the frame's running step total and returns the difference from the ticks already written,
// so rounding never accumulates: if TicksAt gave 10 for 3 steps and 21 for 6, two 3-step notes get
// 10 and 11.
int64_t VoiceProgram::Span(int64_t steps) {
  Frame& frame = frames_.back();
  frame.steps += steps;
  int64_t length = TicksAt(frame.steps) - frame.ticks;
  frame.ticks += length;
  frame.moves = true;
  return length;
}

void VoiceProgram::Note(int note, int64_t steps) {
  int64_t length = Span(steps);
  // A very long note goes on as tied notes; the size check stops an endless chain early.
  while (length > kMaxLength && !TooLong()) {
    Command(static_cast<uint8_t>(note), {kMaxLength});
    Command(kCmdTie);
    length -= kMaxLength;
  }
  Command(static_cast<uint8_t>(note), {length});
}

void VoiceProgram::Rest(int64_t steps) {
  int64_t length = Span(steps);
  while (length > kMaxLength && !TooLong()) {
    Command(kCmdRest, {kMaxLength});
    length -= kMaxLength;
  }
  Command(kCmdRest, {length});
}

bool VoiceProgram::Slide(int from, int to, int64_t steps) {
  int64_t length = Span(steps);
  // A slide is not split like a note; Span has already advanced the frame's time before this
  // check.
  if (length > kMaxLength) return false;
  Command(kCmdPortamento, {from, to, length});
  return true;
}

void VoiceProgram::Wait() {
  Command(kCmdWait);
  // A wait adds no ticks but counts as movement, so a forever loop holding only waits is accepted.
  frames_.back().moves = true;
}

void VoiceProgram::BeginLoop() {
  frames_.push_back({.start = bytes_.size()});
}

// The body is already written once, so `count` plays need count - 1 more copies.
bool VoiceProgram::EndLoop(int count) {
  Frame body = frames_.back();
  frames_.pop_back();
  size_t body_size = bytes_.size() - body.start;
  // Tested first, so kMaxBytes - bytes_.size() cannot wrap; the division avoids overflow: with
  // 1000 bytes left and count 3, a body over 500 bytes is refused.
  if (TooLong()) return false;
  if (count > 1 && body_size > (kMaxBytes - bytes_.size()) / static_cast<size_t>(count - 1)) {
    return false;
  }
  // Copied out first, because inserting a range of bytes_ into bytes_ itself could invalidate its
  // iterators.
  sound::MusicProgram copy(bytes_.begin() + static_cast<ptrdiff_t>(body.start), bytes_.end());
  for (int i = 1; i < count; ++i)
    bytes_.insert(bytes_.end(), copy.begin(), copy.end());
  Frame& outer = frames_.back();
  // Every pass lasts exactly body.ticks; the outer steps grow too, so the next Span catches up
  // what the passes rounded away.
  outer.steps += body.steps * count;
  outer.ticks += body.ticks * count;
  outer.moves = outer.moves || body.moves;
  return true;
}

bool VoiceProgram::EndLoopForever() {
  Frame body = frames_.back();
  frames_.pop_back();
  if (!body.moves) return false;
  // Negative byte offset from the jump back to the body's first byte: a body at 40 with the jump
  // written at 52 gives -12.
  int64_t offset = static_cast<int64_t>(body.start) - static_cast<int64_t>(bytes_.size());
  Command(kCmdJump, {offset});
  // The loop frame's time is dropped rather than folded outward, since control never leaves the
  // loop.
  closed_ = true;
  return true;
}

void VoiceProgram::Prepend(const sound::MusicProgram& preamble) {
  bytes_.insert(bytes_.begin(), preamble.begin(), preamble.end());
}

}  // namespace pelka::tools::mml
