#include "tools/mml/voice_program.h"

#include "tools/mml/note_timing.h"

namespace pelka::tools::mml {

using sound::kCmdJump;
using sound::kCmdPortamento;
using sound::kCmdRest;
using sound::kCmdTie;
using sound::kCmdWait;

void VoiceProgram::Command(uint8_t command, std::initializer_list<uint8_t> operands) {
  bytes_.push_back(command);
  bytes_.insert(bytes_.end(), operands);
}

void VoiceProgram::Text(const std::vector<uint8_t>& bytes) {
  bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
}

int64_t VoiceProgram::Span(int64_t steps) {
  Frame& frame = frames_.back();
  frame.steps += steps;
  int64_t length = TicksAt(frame.steps) - frame.ticks;
  frame.ticks += length;
  frame.moves = true;
  return length;
}

void VoiceProgram::Timed(uint8_t command, int64_t length) {
  bytes_.push_back(command);
  bytes_.push_back(static_cast<uint8_t>(length & 0xFF));
  bytes_.push_back(static_cast<uint8_t>(length >> 8));
}

void VoiceProgram::Note(int note, int64_t steps) {
  int64_t length = Span(steps);
  // A very long note goes on as tied notes; the size check stops an endless chain early.
  while (length > kMaxLength && !TooLong()) {
    Timed(static_cast<uint8_t>(note), kMaxLength);
    bytes_.push_back(kCmdTie);
    length -= kMaxLength;
  }
  Timed(static_cast<uint8_t>(note), length);
}

void VoiceProgram::Rest(int64_t steps) {
  int64_t length = Span(steps);
  while (length > kMaxLength && !TooLong()) {
    Timed(kCmdRest, kMaxLength);
    length -= kMaxLength;
  }
  Timed(kCmdRest, length);
}

bool VoiceProgram::Slide(int from, int to, int64_t steps) {
  int64_t length = Span(steps);
  if (length > kMaxLength) return false;
  Command(kCmdPortamento, {static_cast<uint8_t>(from), static_cast<uint8_t>(to)});
  bytes_.push_back(static_cast<uint8_t>(length & 0xFF));
  bytes_.push_back(static_cast<uint8_t>(length >> 8));
  return true;
}

void VoiceProgram::Wait() {
  bytes_.push_back(kCmdWait);
  frames_.back().moves = true;
}

void VoiceProgram::BeginLoop() {
  frames_.push_back({.start = bytes_.size()});
}

bool VoiceProgram::EndLoop(int count) {
  Frame body = frames_.back();
  frames_.pop_back();
  size_t body_size = bytes_.size() - body.start;
  if (TooLong()) return false;
  if (count > 1 && body_size > (kMaxBytes - bytes_.size()) / static_cast<size_t>(count - 1)) {
    return false;
  }
  sound::MusicProgram copy(bytes_.begin() + static_cast<ptrdiff_t>(body.start), bytes_.end());
  for (int i = 1; i < count; ++i)
    bytes_.insert(bytes_.end(), copy.begin(), copy.end());
  Frame& outer = frames_.back();
  outer.steps += body.steps * count;
  outer.ticks += body.ticks * count;
  outer.moves = outer.moves || body.moves;
  return true;
}

bool VoiceProgram::EndLoopForever() {
  Frame body = frames_.back();
  frames_.pop_back();
  if (!body.moves) return false;
  int64_t offset = static_cast<int64_t>(body.start) - static_cast<int64_t>(bytes_.size());
  auto bits = static_cast<uint32_t>(static_cast<int32_t>(offset));
  Command(kCmdJump, {static_cast<uint8_t>(bits), static_cast<uint8_t>(bits >> 8),
                     static_cast<uint8_t>(bits >> 16), static_cast<uint8_t>(bits >> 24)});
  closed_ = true;
  return true;
}

void VoiceProgram::Prepend(const sound::MusicProgram& preamble) {
  bytes_.insert(bytes_.begin(), preamble.begin(), preamble.end());
}

}  // namespace pelka::tools::mml
