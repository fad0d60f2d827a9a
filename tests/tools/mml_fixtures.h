#pragma once
// Helpers for the music compiler's tests: compiling a song text, the part of a voice's program
// after the settings every voice starts with, and byte-code builders named after the commands.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "sound/sequencer.h"
#include "tools/mml/mml_error.h"
#include "tools/mml/song_compiler.h"

namespace pelka::tools::mml::testing {

using sound::MusicProgram;

// Voice `v` of the compiled song without its preamble; the first used voice's preamble holds the
// tempo.
inline MusicProgram Body(const Song& song, int v, bool first_voice = true) {
  MusicProgram program = song.programs[v];
  MusicProgram preamble = VoicePreamble(first_voice);
  EXPECT_TRUE(program.size() >= preamble.size() &&
              std::equal(preamble.begin(), preamble.end(), program.begin()))
      << "voice " << v << " does not start with its preamble";
  if (program.size() < preamble.size()) return {};
  return MusicProgram(program.begin() + static_cast<ptrdiff_t>(preamble.size()), program.end());
}

// The compiled song, or an empty one after a failure the test reports.
inline Song CompileOrFail(std::string_view text) {
  try {
    return CompileSong(text);
  } catch (const MmlError& error) {
    ADD_FAILURE() << FormatError("song", error) << "\nin: " << text;
    return {};
  }
}

inline void Add(MusicProgram& p, std::initializer_list<uint8_t> bytes) {
  p.insert(p.end(), bytes);
}
inline void Timed(MusicProgram& p, int command, int64_t length) {
  Add(p, {static_cast<uint8_t>(command), static_cast<uint8_t>(length & 0xFF),
          static_cast<uint8_t>(length >> 8)});
}

}  // namespace pelka::tools::mml::testing
