#pragma once
// Where a playing song is: which event comes next and when, counted in seconds from the song's
// start, round after round when it loops. A round lasts the song's length, and at least
// kMinLoopSeconds, so a song of no length does not spin. Time is handed in, so the playback
// thread reads the clock and tests do not need to.
#include <cstddef>
#include <optional>
#include <vector>

#include "tools/midi/midi_file.h"

namespace pelka::tools::midi {

// The shortest time a loop takes.
inline constexpr double kMinLoopSeconds = 0.1;

class SongCursor {
 public:
  SongCursor(const MidiSong& song, bool loop) : song_(song), loop_(loop) {}

  // When the next event is due; none once a song that does not loop has played.
  std::optional<double> NextDue() const;
  // The events due up to `now`, in order, going on into later rounds of a loop.
  std::vector<const MidiEvent*> TakeDue(double now);

 private:
  double RoundSeconds() const;

  const MidiSong& song_;
  bool loop_;
  size_t next_ = 0;
  double round_start_ = 0;
};

}  // namespace pelka::tools::midi
