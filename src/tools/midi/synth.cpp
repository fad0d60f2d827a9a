/*
 * Wraps one FluidSynth synthesizer made from its own settings. LoadSoundFont must succeed before
 * Send, NotesOff or Reset do anything, and StartAudio opens a driver that pulls sound from the
 * synthesizer, while Render writes samples into memory instead. If the synthesizer could not be
 * made, LoadSoundFont and StartAudio throw and Render writes silence.
 */
#include "tools/midi/synth.h"

#include <fluidsynth.h>

#include <algorithm>
#include <atomic>
#include <cstdio>

namespace pelka::tools::midi {

namespace {

// While audio outputs are tried one by one, the failures of the ones that do not work are no news.
std::atomic<bool> probing{false};

// Only panics and errors reach this; they are dropped while StartAudio is trying drivers.
void LogToStderr(int level, const char* message, void*) {
  if (probing) return;
  std::fprintf(stderr, "pelka-midi: FluidSynth: %s\n", message);
}

// Tried after FluidSynth's default output, in this order.
constexpr const char* kAudioDrivers[] = {"pulseaudio", "pipewire", "alsa", "sdl2", "oss"};

// FluidSynth's default of 0.2 is faint beside the player's own sounds; 0.4 still leaves headroom
// for a full orchestra.
constexpr double kGain = 0.4;

constexpr char kMsgNotStarted[] = "FluidSynth did not start";

}  // namespace

void QuietFluidSynthLog() {
  fluid_set_log_function(FLUID_PANIC, LogToStderr, nullptr);
  fluid_set_log_function(FLUID_ERR, LogToStderr, nullptr);
  // A null function makes FluidSynth drop messages of that level.
  fluid_set_log_function(FLUID_WARN, nullptr, nullptr);
  fluid_set_log_function(FLUID_INFO, nullptr, nullptr);
  fluid_set_log_function(FLUID_DBG, nullptr, nullptr);
}

Synth::Synth(int sample_rate) {
  settings_ = new_fluid_settings();
  // Without settings, synth_ stays null, which the other methods check.
  if (settings_ == nullptr) return;
  fluid_settings_setnum(settings_, "synth.sample-rate", sample_rate);
  fluid_settings_setnum(settings_, "synth.gain", kGain);
  synth_ = new_fluid_synth(settings_);
}

Synth::~Synth() {
  // The driver calls into the synthesizer, so it goes first.
  if (driver_ != nullptr) delete_fluid_audio_driver(driver_);
  if (synth_ != nullptr) delete_fluid_synth(synth_);
  // The settings go last because the synthesizer was made from them.
  if (settings_ != nullptr) delete_fluid_settings(settings_);
}

void Synth::LoadSoundFont(const std::string& path) {
  if (synth_ == nullptr) throw MidiError(kMsgNotStarted);
  // The 1 has FluidSynth reassign the presets of all channels to the new font.
  if (fluid_synth_sfload(synth_, path.c_str(), 1) == FLUID_FAILED)
    throw MidiError("the SoundFont " + path + " cannot be loaded");
  loaded_ = true;
}

void Synth::StartAudio() {
  if (synth_ == nullptr) throw MidiError(kMsgNotStarted);
  probing = true;
  // The first try uses whatever audio.driver the settings hold by default.
  driver_ = new_fluid_audio_driver(settings_, synth_);
  char* default_name = nullptr;
  // The default's name is read so the loop below does not try the same driver a second time.
  fluid_settings_getstr_default(settings_, "audio.driver", &default_name);
  const std::string tried = default_name != nullptr ? default_name : "";
  for (const char* name : kAudioDrivers) {
    if (driver_ != nullptr) break;
    if (name == tried) continue;
    fluid_settings_setstr(settings_, "audio.driver", name);
    driver_ = new_fluid_audio_driver(settings_, synth_);
  }
  // Logging is back on before the throw, so later errors are shown again.
  probing = false;
  if (driver_ == nullptr) throw MidiError("no audio output works");
}

void Synth::Render(int16_t* stereo, int frames) {
  if (synth_ == nullptr) {
    std::fill(stereo, stereo + 2 * frames, int16_t{0});
    return;
  }
  // Left samples go to the even indices and right ones to the odd indices of the same buffer,
  // interleaving the frames.
  fluid_synth_write_s16(synth_, frames, stereo, 0, 2, stereo, 1, 2);
}

void Synth::Send(const MidiEvent& event) {
  if (!loaded_) return;
  const int channel = event.channel();
  switch (event.kind()) {
    case 0x80:
      fluid_synth_noteoff(synth_, channel, event.data1);
      break;
    case 0x90:
      fluid_synth_noteon(synth_, channel, event.data1, event.data2);
      break;
    case 0xA0:
      fluid_synth_key_pressure(synth_, channel, event.data1, event.data2);
      break;
    case 0xB0:
      fluid_synth_cc(synth_, channel, event.data1, event.data2);
      break;
    case 0xC0:
      fluid_synth_program_change(synth_, channel, event.data1);
      break;
    case 0xD0:
      fluid_synth_channel_pressure(synth_, channel, event.data1);
      break;
    case 0xE0:
      // Pitch bend joins two 7-bit bytes, low first: data1 0 and data2 64 give 64 << 7 = 8192, the
      // centre.
      fluid_synth_pitch_bend(synth_, channel, event.data1 | (event.data2 << 7));
      break;
    // Any other kind is ignored.
    default:
      break;
  }
}

void Synth::NotesOff() {
  if (!loaded_) return;
  // All sixteen MIDI channels get a notes-off, so sounding notes go into their release.
  for (int channel = 0; channel < 16; ++channel)
    fluid_synth_all_notes_off(synth_, channel);
}

void Synth::Reset() {
  if (loaded_) fluid_synth_system_reset(synth_);
}

}  // namespace pelka::tools::midi
