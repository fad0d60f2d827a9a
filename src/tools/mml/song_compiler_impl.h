#pragma once
// The compiler's state while it reads a song: the voices, the one being written, and what the
// last command leaves pending. Its commands are split by kind over song_compiler.cpp (voices,
// loops, ties), note_commands.cpp and setting_commands.cpp.
#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "tools/mml/mml_scanner.h"
#include "tools/mml/note_timing.h"
#include "tools/mml/song_compiler.h"
#include "tools/mml/voice_program.h"

namespace pelka::tools::mml {

class SongCompiler {
 public:
  // Loops nest at most this deep.
  static constexpr int kMaxLoopDepth = 16;
  static constexpr int kMaxLoopCount = 255;
  // However it is lengthened, a note lasts at most this many whole notes.
  static constexpr int64_t kMaxNoteWholes = 1000;

  explicit SongCompiler(std::string_view text) : in_(text) {}
  Song Compile();

 private:
  struct Voice {
    VoiceProgram program;
    bool used = false;
    int octave = kDefaultOctave;
    int64_t length = kQuarterSteps;
    std::vector<SourcePos> loops;  // where each open loop began
  };

  [[noreturn]] void Fail(const std::string& message) const { throw MmlError(start_, message); }
  int64_t Ranged(int64_t value, int64_t low, int64_t high, std::string_view what) const;

  // song_compiler.cpp
  void Command(char c);
  void SwitchVoice(char letter);
  // Checks that the part of the voice being written ends cleanly.
  void EndPart();
  void Tie();
  void OpenLoop();
  void CloseLoop();

  // note_commands.cpp
  void NoteOrSlide();
  void Rest();
  void Octave(int octave);
  // The note a letter and its sharps and flats name in the current octave.
  int Pitch();
  // A length with its dots and its "^" additions; without a number, the default length when
  // `required` is false.
  int64_t Length(bool required, std::string_view what);
  int64_t OneLength(bool required, std::string_view what);

  // setting_commands.cpp
  void Setting();
  void Table(uint8_t command, int64_t number, int64_t max_value, std::string_view what);

  MmlScanner in_;
  std::array<Voice, kVoiceCount> voices_;
  Voice* voice_ = nullptr;
  // Where the command being read starts.
  SourcePos start_;
  // The last command was a note, which a tie may continue.
  bool after_note_ = false;
  bool tie_pending_ = false;
  SourcePos tie_pos_;
};

}  // namespace pelka::tools::mml
