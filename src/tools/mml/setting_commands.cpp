// Commands that change how a voice sounds: tempo, volume, tone and the "@" settings.
#include <algorithm>

#include "tools/mml/song_compiler_impl.h"

namespace pelka::tools::mml {
namespace {

constexpr int kTableSize = 32;

uint8_t Byte(int64_t value) {
  return static_cast<uint8_t>(value & 0xFF);
}

}  // namespace

void SongCompiler::Setting() {
  VoiceProgram& program = voice_->program;
  char c = in_.Next();
  if (c == 't') {
    int64_t tempo = Ranged(in_.Number("t"), 1, 65535, "tempo");
    program.Command(sound::kCmdTempo, {Byte(tempo), Byte(tempo >> 8)});
    return;
  }
  if (c == 'v') {
    program.Command(sound::kCmdVolume, {Byte(Ranged(in_.Number("v"), 0, 255, "volume"))});
    return;
  }
  if (in_.AtNumber()) {
    program.Command(sound::kCmdTone, {Byte(Ranged(in_.Number("@"), 0, 111, "tone"))});
    return;
  }
  std::string word = in_.Word();
  if (word.empty()) Fail("'@' needs a tone number or a setting name");
  std::string what = "@" + word;
  if (word == "env") {
    program.Command(sound::kCmdEnvelope, {Byte(Ranged(in_.Number(what), 0, 15, "envelope"))});
  } else if (word == "speed") {
    program.Command(sound::kCmdEnvelopeSpeed,
                    {Byte(Ranged(in_.Number(what), 0, 255, "envelope speed"))});
  } else if (word == "detune") {
    program.Command(sound::kCmdDetune, {Byte(Ranged(in_.SignedNumber(what), -128, 127, "detune"))});
  } else if (word == "vibrato") {
    int64_t reset = Ranged(in_.SignedNumber(what), -128, 127, "vibrato restart");
    if (!in_.Accept(',')) Fail("@vibrato needs three numbers: restart, speed, depth");
    int64_t speed = Ranged(in_.SignedNumber(what), -128, 127, "vibrato speed");
    if (!in_.Accept(',')) Fail("@vibrato needs three numbers: restart, speed, depth");
    int64_t depth = Ranged(in_.SignedNumber(what), -128, 127, "vibrato depth");
    program.Command(sound::kCmdVibrato, {Byte(reset), Byte(speed), Byte(depth)});
  } else if (word == "oneshot") {
    program.Command(sound::kCmdOneShot, {Byte(Ranged(in_.Number(what), 0, 1, "one-shot"))});
  } else if (word == "wave") {
    std::string name = in_.Quoted(what);
    if (name.empty()) Fail("@wave needs a file name");
    int64_t tone = Ranged(in_.Number(what), 96, 111, "wave tone");
    std::vector<uint8_t> bytes(name.size() + 3, 0);
    bytes.front() = sound::kCmdLoadWaveTone;
    std::copy(name.begin(), name.end(), bytes.begin() + 1);
    bytes.back() = Byte(tone);
    program.Text(bytes);
  } else if (word == "deftone") {
    Table(sound::kCmdDefineTone, Ranged(in_.Number(what), 0, 95, "tone"), 255, what);
  } else if (word == "defenv") {
    Table(sound::kCmdDefineEnvelope, Ranged(in_.Number(what), 0, 15, "envelope"), 15, what);
  } else {
    Fail("unknown setting " + what);
  }
}

void SongCompiler::Table(uint8_t command, int64_t number, int64_t max_value,
                         std::string_view what) {
  std::string name(what);
  if (!in_.Accept('{')) Fail(name + " needs its 32 values in braces { }");
  std::vector<uint8_t> bytes{command, Byte(number)};
  int count = 0;
  while (!in_.Accept('}')) {
    in_.Accept(',');
    in_.SkipSpace();
    if (in_.AtEnd()) Fail(name + ": '{' is not closed");
    if (in_.Peek() == '}') continue;
    SourcePos at = in_.Pos();
    if (!in_.AtNumber()) throw MmlError(at, name + ": " + Shown(in_.Peek()) + " is not a value");
    int64_t value = in_.Number(name);
    if (value > max_value) {
      throw MmlError(at, name + ": value " + std::to_string(value) + " is out of range (0 to " +
                             std::to_string(max_value) + ")");
    }
    if (++count > kTableSize) throw MmlError(at, name + " takes 32 values, not more");
    bytes.push_back(Byte(value));
  }
  if (count != kTableSize) {
    Fail(name + " takes 32 values, found " + std::to_string(count));
  }
  voice_->program.Text(bytes);
}

}  // namespace pelka::tools::mml
