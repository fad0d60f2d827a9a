#pragma once
// The wave files a song loads into its wave tones, read when the song is loaded so that no file is
// read while the music plays. The song's byte code is looked through, voice by voice, for the
// commands that load a wave tone; each file they name is read once, at most kMaxWaveLoadsPerSong
// of them. A load command of a name that was not read (one beyond the limit, or one only a jump
// into the middle of a command reaches) finds nothing, like a missing file.
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "sound/music_file.h"
#include "sound/sound_files.h"
#include "sound/wav_loader.h"

namespace pelka::sound {

// Wave files a song may look for. Reading one is the dearest thing a song asks for (up to 64 MiB
// read and 2^24 samples made), so a song cannot ask it without end; twice the sixteen wave tones
// still lets a song swap some sounds in a later part.
inline constexpr int kMaxWaveLoadsPerSong = 32;

// A wave sound padded to a power of two for a voice to play.
struct WaveTone {
  std::shared_ptr<const Samples> samples;
  int32_t exponent = 0;
};

// The padded copy: 2 to the power `exponent` samples, the least that holds the sound (1 for an
// empty one). Every sample from the sound's own last one on is silence, so the held end of a
// one-shot wave is silent.
WaveTone PadWaveTone(const Samples& converted);

class SongWaves {
 public:
  struct Wave {
    std::string name;
    // The file exists, as named or in the program folder.
    bool found = false;
    // Its sound; none when the file is not a wave sound.
    std::optional<WaveTone> tone;
  };

  // The wave files the programs' load commands name, each once, in the order they first appear;
  // at most as many as a song reads.
  static std::vector<std::string> NamesIn(const MusicPrograms& programs);
  // The waves the programs' load commands name, in the order they first appear.
  static SongWaves Read(const MusicPrograms& programs, SoundFiles& files,
                        const std::string& program_folder);
  // The waves of the given names, in order; a name given twice is read once.
  static SongWaves ReadNames(std::span<const std::string> names, SoundFiles& files,
                             const std::string& program_folder);

  // The wave read for `name`; none when it was not among those read.
  const Wave* Find(std::string_view name) const;
  size_t size() const { return waves_.size(); }

 private:
  void Add(const std::string& name, SoundFiles& files, const std::string& program_folder);

  std::vector<Wave> waves_;
};

}  // namespace pelka::sound
