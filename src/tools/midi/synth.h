#pragma once
// The FluidSynth synthesizer with one SoundFont: it plays events through an audio driver of its
// own, or renders them into memory. Without a SoundFont or an audio output it stays silent; the
// MidiError of the load or the start says why.
#include <cstdint>
#include <string>

#include "tools/midi/event_sink.h"
#include "tools/midi/midi_error.h"

// FluidSynth's types, kept out of the users' sight.
typedef struct _fluid_hashtable_t fluid_settings_t;
typedef struct _fluid_synth_t fluid_synth_t;
typedef struct _fluid_audio_driver_t fluid_audio_driver_t;

namespace pelka::tools::midi {

class Synth : public EventSink {
 public:
  // The synthesizer at `sample_rate` frames a second.
  explicit Synth(int sample_rate);
  ~Synth() override;
  Synth(const Synth&) = delete;
  Synth& operator=(const Synth&) = delete;

  void LoadSoundFont(const std::string& path);
  // Opens the first audio output that works: FluidSynth's default, then others by name.
  void StartAudio();

  // Writes `frames` stereo frames of 16-bit samples, left then right.
  void Render(int16_t* stereo, int frames);

  void Send(const MidiEvent& event) override;
  void NotesOff() override;
  void Reset() override;

 private:
  fluid_settings_t* settings_ = nullptr;
  fluid_synth_t* synth_ = nullptr;
  fluid_audio_driver_t* driver_ = nullptr;
  bool loaded_ = false;
};

// Sends FluidSynth's error messages to standard error with the program's name, and drops its
// warnings and chatter.
void QuietFluidSynthLog();

}  // namespace pelka::tools::midi
