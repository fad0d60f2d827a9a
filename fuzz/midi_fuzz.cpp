// The MIDI file reader of pelka-midi: any bytes give a song of channel events in time order within
// the limits, or a MidiError with a message, never a read outside them.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>

#include "tools/midi/midi_file.h"

using namespace pelka::tools::midi;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Limits small enough that a hostile file is stopped by them within the engine's time.
  MidiLimits limits;
  limits.max_events = 100'000;
  MidiSong song;
  try {
    song = ParseMidi(std::span<const uint8_t>(data, size), limits);
  } catch (const MidiError& error) {
    if (error.message().empty()) std::abort();
    return 0;
  }
  if (song.events.size() > limits.max_events) std::abort();
  double previous = 0;
  for (const MidiEvent& event : song.events) {
    if (!(event.seconds >= previous) || event.seconds > limits.max_seconds) std::abort();
    if (event.kind() < 0x80 || event.kind() == 0xF0) std::abort();
    previous = event.seconds;
  }
  if (!std::isfinite(song.length_seconds) || song.length_seconds < previous) std::abort();
  return 0;
}
