/*
 * Finds and reads the wave files a song names. NamesIn scans each voice's byte code for wave-tone
 * loads. ReadNames passes each name to Add, which looks for the file and pads its converted sound
 * with PadWaveTone. Find then answers lookups from the stored list.
 */
#include "sound/song_waves.h"

#include <algorithm>

#include "sound/music_commands.h"
#include "sound/sequencer.h"
#include "sound/synthesizer.h"

namespace pelka::sound {
namespace {

// The longest name a voice can pay for; the sequencer stops a voice at a longer one.
constexpr size_t kLongestName = (TSequencer::kCommandBurst + 1) * TSequencer::kTextBytesPerCommand;

bool IsWaveTone(int32_t tone) {
  return tone >= TSynthesizer::kFirstWaveTone && tone <= TSynthesizer::kLastWaveTone;
}

}  // namespace

WaveTone PadWaveTone(const Samples& converted) {
  int32_t exponent = 0;
  // Finds the smallest power of two not below the size: 5 samples give exponent 3 (8 samples), 8
  // samples also give 3, and 0 or 1 sample give 0.
  while ((size_t{1} << exponent) < converted.size())
    ++exponent;
  auto padded = std::make_shared<Samples>(size_t{1} << exponent, kSilence);
  if (converted.size() > 1) {
    // The sound's last sample is left out, so a 5-sample sound fills slots 0 to 3 and slots 4 to 7
    // stay silent; a one-sample sound becomes a single silent sample.
    std::copy(converted.begin(), converted.end() - 1, padded->begin());
  }
  return {std::move(padded), exponent};
}

std::vector<std::string> SongWaves::NamesIn(const MusicPrograms& programs) {
  std::vector<std::string> names;
  for (const MusicProgram& program : programs) {
    size_t at = 0;
    // The name limit is shared by all voices, so once it is reached the remaining voices are not
    // scanned.
    while (at < program.size() && names.size() < kMaxWaveLoadsPerSong) {
      const DecodedCommand command = DecodeCommand(program, at, kLongestName);
      if (!command.complete) break;
      if (command.byte == kCmdLoadWaveTone && IsWaveTone(command.operands.values[1])) {
        std::string name(command.operands.text);
        if (std::find(names.begin(), names.end(), name) == names.end()) {
          names.push_back(std::move(name));
        }
      }
      // A byte without a meaning is passed over one byte at a time, as in the listing.
      at = command.info->name == nullptr ? at + 1 : command.end;
    }
  }
  return names;
}

SongWaves SongWaves::Read(const MusicPrograms& programs, SoundFiles& files,
                          const std::string& program_folder) {
  const std::vector<std::string> names = NamesIn(programs);
  return ReadNames(names, files, program_folder);
}

SongWaves SongWaves::ReadNames(std::span<const std::string> names, SoundFiles& files,
                               const std::string& program_folder) {
  SongWaves waves;
  for (const std::string& name : names) {
    if (waves.waves_.size() < kMaxWaveLoadsPerSong) waves.Add(name, files, program_folder);
  }
  return waves;
}

void SongWaves::Add(const std::string& name, SoundFiles& files, const std::string& program_folder) {
  if (Find(name) != nullptr) return;
  // The entry is made before the file is looked for, so a missing name is still returned by Find
  // and still counts toward the limit.
  Wave& wave = waves_.emplace_back();
  wave.name = name;
  std::string path = name;
  if (!files.Exists(path)) {
    // The name is tried as given first, then under the program folder joined with a backslash.
    path = program_folder + "\\" + name;
    if (!files.Exists(path)) return;
  }
  wave.found = true;
  std::optional<std::string> file = files.Read(path);
  TWavLoader sound = file ? TWavLoader(*file) : TWavLoader::Unreadable();
  if (!sound.HasError()) wave.tone = PadWaveTone(sound.Converted());
}

const SongWaves::Wave* SongWaves::Find(std::string_view name) const {
  for (const Wave& wave : waves_) {
    if (wave.name == name) return &wave;
  }
  return nullptr;
}

}  // namespace pelka::sound
