#include "sound/sequencer.h"

#include <algorithm>
#include <cstring>
#include <span>
#include <string_view>

namespace pelka::sound {
namespace {

// Reads a command's operands, little-endian, and notices when the program ends before them.
class OperandReader {
 public:
  OperandReader(const MusicProgram& program, size_t at) : program_(program), at_(at) {}

  bool ok() const { return ok_; }
  size_t end() const { return at_; }

  uint8_t Byte() {
    if (!Has(1)) return 0;
    return program_[at_++];
  }
  uint16_t Word16() {
    uint16_t low = Byte();
    return static_cast<uint16_t>(low | (Byte() << 8));
  }
  int32_t Word32() {
    uint32_t value = 0;
    for (int i = 0; i < 4; ++i)
      value |= uint32_t{Byte()} << (8 * i);
    return static_cast<int32_t>(value);
  }
  std::span<const uint8_t, 32> Block32() {
    if (!Has(32)) return std::span<const uint8_t, 32>(filler_);
    std::span<const uint8_t, 32> block(program_.data() + at_, 32);
    at_ += 32;
    return block;
  }
  // A zero-terminated text of fewer than `max_length` bytes; its terminator is passed over. A
  // longer one is not looked through to its end.
  std::string_view Text(size_t max_length) {
    if (!ok_) return {};
    const uint8_t* start = program_.data() + at_;
    const void* zero = std::memchr(start, 0, std::min(program_.size() - at_, max_length));
    if (zero == nullptr) {
      ok_ = false;
      return {};
    }
    size_t length = static_cast<size_t>(static_cast<const uint8_t*>(zero) - start);
    at_ += length + 1;
    return {reinterpret_cast<const char*>(start), length};
  }

 private:
  bool Has(size_t count) {
    if (ok_ && program_.size() - at_ >= count) return true;
    ok_ = false;
    return false;
  }

