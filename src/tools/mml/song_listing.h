#pragma once
// pelka-mml --list SONG.lmt: a compiled song's commands by name, voice by voice, so that an author
// sees what the player will run.
#include <string>

#include "tools/mml/mml_driver.h"

namespace pelka::tools::mml {

// The music file's listing on out; a file that cannot be read, or whose header is not a music
// file's, is a compile error with its reason on err.
DriverOutput ListSongFile(const std::string& path);

}  // namespace pelka::tools::mml
