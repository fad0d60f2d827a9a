/*
 * Compiles a song text into one byte-code program per voice. Compile reads commands in a loop,
 * SwitchVoice selects the voice whose program and state they append to, and EndPart checks pending
 * ties and open loops at each voice switch and at the end. Each used voice is then stopped unless
 * its program is already closed, and gets a preamble of default settings in front, with the tempo
 * in the first used voice only.
 */
#include "tools/mml/song_compiler.h"

#include "tools/mml/song_compiler_impl.h"

namespace pelka::tools::mml {

using sound::MusicProgram;

// Because it is prepended, any setting the text gives later overrides these defaults.
MusicProgram VoicePreamble(bool with_tempo) {
  MusicProgram preamble;
  if (with_tempo) sound::AppendCommand(preamble, sound::kCmdTempo, {kDefaultTempo});
  sound::AppendCommand(preamble, sound::kCmdVolume, {kDefaultVolume});
  sound::AppendCommand(preamble, sound::kCmdTone, {0});
  sound::AppendCommand(preamble, sound::kCmdEnvelope, {0});
  sound::AppendCommand(preamble, sound::kCmdEnvelopeSpeed, {5});
  sound::AppendCommand(preamble, sound::kCmdDetune, {0});
  sound::AppendCommand(preamble, sound::kCmdVibrato, {0, 0, 0});
  sound::AppendCommand(preamble, sound::kCmdOneShot, {0});
  return preamble;
}

Song CompileSong(std::string_view text) {
  return SongCompiler(text).Compile();
}

int64_t SongCompiler::Ranged(int64_t value, int64_t low, int64_t high,
                             std::string_view what) const {
  if (value < low || value > high) {
    // Fail uses the scanner's position, which lies just past the number that was read.
    Fail(std::string(what) + " " + std::to_string(value) + " is out of range (" +
         std::to_string(low) + " to " + std::to_string(high) + ")");
  }
  return value;
}

Song SongCompiler::Compile() {
  while (true) {
    in_.SkipSpace();
    if (in_.AtEnd()) break;
    start_ = in_.Pos();
    char c = in_.Peek();
    // A voice label is an uppercase letter with ':' directly after it; any other uppercase letter
    // goes to Command and fails as unknown.
    if (c >= 'A' && c <= 'Z' && in_.Peek(1) == ':') {
      SwitchVoice(c);
      continue;
    }
    if (voice_ == nullptr) Fail("music before the first voice label (A: to J:)");
    if (voice_->program.Closed()) Fail("nothing can follow a loop that plays for ever");
    bool note = c >= 'a' && c <= 'g';
    // Checked before the command runs, so the error points at the '&' rather than at the command.
    if (tie_pending_ && !note) throw MmlError(tie_pos_, "a tie (&) must be followed by a note");
    Command(c);
    // Checked after every command, so the error points just past the one that overflowed.
    if (voice_->program.TooLong()) {
      Fail("the voice's music grows beyond " + std::to_string(VoiceProgram::kMaxBytes) + " bytes");
    }
  }
  if (voice_ != nullptr) EndPart();

  Song song;
  bool tempo_placed = false;
  // Voices go in order A to J, so the tempo lands in the first used one; unused voices are left as
  // Song holds them.
  for (int v = 0; v < kVoiceCount; ++v) {
    Voice& voice = voices_[v];
    if (!voice.used) continue;
    if (!voice.program.Closed()) voice.program.Stop();
    voice.program.Prepend(VoicePreamble(!tempo_placed));
    tempo_placed = true;
    song.programs[v] = voice.program.Bytes();
  }
  return song;
}

void SongCompiler::Command(char c) {
  bool note = false;
  if (c >= 'a' && c <= 'g') {
    NoteOrSlide();
    note = true;
  } else if (c == 'r') {
    Rest();
  } else if (c == '>' || c == '<') {
    in_.Next();
    Octave(voice_->octave + (c == '>' ? 1 : -1));
  } else if (c == 'o') {
    in_.Next();
    // "o0" passes this bound and then fails in Octave with the 1 to 8 range; this bound keeps the
    // cast to int small.
    Octave(static_cast<int>(Ranged(in_.Number("o"), 0, 99, "octave")));
  } else if (c == 'l') {
    in_.Next();
    voice_->length = Length(true, "l");
  } else if (c == 'w') {
    in_.Next();
    voice_->program.Wait();
  } else if (c == '&' || c == '^') {
    // A "^" here follows no note: lengthening belongs right after the note's own length.
    if (c == '^') Fail("'^' lengthens a note or rest and must follow one");
    Tie();
  } else if (c == '[') {
    OpenLoop();
  } else if (c == ']') {
    CloseLoop();
  } else if (c == '@' || c == 't' || c == 'v') {
    Setting();
  } else {
    Fail("unknown command " + Shown(c));
  }
  // Only a note command leaves after_note_ set, so '&' may follow a note with nothing but blanks
  // or comments between.
  after_note_ = note;
}

void SongCompiler::SwitchVoice(char letter) {
  if (letter > 'J') Fail(std::string("there is no voice ") + letter + " (voices are A to J)");
  if (voice_ != nullptr) EndPart();
  in_.Next();
  in_.Next();
  // Going back to a label used earlier continues that voice's program, octave and length.
  voice_ = &voices_[letter - 'A'];
  voice_->used = true;
  // A tie cannot reach across a voice label.
  after_note_ = false;
}

void SongCompiler::EndPart() {
  if (tie_pending_) throw MmlError(tie_pos_, "a tie (&) must be followed by a note");
  if (!voice_->loops.empty()) throw MmlError(voice_->loops.back(), "loop is not closed (no ']')");
}

void SongCompiler::Tie() {
  if (!after_note_) Fail("a tie (&) must come right after a note");
  in_.Next();
  voice_->program.Command(sound::kCmdTie);
  tie_pending_ = true;
  tie_pos_ = start_;
}

void SongCompiler::OpenLoop() {
  if (static_cast<int>(voice_->loops.size()) >= kMaxLoopDepth) {
    Fail("loops are nested more than " + std::to_string(kMaxLoopDepth) + " deep");
  }
  in_.Next();
  // The '[' position is kept for the unclosed-loop error in EndPart.
  voice_->loops.push_back(start_);
  voice_->program.BeginLoop();
}

void SongCompiler::CloseLoop() {
  if (voice_->loops.empty()) Fail("']' without a '[' before it");
  in_.Next();
  SourcePos open = voice_->loops.back();
  voice_->loops.pop_back();
  in_.SkipSpace();
  // Blanks may come between ']' and its count; with no count the loop plays for ever.
  if (in_.AtNumber()) {
    auto count = static_cast<int>(Ranged(in_.Number("]"), 1, kMaxLoopCount, "loop count"));
    if (!voice_->program.EndLoop(count)) {
      Fail("the repeated loop grows beyond " + std::to_string(VoiceProgram::kMaxBytes) + " bytes");
    }
    return;
  }
  if (!voice_->loops.empty()) {
    throw MmlError(open, "a loop that plays for ever cannot be inside another loop");
  }
  if (!voice_->program.EndLoopForever()) {
    throw MmlError(open, "a loop that plays for ever needs a note, rest, slide or wait (w) in it");
  }
}

}  // namespace pelka::tools::mml
