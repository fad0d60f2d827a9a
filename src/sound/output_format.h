#pragma once
// The one output format of the sound: 8-bit unsigned mono samples at 44100 per second.
#include <cstdint>

namespace pelka::sound {

constexpr int32_t kSampleRate = 44100;
constexpr uint8_t kSilence = 128;

}  // namespace pelka::sound
