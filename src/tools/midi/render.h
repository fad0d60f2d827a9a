#pragma once
// Offline rendering: the song played on the synthesizer as fast as it computes, each event at its
// exact sample, so the same file and SoundFont always give the same samples.
#include "platform/wav_recording.h"
#include "tools/midi/midi_file.h"
#include "tools/midi/synth.h"

namespace pelka::tools::midi {

// What sounds on after the song's end, so the last notes' release and reverb are heard.
inline constexpr double kRenderTailSeconds = 1.0;

void RenderSong(const MidiSong& song, Synth& synth, int sample_rate, platform::WavRecording& out);

}  // namespace pelka::tools::midi
