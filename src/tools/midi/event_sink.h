#pragma once
// Where the playback engine sends a song's events: the synthesizer, or a recorder in tests.
#include "tools/midi/midi_file.h"

namespace pelka::tools::midi {

class EventSink {
 public:
  virtual ~EventSink() = default;
  virtual void Send(const MidiEvent& event) = 0;
  // Releases every sounding note, as when the music stops.
  virtual void NotesOff() = 0;
  // Back to the power-on state (programs, controllers), before another song starts.
  virtual void Reset() = 0;
};

}  // namespace pelka::tools::midi
