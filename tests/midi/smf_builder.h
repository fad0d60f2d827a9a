#pragma once
// Small standard MIDI files written byte by byte for the tests: a header, tracks of delta-timed
// messages, and the pieces (quantities, tempo, end of track) they are made of.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace pelka::tools::midi::testing {

using Bytes = std::vector<uint8_t>;

inline Bytes Quantity(uint32_t value) {
  Bytes out{static_cast<uint8_t>(value & 0x7F)};
  while (value >>= 7)
    out.insert(out.begin(), static_cast<uint8_t>(0x80 | (value & 0x7F)));
  return out;
}

inline Bytes Join(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& part : parts)
    out.insert(out.end(), part.begin(), part.end());
  return out;
}

// A delta time followed by the event's bytes.
inline Bytes At(uint32_t delta, Bytes event) {
  return Join({Quantity(delta), event});
}

inline Bytes Tempo(uint32_t micros_per_quarter) {
  return {0xFF,
          0x51,
          0x03,
          static_cast<uint8_t>(micros_per_quarter >> 16),
          static_cast<uint8_t>(micros_per_quarter >> 8),
          static_cast<uint8_t>(micros_per_quarter)};
}

inline const Bytes kEndOfTrack = {0xFF, 0x2F, 0x00};

inline Bytes Chunk(const std::string& type, const Bytes& data) {
  // Byte by byte: GCC 12 at -O3 mistakes inserting a short list for a write out of bounds.
  Bytes out;
  out.reserve(type.size() + 4 + data.size());
  for (char c : type)
    out.push_back(static_cast<uint8_t>(c));
  const auto size = static_cast<uint32_t>(data.size());
  for (int shift = 24; shift >= 0; shift -= 8)
    out.push_back(static_cast<uint8_t>(size >> shift));
  for (uint8_t byte : data)
    out.push_back(byte);
  return out;
}

// A track chunk of the events, ending with the end-of-track event at delta 0.
inline Bytes Track(std::initializer_list<Bytes> events) {
  Bytes data = Join(events);
  const Bytes end = At(0, kEndOfTrack);
  data.insert(data.end(), end.begin(), end.end());
  return Chunk("MTrk", data);
}

inline Bytes Header(uint16_t format, uint16_t tracks, uint16_t division) {
  return Chunk("MThd", {static_cast<uint8_t>(format >> 8), static_cast<uint8_t>(format),
                        static_cast<uint8_t>(tracks >> 8), static_cast<uint8_t>(tracks),
                        static_cast<uint8_t>(division >> 8), static_cast<uint8_t>(division)});
}

inline Bytes File(uint16_t format, uint16_t division, std::initializer_list<Bytes> tracks) {
  Bytes out = Header(format, static_cast<uint16_t>(tracks.size()), division);
  for (const Bytes& track : tracks)
    out.insert(out.end(), track.begin(), track.end());
  return out;
}

}  // namespace pelka::tools::midi::testing
