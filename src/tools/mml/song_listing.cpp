/*
 * Reads a compiled song file whole, parses it as music and returns the player commands listed by
 * name. A file that cannot be read, whose parse leaves `replaces` false, or whose status is
 * kStatusBadMusic gives a compile-error status with its reason on err.
 */
#include "tools/mml/song_listing.h"

#include <fstream>
#include <sstream>

#include "sound/music_listing.h"

namespace pelka::tools::mml {

DriverOutput ListSongFile(const std::string& path) {
  DriverOutput result;
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  // Checked after the whole read, so a missing file and a failed read both end here.
  if (!in) {
    result.status = kExitCompileError;
    result.err = "pelka-mml: cannot read " + path + "\n";
    return result;
  }
  const sound::MusicFile music = sound::ParseMusic(bytes.str());
  if (!music.replaces) {
    result.status = kExitCompileError;
    result.err = "pelka-mml: " + path + " is not a music file (no header of ten voices)\n";
    return result;
  }
  // Set before the status check, so a file with a bad voice still shows what was parsed.
  result.out = sound::ListMusic(music);
  if (music.status == sound::kStatusBadMusic) {
    result.status = kExitCompileError;
    result.err = "pelka-mml: " + path + ": a voice does not fit the file\n";
  }
  return result;
}

}  // namespace pelka::tools::mml
