// Commands that change how a voice sounds: tempo, volume, tone and the "@" settings.
#include <vector>

#include "tools/mml/song_compiler_impl.h"

namespace pelka::tools::mml {
namespace {

// The number of values every @deftone and @defenv table must hold.
constexpr int kTableSize = static_cast<int>(sound::kMusicTableLength);

}  // namespace

void SongCompiler::Setting() {
  VoiceProgram& program = voice_->program;
  // Consumes 't', 'v' or '@'; the numbers after 't' and 'v' may follow blanks.
  char c = in_.Next();
  if (c == 't') {
    int64_t tempo = Ranged(in_.Number("t"), 1, 65535, "tempo");
    program.Command(sound::kCmdTempo, {tempo});
    return;
  }
  if (c == 'v') {
    program.Command(sound::kCmdVolume, {Ranged(in_.Number("v"), 0, 255, "volume")});
    return;
  }
  // Only a digit right after '@' makes a tone number: AtNumber skips no blanks, so "@ 5" falls
  // through to Word, gets an empty word and fails.
  if (in_.AtNumber()) {
    program.Command(sound::kCmdTone, {Ranged(in_.Number("@"), 0, 111, "tone")});
    return;
  }
  std::string word = in_.Word();
  if (word.empty()) Fail("'@' needs a tone number or a setting name");
  std::string what = "@" + word;
  if (word == "env") {
    program.Command(sound::kCmdEnvelope, {Ranged(in_.Number(what), 0, 15, "envelope")});
  } else if (word == "speed") {
    program.Command(sound::kCmdEnvelopeSpeed, {Ranged(in_.Number(what), 0, 255, "envelope speed")});
  } else if (word == "detune") {
    // Detune and the vibrato numbers accept a leading '+' or '-'; the other settings take only
    // unsigned numbers.
    program.Command(sound::kCmdDetune, {Ranged(in_.SignedNumber(what), -128, 127, "detune")});
  } else if (word == "vibrato") {
    int64_t reset = Ranged(in_.SignedNumber(what), -128, 127, "vibrato restart");
    // The commas between the three numbers are required, and blanks around them are allowed.
    if (!in_.Accept(',')) Fail("@vibrato needs three numbers: restart, speed, depth");
    int64_t speed = Ranged(in_.SignedNumber(what), -128, 127, "vibrato speed");
    if (!in_.Accept(',')) Fail("@vibrato needs three numbers: restart, speed, depth");
    int64_t depth = Ranged(in_.SignedNumber(what), -128, 127, "vibrato depth");
    program.Command(sound::kCmdVibrato, {reset, speed, depth});
  } else if (word == "oneshot") {
    program.Command(sound::kCmdOneShot, {Ranged(in_.Number(what), 0, 1, "one-shot")});
  } else if (word == "wave") {
    std::string name = in_.Quoted(what);
    if (name.empty()) Fail("@wave needs a file name");
    // The quoted file name comes first, then a tone from 96 to 111.
    int64_t tone = Ranged(in_.Number(what), 96, 111, "wave tone");
    program.Wave(name, tone);
  } else if (word == "deftone") {
    // Tone tables may hold values up to 255, envelope tables only up to 15.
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
  std::vector<uint8_t> values;
  int count = 0;
  while (!in_.Accept('}')) {
    // At most one comma is taken before each value, so commas are optional and a leading or
    // trailing one is allowed, but two in a row fail as a value that is not a number.
    in_.Accept(',');
    in_.SkipSpace();
    // At the end Accept('}') sees '\0' and fails, so the end is caught here rather than looping
    // for ever.
    if (in_.AtEnd()) Fail(name + ": '{' is not closed");
    if (in_.Peek() == '}') continue;
    SourcePos at = in_.Pos();
    if (!in_.AtNumber()) throw MmlError(at, name + ": " + Shown(in_.Peek()) + " is not a value");
    int64_t value = in_.Number(name);
    // Numbers are never negative, so only the upper bound needs a check, and with max_value at
    // most 255 the cast below keeps the value.
    if (value > max_value) {
      throw MmlError(at, name + ": value " + std::to_string(value) + " is out of range (0 to " +
                             std::to_string(max_value) + ")");
    }
    // Counted after the range check, so this error points at the first extra value.
    if (++count > kTableSize) throw MmlError(at, name + " takes 32 values, not more");
    values.push_back(static_cast<uint8_t>(value));
  }
  if (count != kTableSize) {
    Fail(name + " takes 32 values, found " + std::to_string(count));
  }
  voice_->program.Table(command, number, values);
}

}  // namespace pelka::tools::mml
