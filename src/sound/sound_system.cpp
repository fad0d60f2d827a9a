#include "sound/sound_system.h"

#include <string_view>

#include "platform/paths.h"

namespace pelka::sound {
namespace {

// The extension after the last dot, in lower case ASCII; a dot is never a trail byte of a
// double-byte character, and a dot before the last folder separator is no extension.
std::string LowerExtension(const std::string& file) {
  const size_t dot = file.rfind('.');
  const size_t separator = file.find_last_of("\\/");
  if (dot == std::string::npos || (separator != std::string::npos && dot < separator)) return {};
  return platform::ToLowerAscii(std::string_view(file).substr(dot));
}

}  // namespace

SoundSystem::SoundSystem(platform::AudioDevice& device, SoundFiles& files, platform::MidiLink& midi,
                         platform::Console& console)
    : files_(files), midi_(midi), console_(console), lumetra_(device, files) {
  lumetra_.Interval = kInterval;
  lumetra_.Renderer().SetBufferSize(kBufferSize);
  lumetra_.Renderer().SetDelay(kDelay);
}

void SoundSystem::SetSoundEnabled(bool enabled) {
  sound_enabled_ = enabled;
  if (!enabled) StopBgm();
}

void SoundSystem::PlayBgm(const std::string& file, std::optional<bool> loop) {
  if (!sound_enabled_) return;
  if (loop) bgm_loop_ = *loop;
  if (!files_.Exists(file)) return;
  const std::string extension = LowerExtension(file);
  if (extension == ".lmt") {
    lumetra_.LoadMusic(file);
    lumetra_.StartMusic();
    ReportDeviceError();
    bgm_kind_ = BgmKind::kMusic;
  } else if (extension == ".mml") {
    // An author's slip the player can name: once a file, however often the game asks.
    if (song_texts_told_.insert(file).second) {
      console_.Write("Music: " + file +
                     " is a song's text; the player plays the music file pelka-mml compiles "
                     "from it (.lmt): nothing is played");
    }
  } else if (extension == ".mid") {
    bgm_kind_ = BgmKind::kMidi;
    if (!midi_.Alive(3)) {
      midi_.Start(midi_program_);
      midi_.Alive(10);
    }
    // The MIDI player runs in a folder of its own: it gets the file's full path.
    SendMidiCommand(files_.RealPath(file));
  }
}

void SoundSystem::StopBgm() {
  if (bgm_kind_ == BgmKind::kMusic) lumetra_.StopAllVoices();
  if (bgm_kind_ == BgmKind::kMidi) SendMidiCommand(platform::midi::kCommandStop);
  bgm_kind_ = BgmKind::kNone;
}

void SoundSystem::ShutdownSound() {
  SendMidiCommand(platform::midi::kCommandExit);
}

EffectHandle SoundSystem::LoadEffect(const std::string& file) {
  if (!files_.Exists(file)) return 0;
  return lumetra_.LoadEffect(file);
}

void SoundSystem::PlayEffect(EffectHandle handle) {
  if (handle == 0 || !sound_enabled_) return;
  lumetra_.PlayEffectFile(handle);
  ReportDeviceError();
}

void SoundSystem::SetEnable(bool enable) {
  lumetra_.SetEnable(enable);
  ReportDeviceError();
}

void SoundSystem::StartUp() {
  lumetra_.StartMusic();
  ReportDeviceError();
  lumetra_.SetEnable(false);
}

void SoundSystem::SendMidiCommand(const std::string& command) {
  if (command.size() > kMaxMidiCommand) {
    console_.Write("MIDI: the file's path is " + std::to_string(command.size()) +
                   " bytes long, more than the " + std::to_string(kMaxMidiCommand) +
                   " the MIDI player takes; the music is not played");
    return;
  }
  midi_.Send(command, bgm_loop_);
}

void SoundSystem::ReportDeviceError() {
  const bool failed = lumetra_.Renderer().ErrorFlag();
  if (failed && !device_error_reported_) {
    console_.Write("No sound: the output device did not open (" +
                   lumetra_.Renderer().LastErrorText() + "); the game plays silent");
  }
  device_error_reported_ = failed;
}

}  // namespace pelka::sound
