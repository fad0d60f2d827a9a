// The bitmap reader: any bytes give a picture or ImageError, never a read outside them.
#include <cstdint>
#include <cstdlib>

#include "fuzz_support.h"
#include "graphics/bmp_decoder.h"

using namespace pelka;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  try {
    const graphics::Surface picture = graphics::DecodeBmp(fuzz::Bytes(data, size));
    if (picture.SurfaceWidth() < 0 || picture.SurfaceHeight() < 0) std::abort();
  } catch (const platform::Error&) {
  }
  return 0;
}
