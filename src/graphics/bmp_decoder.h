#pragma once
// Our reader of Windows and OS/2 bitmap files: 1, 4 and 8 bits with a palette, RLE4 and RLE8,
// 16 bits (5-5-5 or any bit fields), 24 and 32 bits, bottom-up and top-down, with the core,
// information and later headers. Every read is checked against the data; a damaged or truncated
// file throws ImageError and is never read out of bounds.
#include <cstdint>
#include <string>
#include <string_view>

#include "graphics/surface.h"
#include "platform/error.h"

namespace pelka::platform {
class FileSystem;
}

namespace pelka::graphics {

class ImageError : public platform::Error {
 public:
  using Error::Error;
};

// The picture held by a bitmap file's bytes. An alpha channel is ignored.
Surface DecodeBmp(std::string_view data);

// LoadImage: replaces `surface` by the picture of the file at an inside path. A missing or
// unreadable file throws the file system's error; a damaged one ImageError naming the file.
void LoadImage(Surface& surface, const platform::FileSystem& files, const std::string& path);

}  // namespace pelka::graphics