  const MusicProgram& program_;
  size_t at_;
  bool ok_ = true;
  std::array<uint8_t, 32> filler_{};
};

}  // namespace

void TSequencer::FreePrograms() {
  for (MusicProgram& program : programs_)
    program.clear();
}

void TSequencer::StartVoices() {
  for (int v = 0; v < kVoiceCount; ++v) {
    if (!HasProgram(v)) continue;
    voices_[v].Code = 0;
    voices_[v].State = RunState::kPlaying;
    voices_[v].NextTime = Clock;
    voices_[v].Allowance = kCommandBurst;
  }
}

void TSequencer::StopAllVoices() {
  for (int v = 0; v < kVoiceCount; ++v)
    Stop(v);
}

void TSequencer::Wait(int v) {
  voices_[v].State = RunState::kWaiting;
  voices_[v].NextTime = Clock + 1;
  for (const VoiceState& voice : voices_) {
    if (voice.State == RunState::kPlaying) return;
  }
  for (VoiceState& voice : voices_) {
    if (voice.State != RunState::kWaiting) continue;
    voice.State = RunState::kPlaying;
    voice.NextTime = Clock + 1;
  }
}

// A stopping voice passes the barrier first, so it releases the others when it was the last one
// playing.
void TSequencer::Stop(int v) {
  Wait(v);
  voices_[v].State = RunState::kStopped;
  voices_[v].NextTime = Clock + 1;
}

int32_t TSequencer::RunSample(TSynthesizer& synth, bool second) {
  int32_t mix = 0;
  for (int v = 0; v < kVoiceCount; ++v) {
    if (!HasProgram(v)) {
      Stop(v);
      continue;
    }
    VoiceState& voice = voices_[v];
    voice.Allowance = std::min(kCommandBurst, voice.Allowance + kCommandsPerSample);
    if (voice.State != RunState::kPlaying) continue;
    mix += synth.VoiceSample(v, second, voice.NextTime - Clock);
    RunEvents(v, synth);
  }
  int64_t accumulated = Tempo + TempoAcc;
  Clock += accumulated / 120 - TempoAcc / 120;
  TempoAcc = accumulated;
  return mix;
}

bool TSequencer::Spend(int v, int32_t commands) {
  VoiceState& voice = voices_[v];
  if (voice.Allowance < commands) return false;
  voice.Allowance -= commands;
  commands_run_ += static_cast<uint64_t>(commands);
  return true;
}

void TSequencer::RunEvents(int v, TSynthesizer& synth) {
  // Commands that take no time run one after another in the same sample; a second jump among
  // them would go round for ever, so it stops the voice. Byte code that runs away otherwise, in a
  // long straight run or in a loop of very short notes, spends the allowance and stops too.
  int jumps = 0;
  while (Clock >= voices_[v].NextTime) {
    if (!Spend(v, 1)) {
      Stop(v);
      return;
    }
    jumps += Execute(v, synth);
    if (jumps >= 2) {
      Stop(v);
      return;
    }
  }
}

int TSequencer::Execute(int v, TSynthesizer& synth) {
  VoiceState& voice = voices_[v];
  const MusicProgram& program = programs_[v];
  if (voice.Code < 0 || voice.Code >= static_cast<int64_t>(program.size())) {
    Stop(v);
    return 0;
  }
  size_t at = static_cast<size_t>(voice.Code);
  uint8_t command = program[at];
  OperandReader operands(program, at + 1);
  auto time = [&](uint16_t length) { return Clock + 2 * int64_t{length}; };
  // A text costs a command for every kTextBytesPerCommand of its bytes; one longer than the
  // allowance pays for is not read to its end, and stops the voice.
  auto text = [&] {
    size_t paid = (static_cast<size_t>(voice.Allowance) + 1) * kTextBytesPerCommand;
    std::string_view read = operands.Text(paid);
    if (operands.ok()) Spend(v, static_cast<int32_t>(read.size() / kTextBytesPerCommand));
    return read;
  };

  if (command < kNoteCount) {
    uint16_t length = operands.Word16();
    if (!operands.ok()) {
      Stop(v);
      return 0;
    }
    synth.NoteOn(v, command, voice.Tie);
    voice.Tie = false;
    voice.NextTime = time(length);
    voice.Code = static_cast<int64_t>(operands.end());
    return 0;
  }
  switch (command) {
    case kCmdRest: {
      uint16_t length = operands.Word16();
      if (!operands.ok()) break;
      synth.RestOn(v);
      voice.Tie = false;
      voice.NextTime = time(length);
      voice.Code = static_cast<int64_t>(operands.end());
      return 0;
    }
    case kCmdVolume: {
      uint8_t volume = operands.Byte();
      if (!operands.ok()) break;
      synth.SetVolume(v, volume);
      voice.Code = static_cast<int64_t>(operands.end());
      return 0;
    }
    case kCmdEnvelopeSpeed: {
      uint8_t speed = operands.Byte();
      if (!operands.ok()) break;
      synth.SetEnvelopeSpeed(v, speed);
      voice.Code = static_cast<int64_t>(operands.end());
      return 0;
    }
    case kCmdTone: {
      uint8_t tone = operands.Byte();
      if (!operands.ok()) break;
      synth.SelectTone(v, tone);
      voice.Code = static_cast<int64_t>(operands.end());
      return 0;
    }
    case kCmdTempo: {
      uint16_t tempo = operands.Word16();
      if (!operands.ok()) break;
      Tempo = tempo;
      voice.Code = static_cast<int64_t>(operands.end());
      return 0;
    }
    case kCmdJump: {
      int32_t offset = operands.Word32();
      if (!operands.ok()) break;
      voice.Code = static_cast<int64_t>(at) + offset;
      return 1;
    }
    case kCmdTie:
      voice.Tie = true;
      voice.Code = static_cast<int64_t>(operands.end());
      return 0;
    case kCmdPortamento: {
      uint8_t from = operands.Byte();
      uint8_t to = operands.Byte();
      uint16_t length = operands.Word16();
      if (!operands.ok()) break;
      voice.Code = static_cast<int64_t>(operands.end());
      // A slide from or to a note that does not exist is passed over.
      if (from >= kNoteCount || to >= kNoteCount) return 0;
      synth.Portamento(v, from, to, voice.Tie);
      voice.Tie = false;
      voice.NextTime = time(length);
      synth.SetPortaTime(v, 2 * int32_t{length});
      return 0;
    }
    case kCmdEnvelope: {
      uint8_t envelope = operands.Byte();
      if (!operands.ok()) break;
      synth.SelectEnvelope(v, envelope);
      voice.Code = static_cast<int64_t>(operands.end());
      return 0;
    }
    case kCmdWait:
      voice.Code = static_cast<int64_t>(operands.end());
      Wait(v);
      return 0;
    case kCmdComment:
    case kCmdText:
      text();
      if (!operands.ok()) break;
      voice.Code = static_cast<int64_t>(operands.end());
      return 0;
    case kCmdDetune: {
      int8_t detune = static_cast<int8_t>(operands.Byte());
      if (!operands.ok()) break;
      synth.SetDetune(v, detune);
      voice.Code = static_cast<int64_t>(operands.end());
      return 0;
    }
    case kCmdNothing:
      voice.Code = static_cast<int64_t>(operands.end());
      return 0;
    case kCmdDefineTone:
    case kCmdDefineEnvelope: {
      uint8_t number = operands.Byte();
      std::span<const uint8_t, 32> block = operands.Block32();
      if (!operands.ok()) break;
      if (command == kCmdDefineTone) {
        synth.DefineTone(number, block);
      } else {
        synth.DefineEnvelope(number, block);
      }
      voice.Code = static_cast<int64_t>(operands.end());
      return 0;
    }
    case kCmdVibrato: {
      int8_t reset = static_cast<int8_t>(operands.Byte());
      int8_t speed = static_cast<int8_t>(operands.Byte());
      int8_t depth = static_cast<int8_t>(operands.Byte());
      if (!operands.ok()) break;
      synth.SetVibrato(v, reset, speed * 65536, depth);
      voice.Code = static_cast<int64_t>(operands.end());
      return 0;
    }
    case kCmdOneShot: {
      uint8_t flag = operands.Byte();
      if (!operands.ok()) break;
      synth.SetOneShot(v, flag == 1);
      voice.Code = static_cast<int64_t>(operands.end());
      return 0;
    }
    case kCmdLoadWaveTone: {
      std::string name(text());
      uint8_t tone = operands.Byte();
      if (!operands.ok()) break;
      voice.Code = static_cast<int64_t>(operands.end());
      synth.LoadWaveTone(name, tone);
      return 0;
    }
    default:
      break;
  }
  // 255, a byte without a meaning, or a command cut off by the end of the program.
  Stop(v);
  return 0;
}

}  // namespace pelka::sound
