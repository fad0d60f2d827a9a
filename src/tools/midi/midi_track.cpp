#include "tools/midi/midi_track.h"

#include <string>

namespace pelka::tools::midi {

namespace {

// Reads a track's bytes, never past its end.
class TrackReader {
 public:
  explicit TrackReader(std::span<const uint8_t> data) : data_(data) {}

  bool AtEnd() const { return at_ >= data_.size(); }
  bool Byte(uint8_t& value) {
    if (AtEnd()) return false;
    value = data_[at_++];
    return true;
  }
  // A variable-length quantity: at most four bytes, seven bits each, so below 2^28.
  bool Quantity(uint32_t& value) {
    value = 0;
    for (int i = 0; i < 4; ++i) {
      uint8_t byte;
      if (!Byte(byte)) return false;
      value = (value << 7) | (byte & 0x7F);
      if ((byte & 0x80) == 0) return true;
    }
    return false;
  }
  bool Skip(uint32_t count) {
    if (count > data_.size() - at_) return false;
    at_ += count;
    return true;
  }
  const uint8_t* Here() const { return data_.data() + at_; }

 private:
  std::span<const uint8_t> data_;
  size_t at_ = 0;
};

// How many data bytes a channel message of this kind carries.
int DataBytes(uint8_t status) {
  const uint8_t kind = status & 0xF0;
  return kind == 0xC0 || kind == 0xD0 ? 1 : 2;
}

constexpr uint8_t kMetaTempo = 0x51;
constexpr uint8_t kMetaEndOfTrack = 0x2F;

[[noreturn]] void CutShort() {
  throw MidiError("a track is cut short");
}

}  // namespace

void ReadTrack(std::span<const uint8_t> data, std::vector<TickEvent>& events, size_t max_events) {
  TrackReader reader(data);
  uint64_t tick = 0;
  uint8_t running = 0;  // the last channel status; 0 before the first one
  auto add = [&](const TickEvent& event) {
    if (events.size() >= max_events)
      throw MidiError("more than " + std::to_string(max_events) + " events");
    events.push_back(event);
  };
  while (!reader.AtEnd()) {
    uint32_t delta;
    uint8_t first;
    if (!reader.Quantity(delta) || !reader.Byte(first)) CutShort();
    tick += delta;
    if (first == 0xFF) {
      uint8_t type;
      uint32_t length;
      if (!reader.Byte(type) || !reader.Quantity(length)) CutShort();
      const uint8_t* payload = reader.Here();
      if (!reader.Skip(length)) CutShort();
      if (type == kMetaEndOfTrack) break;
      if (type == kMetaTempo && length == 3) {
        const uint32_t tempo = (payload[0] << 16) | (payload[1] << 8) | payload[2];
        // A tempo of zero would put the rest of the song at one instant; it is ignored.
        if (tempo != 0) add({tick, tempo, TickEvent::kTempo});
      }
      continue;
    }
    if (first == 0xF0 || first == 0xF7) {
      uint32_t length;
      if (!reader.Quantity(length) || !reader.Skip(length)) CutShort();
      continue;
    }
    if (first > 0xF0) throw MidiError("a track holds the status byte " + std::to_string(first));
    uint8_t status = first;
    uint8_t data_bytes[2] = {0, 0};
    int have = 0;
    if (first < 0x80) {
      // Running status: the byte is the first data byte of a message like the last one.
      if (running == 0) throw MidiError("a track starts with data before any status");
      status = running;
      data_bytes[have++] = first;
    }
    while (have < DataBytes(status)) {
      if (!reader.Byte(data_bytes[have])) CutShort();
      if (data_bytes[have] >= 0x80) throw MidiError("a message is missing data bytes");
      ++have;
    }
    running = status;
    add({tick, 0, TickEvent::kChannel, status, data_bytes[0], data_bytes[1]});
  }
  add({tick, 0, TickEvent::kEnd});
}

}  // namespace pelka::tools::midi
