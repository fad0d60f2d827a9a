#pragma once
// Compiles a song's text into the byte code of the player's ten voices. The language is described
// in docs/music.md.
#include <array>
#include <string_view>

#include "sound/music_file.h"

namespace pelka::tools::mml {

constexpr int kVoiceCount = sound::kMusicVoiceCount;
// Where each voice starts, whatever the song before it left.
constexpr int kDefaultTempo = 120;
constexpr int kDefaultVolume = 128;
constexpr int kDefaultOctave = 4;

struct Song {
  // An empty program: the voice is not used.
  sound::MusicPrograms programs;
};

// The settings every used voice starts with; the tempo goes in the first used voice only.
sound::MusicProgram VoicePreamble(bool with_tempo);

// Throws MmlError at the first fault.
Song CompileSong(std::string_view text);

}  // namespace pelka::tools::mml
