#pragma once
// Plays a compiled song on the player's own music component (TLumetra over a fake device), one
// render at a time, and notes when each voice's program moves on, so tests can time the music.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "sound/lumetra.h"
#include "sound/music_file.h"
#include "sound/sound_fixtures.h"
#include "tools/mml/song_compiler.h"

namespace pelka::tools::mml::testing {

class SongPlayer {
 public:
  // `files` are the other files the song may read, by name.
  explicit SongPlayer(const Song& song, std::map<std::string, std::string> files = {}) {
    files_.files = std::move(files);
    files_.files["song.lmt"] = sound::WriteMusic(song.programs);
    EXPECT_EQ(lumetra_.LoadMusic("song.lmt"), sound::kStatusOk);
    lumetra_.StartMusic();
    for (int v = 0; v < kVoiceCount; ++v)
      last_code_[v] = Voice(v).Code;
  }

  const sound::TSequencer::VoiceState& Voice(int v) {
    return lumetra_.Renderer().Sequencer().Voice(v);
  }

  // Renders `count` samples in one go; the first sample played is number 1.
  void Render(int count) {
    int32_t length = lumetra_.Renderer().BufferLength();
    device_.play = (device_.play + static_cast<size_t>(count)) % static_cast<size_t>(length);
    lumetra_.Tick();
    // The first render after opening renders a single sample.
    played_ += played_ == 0 ? 1 : count;
    for (int v = 0; v < kVoiceCount; ++v) {
      int64_t code = Voice(v).Code;
      if (code != last_code_[v]) moves[v].push_back(played_);
      if (code < last_code_[v]) jumps[v].push_back(played_);
      last_code_[v] = code;
    }
  }
  // Renders sample by sample until `samples` have played.
  void PlayUntil(int64_t samples, int step = 1) {
    while (played_ < samples)
      Render(step);
  }
  int64_t Played() const { return played_; }
  // Files read so far, the song itself included.
  int FileReads() const { return files_.reads; }
  const sound::TSequencer& Sequencer() { return lumetra_.Renderer().Sequencer(); }
  const sound::TSynthesizer& Synthesizer() { return lumetra_.Renderer().Synthesizer(); }

  // The samples at which each voice's program moved on, and at which it jumped back.
  std::vector<int64_t> moves[kVoiceCount];
  std::vector<int64_t> jumps[kVoiceCount];

 private:
  sound::testing::FakeAudioDevice device_;
  sound::testing::MemoryFiles files_;
  sound::TLumetra lumetra_{device_, files_};
  int64_t played_ = 0;
  int64_t last_code_[kVoiceCount] = {};
};

}  // namespace pelka::tools::mml::testing
