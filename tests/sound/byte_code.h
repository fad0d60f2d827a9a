#pragma once
// Builders of music byte code for the sequencer's tests, named after the commands.
#include <cstddef>
#include <cstdint>

#include "sound/sequencer.h"

namespace pelka::sound::testing {

inline void Note(MusicProgram& p, int note, int length) {
  p.insert(p.end(), {static_cast<uint8_t>(note), static_cast<uint8_t>(length & 0xFF),
                     static_cast<uint8_t>(length >> 8)});
}
inline void Rest(MusicProgram& p, int length) {
  Note(p, kCmdRest, length);
}
inline void Tempo(MusicProgram& p, int tempo) {
  Note(p, kCmdTempo, tempo);
}
inline void Jump(MusicProgram& p, int32_t offset) {
  uint32_t bits = static_cast<uint32_t>(offset);
  p.insert(p.end(), {kCmdJump, static_cast<uint8_t>(bits), static_cast<uint8_t>(bits >> 8),
                     static_cast<uint8_t>(bits >> 16), static_cast<uint8_t>(bits >> 24)});
}
// A jump from the end of `p` back to offset `to`.
inline void JumpTo(MusicProgram& p, size_t to) {
  Jump(p, static_cast<int32_t>(to) - static_cast<int32_t>(p.size()));
}

// At tempo 65535 a sample holds 546 ticks: `body` and a rest of `rest_length`, for ever. With the
// shortest rest a pass starts in every sample.
inline MusicProgram LoopAtTopSpeed(const MusicProgram& body, int rest_length = 1) {
  MusicProgram p;
  Tempo(p, 65535);
  size_t loop = p.size();
  p.insert(p.end(), body.begin(), body.end());
  Rest(p, rest_length);
  JumpTo(p, loop);
  return p;
}

}  // namespace pelka::sound::testing
