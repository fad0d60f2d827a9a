#pragma once
// Builders of music byte code for the sequencer's tests, named after the commands and written
// through the command table.
#include <cstddef>
#include <cstdint>
#include <string>

#include "sound/music_commands.h"

namespace pelka::sound::testing {

inline void Note(MusicProgram& p, int note, int length) {
  AppendCommand(p, static_cast<uint8_t>(note), {length});
}
inline void Rest(MusicProgram& p, int length) {
  AppendCommand(p, kCmdRest, {length});
}
inline void Tempo(MusicProgram& p, int tempo) {
  AppendCommand(p, kCmdTempo, {tempo});
}
inline void Jump(MusicProgram& p, int32_t offset) {
  AppendCommand(p, kCmdJump, {offset});
}
// A jump from the end of `p` back to offset `to`.
inline void JumpTo(MusicProgram& p, size_t to) {
  Jump(p, static_cast<int32_t>(to) - static_cast<int32_t>(p.size()));
}
inline void LoadWave(MusicProgram& p, const std::string& name, int tone) {
  AppendCommand(p, kCmdLoadWaveTone, {tone}, name);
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
