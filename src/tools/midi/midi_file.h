#pragma once
// The standard MIDI file reader: formats 0 and 1 (format 2 plays its first track), ticks per
// quarter note or SMPTE time division, running status, tempo changes. The file becomes one list
// of channel events in time order, each with its time in seconds; everything else (sysex, other
// meta events) is skipped. A file that is damaged, cut short or too large throws MidiError: files
// come from games, so every byte is checked.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "tools/midi/midi_error.h"

namespace pelka::tools::midi {

// A channel message (note on/off, poly pressure, control and program change, channel pressure,
// pitch bend) at its time. `data2` is 0 for the messages with one data byte.
struct MidiEvent {
  double seconds = 0;
  uint8_t status = 0;  // kind in the high nibble, channel 0..15 in the low one
  uint8_t data1 = 0;
  uint8_t data2 = 0;

  uint8_t kind() const { return status & 0xF0; }
  uint8_t channel() const { return status & 0x0F; }
  bool operator==(const MidiEvent&) const = default;
};

struct MidiSong {
  std::vector<MidiEvent> events;
  // Up to the last track's end, which may be later than the last event: a loop waits for it.
  double length_seconds = 0;
};

// What a file may hold, so a hostile file cannot take all memory or play for days.
struct MidiLimits {
  size_t max_file_bytes = 16u << 20;
  size_t max_events = 2'000'000;
  double max_seconds = 2 * 60 * 60;
};

// The song the bytes of a MIDI file hold; MidiError with a one-line message when they are not
// one or break a limit.
MidiSong ParseMidi(std::span<const uint8_t> bytes, const MidiLimits& limits = {});

// Reads the file at `path`, refusing it before reading when it is larger than the limit; the
// message of its MidiError begins with the path.
MidiSong ReadMidiFile(const std::string& path, const MidiLimits& limits = {});

}  // namespace pelka::tools::midi
