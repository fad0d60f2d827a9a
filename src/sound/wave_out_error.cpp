#include "sound/wave_out_error.h"

namespace pelka::sound {

// Maps a sound-output error code to its wave-out constant name for messages; each of the ten named
// codes returns its fixed text.
std::string WaveOutErrorText(uint32_t code) {
  switch (code) {
    case kWaveOutNoError:
      return "MMSYSERR_NOERROR";
    case kWaveOutBadDeviceId:
      return "MMSYSERR_BADDEVICEID";
    case kWaveOutAllocated:
      return "MMSYSERR_ALLOCATED";
    case kWaveOutInvalidHandle:
      return "MMSYSERR_INVALHANDLE";
    case kWaveOutNoDriver:
      return "MMSYSERR_NODRIVER";
    case kWaveOutNoMemory:
      return "MMSYSERR_NOMEM";
    case kWaveOutNotSupported:
      return "MMSYSERR_NOTSUPPORTED";
    case kWaveOutBadFormat:
      return "WAVERR_BADFORMAT";
    case kWaveOutUnprepared:
      return "WAVERR_UNPREPARED";
    case kWaveOutSync:
      return "WAVERR_SYNC";
    default:
      // A code without a name, such as 11, gives "MMSYSTEM11", so every code yields some text.
      return "MMSYSTEM" + std::to_string(code);
  }
}

}  // namespace pelka::sound
