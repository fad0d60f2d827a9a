#pragma once
// A compiled song as text, one command a line by the names of music_command_list.h, so that an
// author sees what a song's byte code says (pelka-mml --list) and tests compare programs by
// reading them.
#include <span>
#include <string>

#include "sound/music_file.h"

namespace pelka::sound {

// One line per command: its offset, name, letter and operands. A jump shows where it leads; a
// byte without a meaning is listed as such and the listing goes on at the next byte; a command cut
// off by the program's end ends it.
std::string ListProgram(std::span<const uint8_t> program);

// The file's version and status, then each voice that has a program, labelled A to J as in a song
// text, and its listing.
std::string ListMusic(const MusicFile& music);

}  // namespace pelka::sound
