#pragma once
// The player's sound: the sound system on the back end's audio device and MIDI link, reading the
// game's and the system's files only, and the hooks through which the frame loop, the console and
// the pages drive it.
#include <string>

#include "app/sound_hooks.h"
#include "platform/audio.h"
#include "platform/console.h"
#include "platform/file_system.h"
#include "platform/midi_link.h"
#include "sound/sound_files.h"
#include "sound/sound_system.h"

namespace pelka::app {

class GameSound : public SoundHooks {
 public:
  GameSound(platform::AudioDevice& device, platform::MidiLink& midi,
            const platform::FileSystem& files, platform::Console& console)
      : files_(files), system_(device, files_, midi, console) {}

  sound::SoundSystem& system() { return system_; }

  // The environment's preparation: the folder in which a song's wave tones are looked for last,
  // the tone file and the MIDI player program of the system folder.
  void Prepare(const std::string& program_dir);
  // The main loop's clock, for the music timer.
  void OnClock(double now_ms) { system_.OnClock(static_cast<int64_t>(now_ms)); }

  void FeedMusic() override { system_.Render(); }
  void StopSound() override { system_.StopBgm(); }
  void StartSequencerTimer() override { system_.StartTimer(); }

 private:
  sound::FileSystemSoundFiles files_;
  sound::SoundSystem system_;
};

}  // namespace pelka::app
