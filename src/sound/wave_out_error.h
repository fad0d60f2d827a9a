#pragma once
// The names of the sound output's error codes, as the player reports them in `LastErrorText`:
// the wave-out names of the original platform, which authors know from its documentation.
#include <cstdint>
#include <string>

namespace pelka::sound {

constexpr uint32_t kWaveOutNoError = 0;
constexpr uint32_t kWaveOutBadDeviceId = 2;
constexpr uint32_t kWaveOutAllocated = 4;
constexpr uint32_t kWaveOutInvalidHandle = 5;
constexpr uint32_t kWaveOutNoDriver = 6;
constexpr uint32_t kWaveOutNoMemory = 7;
constexpr uint32_t kWaveOutNotSupported = 8;
constexpr uint32_t kWaveOutBadFormat = 32;
constexpr uint32_t kWaveOutUnprepared = 34;
constexpr uint32_t kWaveOutSync = 35;

// "MMSYSERR_NODRIVER" for 6; "MMSYSTEM" and the code in decimal for a code without a name.
std::string WaveOutErrorText(uint32_t code);

}  // namespace pelka::sound
