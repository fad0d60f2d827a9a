#pragma once
// The sound as a game reaches it: the music component with its synthesizer, the sound switch, and
// what the last background-music request started. Music comes as compiled music (".lmt"), played
// here, or as MIDI files (".mid"), handed by their full path to the MIDI player program through the
// MIDI link.
// Faults of the media never stop a game: a file that cannot be read is skipped, and without an
// output device the game plays silent after one console line.
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_set>
#include <utility>

#include "platform/audio.h"
#include "platform/console.h"
#include "platform/midi_link.h"
#include "platform/midi_protocol.h"
#include "sound/lumetra.h"
#include "sound/sound_files.h"

namespace pelka::sound {

enum class BgmKind { kNone, kMusic, kMidi };

class SoundSystem {
 public:
  // The main window's music component: its timer period, ring and effect delay.
  static constexpr int32_t kInterval = 50;
  static constexpr int32_t kBufferSize = 20000;
  static constexpr int32_t kDelay = 1000;
  // The longest command the MIDI player's shared block holds; a longer one is not sent.
  static constexpr size_t kMaxMidiCommand = platform::midi::kMaxCommand;

  SoundSystem(platform::AudioDevice& device, SoundFiles& files, platform::MidiLink& midi,
              platform::Console& console);

  TLumetra& lumetra() { return lumetra_; }
  // The MIDI player program that the link starts (a POSIX path).
  void set_midi_program(std::string program) { midi_program_ = std::move(program); }

  // The sound switch. Switching it off stops the background music; effects already playing run
  // to their end, and none starts while it is off.
  bool sound_enabled() const { return sound_enabled_; }
  void SetSoundEnabled(bool enabled);
  BgmKind bgm_kind() const { return bgm_kind_; }
  bool bgm_loop() const { return bgm_loop_; }

  // BGM's play: a file that exists is started by its extension, compared without regard to case;
  // `loop`, when given, is remembered for MIDI music.
  void PlayBgm(const std::string& file, std::optional<bool> loop);
  // Stops the kind of music started last.
  void StopBgm();
  // Ends the MIDI player, when the main window closes.
  void ShutdownSound();

  // A sound effect read from a wave file that exists: its handle, or 0.
  EffectHandle LoadEffect(const std::string& file);
  // Plays a loaded effect, unless the handle is 0 or the sound is switched off.
  void PlayEffect(EffectHandle handle);
  void FreeAllEffects() { lumetra_.FreeAllEffects(); }
  // Opens or closes the output device.
  void SetEnable(bool enable);

  // What the player around it drives: a render of the ring up to the play position, the timer's
  // clock, the timer switch, the tone file, and the start-up at the end of the boot, which opens
  // the output once and leaves it closed.
  void Render() { lumetra_.Renderer().Render(); }
  void OnClock(int64_t now_ms) { lumetra_.OnClock(now_ms); }
  void StartTimer() { lumetra_.SetTimerEnabled(true); }
  bool LoadToneFile(const std::string& path) { return lumetra_.LoadToneFile(path); }
  void StartUp();

 private:
  void SendMidiCommand(const std::string& command);
  // One console line when the output device has just failed to open.
  void ReportDeviceError();

  SoundFiles& files_;
  platform::MidiLink& midi_;
  platform::Console& console_;
  TLumetra lumetra_;
  bool sound_enabled_ = true;
  BgmKind bgm_kind_ = BgmKind::kNone;
  bool bgm_loop_ = false;
  bool device_error_reported_ = false;
  // The song texts given to PlayBgm in place of their music files, told once each.
  std::unordered_set<std::string> song_texts_told_;
  std::string midi_program_;
};

}  // namespace pelka::sound
