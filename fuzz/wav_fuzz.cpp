// The wave file reader: any bytes give a sound, a short one or none, never a read outside them and
// never more samples than the limit.
#include <cstdint>
#include <cstdlib>

#include "fuzz_support.h"
#include "sound/wav_loader.h"

using namespace pelka;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const sound::TWavLoader wave(fuzz::Bytes(data, size));
  if (wave.SampleCount() > sound::TWavLoader::kMaxSamples) std::abort();
  if (wave.HasError() && wave.SampleCount() != 0) std::abort();
  return 0;
}
