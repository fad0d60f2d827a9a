/*
 * Reads and writes the compiled music file. ParseMusic checks the five-byte header, then cuts each
 * voice's program out of the bytes that follow. WriteMusic lays out the same form from ten
 * programs. Both go through the little-endian helpers ReadInt32 and PutInt32.
 */
#include "sound/music_file.h"

namespace pelka::sound {
namespace {

// Builds the value from the four bytes at `at`, lowest byte first; the caller must already have
// checked that all four lie inside `file`.
int32_t ReadInt32(std::string_view file, size_t at) {
  uint32_t value = 0;
  for (size_t i = 0; i < 4; ++i)
    value |= uint32_t{static_cast<uint8_t>(file[at + i])} << (8 * i);
  return static_cast<int32_t>(value);
}

void PutInt32(std::string& out, uint32_t value) {
  for (int i = 0; i < 4; ++i)
    out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

}  // namespace

MusicFile ParseMusic(std::string_view file) {
  MusicFile music;
  if (file.size() < 5) {
    music.status = kStatusBadMusic;
    return music;
  }
  music.version = ReadInt32(file, 0);
  // The version is only recorded and parsing goes on; a later refusal replaces this status with
  // kStatusBadMusic.
  if (music.version > kNewestMusicVersion) music.status = kStatusNewerVersion;
  if (static_cast<uint8_t>(file[4]) != kMusicVoiceCount) {
    music.status = kStatusBadMusic;
    return music;
  }
  music.replaces = true;
  size_t at = 5;
  for (MusicProgram& program : music.programs) {
    // A voice that claims more than the file holds, or a file that ends early, leaves no music.
    bool fits = file.size() - at >= 4;
    int32_t length = fits ? ReadInt32(file, at) : 0;
    if (fits) at += 4;
    // Both sides count the bytes left after the length word, so `at` plus the length never passes
    // the file's end; a length of 0 or less skips the check and gives no program.
    if (!fits || (length > 0 && static_cast<size_t>(length) > file.size() - at)) {
      music.status = kStatusBadMusic;
      for (MusicProgram& freed : music.programs)
        freed.clear();
      return music;
    }
    if (length <= 0) continue;
    program.assign(file.begin() + static_cast<ptrdiff_t>(at),
                   file.begin() + static_cast<ptrdiff_t>(at) + length);
    at += static_cast<size_t>(length);
  }
  return music;
}

std::string WriteMusic(const MusicPrograms& programs) {
  std::string file;
  PutInt32(file, static_cast<uint32_t>(kMusicVersion));
  file.push_back(static_cast<char>(kMusicVoiceCount));
  for (const MusicProgram& program : programs) {
    PutInt32(file, static_cast<uint32_t>(program.size()));
    file.append(program.begin(), program.end());
  }
  return file;
}

}  // namespace pelka::sound
