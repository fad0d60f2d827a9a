#pragma once
// Writes a compiled song as the player's music file (".lmt"): a version word, the voice count 10,
// then each voice's program length and bytes, all little-endian.
#include <cstdint>
#include <string>

#include "tools/mml/song_compiler.h"

namespace pelka::tools::mml {

// The format version we write; the player reads versions up to 1200.
constexpr int32_t kLmtVersion = 1000;

std::string WriteLmt(const Song& song);

}  // namespace pelka::tools::mml
