// Notes, rests, slides, octaves and lengths.
#include "tools/mml/song_compiler_impl.h"

namespace pelka::tools::mml {
namespace {

constexpr int kLowestOctave = 1;
constexpr int kHighestOctave = 8;
constexpr int kHighestNote = 95;

// Semitones above C of the letters a to g.
constexpr int kSemitones[] = {9, 11, 0, 2, 4, 5, 7};

}  // namespace

void SongCompiler::Octave(int octave) {
  if (octave < kLowestOctave || octave > kHighestOctave) {
    Fail("octave " + std::to_string(octave) + " is out of range (1 to 8)");
  }
  voice_->octave = octave;
}

// The current character must be a letter a to g, which the caller has checked. With octave 4, "a"
// gives 12 * 3 + 9 = 45; each '+' or '#' raises it a semitone and each '-' lowers it, any number
// of times.
int SongCompiler::Pitch() {
  SourcePos at = in_.Pos();
  int note = 12 * (voice_->octave - 1) + kSemitones[in_.Next() - 'a'];
  while (in_.Peek() == '+' || in_.Peek() == '#' || in_.Peek() == '-')
    note += in_.Next() == '-' ? -1 : 1;
  // Both errors point at the note's letter, not past its accidentals.
  if (note < 0) throw MmlError(at, "note is below C of octave 1");
  if (note > kHighestNote) throw MmlError(at, "note is above B of octave 8");
  return note;
}

int64_t SongCompiler::OneLength(bool required, std::string_view what) {
  in_.SkipSpace();
  SourcePos at = in_.Pos();
  // Without digits the voice's default length from 'l' is used, and dots still apply to it.
  int64_t steps = voice_->length;
  if (in_.AtNumber() || required) {
    if (!in_.AtNumber()) throw MmlError(at, "missing length after " + std::string(what));
    int64_t value = in_.Number(what);
    if (!IsNoteValue(value)) {
      throw MmlError(at, std::to_string(value) +
                             " is not a note length (1, 2, 3, 4, 6, 8, 12, 16, 24, 32, 48, 64, "
                             "96, 128, 192 or 384)");
    }
    // An eighth note, 8, gives 384 / 8 = 48 steps.
    steps = kStepsPerWhole / value;
  }
  int dots = 0;
  while (in_.Peek() == '.') {
    in_.Next();
    ++dots;
  }
  std::optional<int64_t> dotted = Dotted(steps, dots);
  if (!dotted) throw MmlError(at, "too many dots for this length");
  return *dotted;
}

int64_t SongCompiler::Length(bool required, std::string_view what) {
  int64_t steps = OneLength(required, what);
  while (in_.Accept('^')) {
    steps += OneLength(true, "^");
    // Checked after each addition, so a long chain stops at the first piece that goes over.
    if (steps > kMaxNoteWholes * kStepsPerWhole) {
      Fail("a note lasts at most " + std::to_string(kMaxNoteWholes) + " whole notes");
    }
  }
  return steps;
}

void SongCompiler::NoteOrSlide() {
  int from = Pitch();
  // This note satisfies any tie that came before it.
  tie_pending_ = false;
  if (!in_.Accept('~')) {
    voice_->program.Note(from, Length(false, "note"));
    return;
  }
  in_.SkipSpace();
  while (in_.Peek() == '>' || in_.Peek() == '<') {
    // Octave marks between '~' and the target change the voice's octave for everything after the
    // slide too.
    Octave(voice_->octave + (in_.Next() == '>' ? 1 : -1));
    in_.SkipSpace();
  }
  if (in_.Peek() < 'a' || in_.Peek() > 'g') Fail("a slide (~) needs the note it goes to");
  int to = Pitch();
  // A false result from Slide means the length is too long for a slide.
  if (!voice_->program.Slide(from, to, Length(false, "slide"))) {
    Fail("a slide lasts at most 65535 ticks, about a whole and a half note");
  }
}

void SongCompiler::Rest() {
  // Consumes the 'r' that Command saw.
  in_.Next();
  voice_->program.Rest(Length(false, "r"));
}

}  // namespace pelka::tools::mml
