#pragma once
// The compiled music file (".lmt"), read by the player and written by the music compiler: a
// version word, a voice count that must be 10, then for each voice a length and that many bytes
// of byte code (a length of 0 or less: no program). All integers are little-endian.
//
// Versions: the compiler writes 1000. The player reads any version; one above 1200 is reported
// (kStatusNewerVersion) but still loads, so files of a later compiler play when their byte code
// is one this player knows.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "sound/music_commands.h"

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

inline constexpr int kMusicVoiceCount = 10;
// The version the compiler writes.
inline constexpr int32_t kMusicVersion = 1000;
// The newest version read without a report.
inline constexpr int32_t kNewestMusicVersion = 1200;

using MusicPrograms = std::array<MusicProgram, kMusicVoiceCount>;

struct MusicFile {
  int32_t status = kStatusOk;
  // As the file says; 0 for one too short to hold its header.
  int32_t version = 0;
  // False when the file is refused before its voices (too short, or not 10 voices): the song
  // that plays goes on. True when the file replaces the song, even by silence after a voice that
  // does not fit the file.
  bool replaces = false;
  MusicPrograms programs;
};

MusicFile ParseMusic(std::string_view file);

// The file of `programs`, at kMusicVersion; an empty program is a voice without one.
std::string WriteMusic(const MusicPrograms& programs);

}  // namespace pelka::sound
