#pragma once
// One track chunk of a MIDI file read into events at absolute ticks: the channel messages, tempo
// changes and the track's end. Tracks are merged and timed by the file reader.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "tools/midi/midi_error.h"

namespace pelka::tools::midi {

struct TickEvent {
  enum Kind : uint8_t { kChannel, kTempo, kEnd };
  uint64_t tick = 0;
  uint32_t tempo = 0;  // microseconds per quarter note, for kTempo
  Kind kind = kChannel;
  uint8_t status = 0;
  uint8_t data1 = 0;
  uint8_t data2 = 0;
};

// Appends the events of the track chunk's data to `events`, ending with a kEnd event. MidiError
// when the data is damaged or `events` would grow beyond `max_events`.
void ReadTrack(std::span<const uint8_t> data, std::vector<TickEvent>& events, size_t max_events);

}  // namespace pelka::tools::midi
