// Compiled music files (.lmt): any bytes are read into voice programs or refused, and the programs
// then play through the sequencer and synthesizer for a while, since their byte code is the file's
// too. No program may crash or hang the render: the commands run stay within the voices'
// allowance, and the wave files read, when the song is loaded, within a song's limit, whatever
// the file.
#include <cstdint>
#include <cstdlib>
#include <map>
#include <optional>
#include <string>

#include "fuzz_support.h"
#include "sound/music_file.h"
#include "sound/sequencer.h"
#include "sound/song_waves.h"
#include "sound/sound_files.h"
#include "sound/synthesizer.h"

using namespace pelka;

namespace {

constexpr int kSamples = 8820;  // a fifth of a second

// The wave files a song may load, held in memory: a frame at 1 Hz and at 4 Hz, which play 44100
// and 11025 samples, so that reading them again and again is slow.
class WaveFiles : public sound::SoundFiles {
 public:
  WaveFiles() {
    files_["t.wav"] = Wave(1);
    files_["s.wav"] = Wave(4);
  }
  bool Exists(const std::string& path) override { return files_.count(path) != 0; }
  std::optional<std::string> Read(const std::string& path) override {
    auto found = files_.find(path);
    if (found == files_.end()) return std::nullopt;
    ++reads;
    return found->second;
  }
  std::string RealPath(const std::string&) override { return {}; }
  std::optional<int64_t> ModifiedTime(const std::string& path) override {
    return Exists(path) ? std::optional<int64_t>(0) : std::nullopt;
  }

  int reads = 0;

 private:
  // One 8-bit frame at `rate` Hz.
  static std::string Wave(char rate) {
    std::string file("RIFF\0\0\0\0WAVEfmt \x10\0\0\0\x01\0\x01\0", 24);
    file.append({rate, 0, 0, 0, rate, 0, 0, 0, 1, 0, 8, 0});
    file.append("data\x01\0\0\0\xC0", 9);
    return file;
  }

  std::map<std::string, std::string> files_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  sound::MusicFile music = sound::ParseMusic(fuzz::Bytes(data, size));
  if (!music.replaces) return 0;
  WaveFiles files;
  sound::TSynthesizer synth;
  synth.SetSongWaves(sound::SongWaves::Read(music.programs, files, ""));
  sound::TSequencer sequencer;
  for (int v = 0; v < sound::TSequencer::kVoiceCount; ++v)
    sequencer.SetProgram(v, std::move(music.programs[v]));
  sequencer.StartVoices();
  for (int i = 0; i < kSamples; ++i)
    sequencer.RunSample(synth, i % 2 == 1);
  sequencer.EndRender();
  constexpr uint64_t kMostCommands = uint64_t{sound::TSequencer::kVoiceCount} *
                                     (sound::TSequencer::kCommandBurst +
                                      uint64_t{sound::TSequencer::kCommandsPerSample} * kSamples);
  if (sequencer.CommandsRun() > kMostCommands) std::abort();
  if (files.reads > sound::TSynthesizer::kMaxWaveLoadsPerSong) std::abort();
  return 0;
}
