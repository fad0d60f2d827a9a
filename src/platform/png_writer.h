#pragma once
#include <string>

#include "platform/pixels.h"

namespace pelka::platform {

// Writes the pixels as an 8-bit RGB PNG file at `path` (a POSIX path, UTF-8). False, with `error`
// set, when the file cannot be written.
bool WritePng(const std::string& path, const PixelView& image, std::string& error);

}  // namespace pelka::platform
