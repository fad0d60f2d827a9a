#include "tools/midi/song_cursor.h"

#include <algorithm>

namespace pelka::tools::midi {

double SongCursor::RoundSeconds() const {
  return std::max(song_.length_seconds, kMinLoopSeconds);
}

std::optional<double> SongCursor::NextDue() const {
  if (next_ < song_.events.size()) return round_start_ + song_.events[next_].seconds;
  if (!loop_ || song_.events.empty()) return std::nullopt;
  // The next round starts when this one's time is up, not when its last event played.
  return round_start_ + RoundSeconds();
}

std::vector<const MidiEvent*> SongCursor::TakeDue(double now) {
  std::vector<const MidiEvent*> due;
  for (std::optional<double> at = NextDue(); at && *at <= now; at = NextDue()) {
    if (next_ == song_.events.size()) {
      round_start_ += RoundSeconds();
      next_ = 0;
      continue;
    }
    due.push_back(&song_.events[next_++]);
  }
  return due;
}

}  // namespace pelka::tools::midi
