/*
 * Turns the bytes of a standard MIDI file into a timed song. ParseMidi checks the header, reads
 * the time division and walks the chunks, passing each track chunk to ReadTrack, which appends
 * tick-stamped events to one shared list. TimeEvents then sorts that list and turns ticks into
 * seconds. ReadMidiFile checks the size on disk before reading, and puts the path in front of any
 * message. Every failure is a MidiError.
 */
#include "tools/midi/midi_file.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "tools/midi/midi_track.h"

namespace pelka::tools::midi {

namespace {

uint32_t Big32(const uint8_t* p) {
  return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
}
uint16_t Big16(const uint8_t* p) {
  return static_cast<uint16_t>((p[0] << 8) | p[1]);
}

constexpr uint32_t kDefaultTempo = 500'000;  // 120 quarter notes a minute

// How ticks become seconds: per quarter note (scaled by the tempo) or per SMPTE frame.
struct Division {
  bool smpte = false;
  double ticks_per_quarter = 0;
  double seconds_per_tick = 0;  // SMPTE only; the tempo does not apply

  // For example, the default tempo of 500000 microseconds with 480 ticks per quarter gives 0.5 /
  // 480, about 0.00104 seconds a tick.
  double SecondsPerTick(uint32_t tempo) const {
    return smpte ? seconds_per_tick : tempo / 1e6 / ticks_per_quarter;
  }
};

Division ReadDivision(uint16_t word) {
  Division division;
  if ((word & 0x8000) == 0) {
    if (word == 0) throw MidiError("the time division is zero");
    division.ticks_per_quarter = word;
    return division;
  }
  // With the top bit set, the high byte is a negative frame count and the low byte is ticks per
  // frame. For example, 0xE728 gives -(-25) = 25 frames and 40 ticks.
  const int frames = -static_cast<int8_t>(word >> 8);
  const int ticks = word & 0xFF;
  if ((frames != 24 && frames != 25 && frames != 29 && frames != 30) || ticks == 0)
    throw MidiError("the SMPTE time division is not one of 24, 25, 29.97 or 30 frames");
  division.smpte = true;
  // The count 29 stands for 29.97 frames a second.
  const double rate = frames == 29 ? 30000.0 / 1001.0 : frames;
  division.seconds_per_tick = 1.0 / (rate * ticks);
  return division;
}

// Merges the tracks' events (already in file order, so sorting by tick keeps tracks in order at
// one instant) and times them with the tempo changes of every track.
MidiSong TimeEvents(std::vector<TickEvent>& ticks, const Division& division,
                    const MidiLimits& limits) {
  MidiSong song;
  std::stable_sort(ticks.begin(), ticks.end(),
                   [](const TickEvent& a, const TickEvent& b) { return a.tick < b.tick; });
  double seconds = 0;
  uint64_t last_tick = 0;
  double per_tick = division.SecondsPerTick(kDefaultTempo);
  for (const TickEvent& event : ticks) {
    // Each gap is timed at the tempo in force before this event. A tempo change therefore only
    // affects the gaps after it.
    seconds += static_cast<double>(event.tick - last_tick) * per_tick;
    last_tick = event.tick;
    // Checked at every event, kEnd included, so a long silent stretch before a track's end also
    // counts toward the limit.
    if (seconds > limits.max_seconds) {
      throw MidiError("the music is longer than " +
                      std::to_string(static_cast<int>(limits.max_seconds)) + " seconds");
    }
    switch (event.kind) {
      case TickEvent::kTempo:
        per_tick = division.SecondsPerTick(event.tempo);
        break;
      case TickEvent::kChannel:
        song.events.push_back({seconds, event.status, event.data1, event.data2});
        break;
      case TickEvent::kEnd:
        break;
    }
    // Set after every event of any kind, so the length runs to the latest event, which is the last
    // kEnd.
    song.length_seconds = seconds;
  }
  return song;
}

}  // namespace

MidiSong ParseMidi(std::span<const uint8_t> bytes, const MidiLimits& limits) {
  if (bytes.size() > limits.max_file_bytes)
    throw MidiError("the file is larger than " + std::to_string(limits.max_file_bytes) + " bytes");
  if (bytes.size() < 14 || !std::equal(bytes.begin(), bytes.begin() + 4, "MThd"))
    throw MidiError("not a MIDI file");
  const uint32_t header_length = Big32(&bytes[4]);
  // The bytes are at least 14 here, so the subtraction cannot wrap. Six bytes hold the format, the
  // track count and the division.
  if (header_length < 6 || header_length > bytes.size() - 8)
    throw MidiError("the MIDI header is damaged");
  const uint16_t format = Big16(&bytes[8]);
  uint16_t tracks = Big16(&bytes[10]);
  // The division is read before the format and track count are checked, so a bad division is the
  // error reported first.
  const Division division = ReadDivision(Big16(&bytes[12]));
  if (format > 2) throw MidiError("the MIDI format " + std::to_string(format) + " is unknown");
  if (tracks == 0) throw MidiError("the file has no tracks");
  // Format 2 holds independent songs; the first one plays.
  if (format == 2) tracks = 1;

  std::vector<TickEvent> ticks;
  size_t at = 8 + header_length;
  // Only MTrk chunks advance `read`. The loop stops once enough tracks are read, and anything
  // after them is ignored.
  for (uint16_t read = 0; read < tracks;) {
    // `at` never passes the end, because each chunk's length is checked to fit, so this
    // subtraction cannot wrap.
    if (bytes.size() - at < 8) {
      throw MidiError("the file is cut short after " + std::to_string(read) + " of " +
                      std::to_string(tracks) + " tracks");
    }
    const uint32_t length = Big32(&bytes[at + 4]);
    if (length > bytes.size() - at - 8) throw MidiError("a chunk runs past the end of the file");
    const std::span<const uint8_t> data = bytes.subspan(at + 8, length);
    // Chunks of other kinds are skipped, as the format asks of readers.
    if (std::equal(bytes.begin() + at, bytes.begin() + at + 4, "MTrk")) {
      ReadTrack(data, ticks, limits.max_events);
      ++read;
    }
    // Widened so that a length near 2^32 cannot wrap the sum in 32 bits.
    at += 8 + size_t{length};
  }
  return TimeEvents(ticks, division, limits);
}

MidiSong ReadMidiFile(const std::string& path, const MidiLimits& limits) {
  std::error_code failed;
  // The error_code overloads keep filesystem errors from throwing; a missing path reads as "not a
  // file".
  if (!std::filesystem::is_regular_file(path, failed)) throw MidiError(path + ": not a file");
  const uintmax_t size = std::filesystem::file_size(path, failed);
  // The size is refused before the buffer is allocated.
  if (failed || size > limits.max_file_bytes) {
    throw MidiError(path + ": " +
                    (failed ? failed.message()
                            : "larger than " + std::to_string(limits.max_file_bytes) + " bytes"));
  }
  std::ifstream in(path, std::ios::binary);
  std::vector<uint8_t> bytes(static_cast<size_t>(size));
  if (!in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size)))
    throw MidiError(path + ": cannot be read");
  try {
    return ParseMidi(bytes, limits);
  } catch (const MidiError& error) {
    // Rethrown with the path in front, as in "x.mid: not a MIDI file".
    throw MidiError(path + ": " + error.message());
  }
}

}  // namespace pelka::tools::midi
