#pragma once
// The compiled music file (".lmt"): a version word, a voice count that must be 10, then for each
// voice a length and that many bytes of byte code (a length of 0 or less: no program). All
// integers are little-endian.
#include <array>
#include <cstdint>
#include <string_view>

#include "sound/sequencer.h"

namespace pelka::sound {

// The sequencer's status codes.
enum MusicStatus : int32_t {
  kStatusOk = 0,
  kStatusCannotOpen = 1,
  kStatusNoFormatChunk = 2,
  kStatusBadMusic = 3,
  kStatusNoDevice = 4,
  kStatusNewerVersion = 5,  // the file still loads
};

constexpr int32_t kNewestMusicVersion = 1200;

struct MusicFile {
  int32_t status = kStatusOk;
  // False when the file is refused before its voices (too short, or not 10 voices): the song
  // that plays goes on. True when the file replaces the song, even by silence after a voice that
  // does not fit the file.
  bool replaces = false;
  std::array<MusicProgram, TSequencer::kVoiceCount> programs;
};

MusicFile ParseMusic(std::string_view file);

}  // namespace pelka::sound
