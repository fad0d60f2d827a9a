/*
 * Decodes a BMP file held in memory into a Surface. ReadHeader checks the file header and the
 * core, OS/2 or Windows information header, and settles the size, row order, compression, channel
 * masks and palette. DecodeRle or DecodeUncompressed then fills in the pixels. Every byte is read
 * through Bytes, each failed check throws ImageError through Fail, and LoadImage throws that error
 * again with the file path in front.
 */
#include "graphics/bmp_decoder.h"

#include <algorithm>
#include <vector>

#include "platform/file_system.h"

namespace pelka::graphics {
namespace {

constexpr uint32_t kRgb = 0;
constexpr uint32_t kRle8 = 1;
constexpr uint32_t kRle4 = 2;
constexpr uint32_t kBitFields = 3;
constexpr uint32_t kAlphaBitFields = 6;

[[noreturn]] void Fail(const char* what) {
  throw ImageError(std::string("bad bitmap: ") + what);
}

// Little-endian reads that refuse to pass the end of the data.
class Bytes {
 public:
  explicit Bytes(std::string_view data) : data_(data) {}
  size_t size() const { return data_.size(); }
  uint8_t U8(uint64_t at) const {
    // Every wider read is built from U8, so no read passes the end of the data, whatever the
    // offset.
    if (at >= data_.size()) Fail("the file is truncated");
    return static_cast<uint8_t>(data_[at]);
  }
  uint32_t U16(uint64_t at) const { return U8(at) | (uint32_t{U8(at + 1)} << 8); }
  uint32_t U32(uint64_t at) const { return U16(at) | (U16(at + 2) << 16); }
  int32_t S32(uint64_t at) const { return static_cast<int32_t>(U32(at)); }
  // True when [at, at + count) lies inside the data.
  bool Holds(uint64_t at, uint64_t count) const {
    // Checking at first and then comparing count with the remaining size avoids the overflow that
    // at + count could hit.
    return at <= data_.size() && count <= data_.size() - at;
  }
  const uint8_t* At(uint64_t at) const {
    return reinterpret_cast<const uint8_t*>(data_.data()) + at;
  }

 private:
  std::string_view data_;
};

// One colour channel of a bit-field pixel, scaled to 8 bits.
struct Channel {
  uint32_t mask = 0;
  int shift = 0;
  int bits = 0;

  explicit Channel(uint32_t m) : mask(m) {
    if (mask == 0) return;
    // shift finds the lowest set bit of the mask, and bits counts the set bits that run on above
    // it: 0x03E0 gives shift 5 and bits 5.
    while (((mask >> shift) & 1) == 0)
      ++shift;
    while (shift + bits < 32 && ((mask >> (shift + bits)) & 1) != 0)
      ++bits;
  }
  uint32_t Read(uint32_t pixel) const {
    if (bits == 0) return 0;
    uint32_t value = (pixel & mask) >> shift;
    // Wider channels keep their top 8 bits: 10-bit 1023 gives 255.
    if (bits >= 8) return (value >> (bits - 8)) & 0xFF;
    // Narrow channels repeat their bits downward: 5-bit 31 gives 255, 5-bit 7 gives 57.
    uint32_t scaled = value << (8 - bits);
    for (int filled = bits; filled < 8; filled += bits)
      scaled |= scaled >> bits;
    return scaled & 0xFF;
  }
};

struct Header {
  int64_t width = 0;
  int64_t height = 0;  // positive; `top_down` tells the row order
  bool top_down = false;
  uint32_t bits = 0;
  uint32_t compression = kRgb;
  uint32_t masks[3] = {0, 0, 0};
  std::vector<platform::Colour> palette;
  uint64_t pixel_offset = 0;
};

Header ReadHeader(const Bytes& bytes) {
  if (bytes.size() < 14 + 12) Fail("the file is truncated");
  if (bytes.U8(0) != 'B' || bytes.U8(1) != 'M') Fail("not a bitmap file");
  Header h;
  h.pixel_offset = bytes.U32(10);
  uint32_t header_size = bytes.U32(14);
  // A 12-byte header stores the width, height and bit count in 16 bits, at other offsets.
  bool core = header_size == 12;
  if (!core && (header_size < 16 || !bytes.Holds(14, header_size))) Fail("unknown header");
  // OS/2 2.x headers are the ones shorter than 40 bytes or exactly 64; their compression 3 is
  // Huffman coding, not bit fields.
  bool os2 = core || header_size < 40 || header_size == 64;
  uint32_t palette_used = 0;
  if (core) {
    h.width = bytes.U16(18);
    h.height = bytes.U16(20);
    h.bits = bytes.U16(24);
  } else {
    h.width = bytes.S32(18);
    int64_t height = bytes.S32(22);
    // A negative height marks rows stored top down; the height kept is its magnitude.
    h.top_down = height < 0;
    h.height = height < 0 ? -height : height;
    h.bits = bytes.U16(28);
    // Compression and the colours-used count are read only when the header is long enough to hold
    // them; shorter headers stay uncompressed and get a full palette.
    if (header_size >= 20) h.compression = bytes.U32(30);
    if (header_size >= 36) palette_used = bytes.U32(46);
  }
  // A width or height of zero or less fails, as does any size above the surface limits, and both
  // checks come before any pixel memory is claimed.
  if (h.width <= 0 || h.height <= 0) Fail("the picture has no pixels");
  if (h.width > Surface::kMaxSide || h.height > Surface::kMaxSide ||
      h.width * h.height > Surface::kMaxPixels) {
    Fail("the picture is too large");
  }
  if (os2 && h.compression != kRgb && h.compression != kRle8 && h.compression != kRle4) {
    Fail("unsupported compression");
  }
  uint64_t palette_at = 14 + uint64_t{header_size};
  switch (h.compression) {
    case kRgb:
      if (h.bits != 1 && h.bits != 4 && h.bits != 8 && h.bits != 16 && h.bits != 24 &&
          h.bits != 32) {
        Fail("unsupported bits per pixel");
      }
      // Uncompressed 16-bit and 32-bit pictures use fixed 5-5-5 and 8-8-8 masks and share the
      // bit-field decoding.
      if (h.bits == 16) h.masks[0] = 0x7C00, h.masks[1] = 0x03E0, h.masks[2] = 0x001F;
      if (h.bits == 32) h.masks[0] = 0xFF0000, h.masks[1] = 0xFF00, h.masks[2] = 0xFF;
      break;
    case kRle8:
      if (h.bits != 8) Fail("RLE8 needs 8 bits per pixel");
      break;
    case kRle4:
      if (h.bits != 4) Fail("RLE4 needs 4 bits per pixel");
      break;
    case kBitFields:
    case kAlphaBitFields: {
      if (h.bits != 16 && h.bits != 32) Fail("bit fields need 16 or 32 bits per pixel");
      // Information headers of 40 bytes keep the masks after the header, later ones inside it.
      uint64_t masks_at = 14 + 40;
      if (header_size == 40) palette_at += h.compression == kAlphaBitFields ? 16 : 12;
      for (int i = 0; i < 3; ++i)
        h.masks[i] = bytes.U32(masks_at + 4 * i);
      break;
    }
    default:
      Fail("unsupported compression");
  }
  if (h.bits <= 8) {
    // A colours-used count of 0 means a full palette of 2^bits entries, and larger counts are cut
    // to that size: 8 bits gives 256.
    uint64_t count = palette_used != 0 ? palette_used : (1u << h.bits);
    count = std::min<uint64_t>(count, 1u << h.bits);
    // Core headers keep 3-byte palette entries and the others keep 4-byte entries, each stored as
    // blue, green, red.
    uint64_t entry = core ? 3 : 4;
    if (!bytes.Holds(palette_at, count * entry)) Fail("the palette is truncated");
    for (uint64_t i = 0; i < count; ++i) {
      uint64_t at = palette_at + i * entry;
      h.palette.push_back(platform::MakeColour(bytes.U8(at + 2), bytes.U8(at + 1), bytes.U8(at)));
    }
  }
  return h;
}

// Surface row of the n-th row stored in the file.
int32_t SurfaceRow(const Header& h, int64_t file_row) {
  // Files store rows bottom up unless top_down is set: with height 100, file row 0 goes to surface
  // row 99.
  return static_cast<int32_t>(h.top_down ? file_row : h.height - 1 - file_row);
}

platform::Colour PaletteColour(const Header& h, uint32_t index) {
  return index < h.palette.size() ? h.palette[index] : 0;
}

Surface DecodeUncompressed(const Bytes& bytes, const Header& h) {
  // Rows are padded to a multiple of 4 bytes: 3 pixels at 24 bits take 9 bytes within a 12-byte
  // stride.
  uint64_t row_bytes = (static_cast<uint64_t>(h.width) * h.bits + 7) / 8;
  uint64_t stride = (static_cast<uint64_t>(h.width) * h.bits + 31) / 32 * 4;
  // Checked before the picture is made, so a short file never claims a large picture's memory.
  if (!bytes.Holds(h.pixel_offset, stride * (h.height - 1) + row_bytes)) {
    Fail("the pixel data is truncated");
  }
  Surface out(static_cast<int32_t>(h.width), static_cast<int32_t>(h.height));
  Channel red(h.masks[0]), green(h.masks[1]), blue(h.masks[2]);
  for (int64_t r = 0; r < h.height; ++r) {
    const uint8_t* in = bytes.At(h.pixel_offset + stride * r);
    platform::Colour* dest = out.row(SurfaceRow(h, r));
    for (int64_t x = 0; x < h.width; ++x) {
      switch (h.bits) {
        case 1:
          // 1-bit pixels start at the highest bit of each byte, and 4-bit pixels start at the high
          // nibble.
          dest[x] = PaletteColour(h, (in[x >> 3] >> (7 - (x & 7))) & 1);
          break;
        case 4:
          dest[x] = PaletteColour(h, (in[x >> 1] >> ((x & 1) ? 0 : 4)) & 0xF);
          break;
        case 8:
          dest[x] = PaletteColour(h, in[x]);
          break;
        case 24:
          dest[x] = platform::MakeColour(in[3 * x + 2], in[3 * x + 1], in[3 * x]);
          break;
        default: {
          // 16-bit and 32-bit pixels are little-endian words split by the channel masks; red goes
          // to the lowest byte of the colour, green to the next, and blue above it.
          uint32_t p = h.bits == 16
                           ? in[2 * x] | (uint32_t{in[2 * x + 1]} << 8)
                           : in[4 * x] | (uint32_t{in[4 * x + 1]} << 8) |
                                 (uint32_t{in[4 * x + 2]} << 16) | (uint32_t{in[4 * x + 3]} << 24);
          dest[x] = red.Read(p) | (green.Read(p) << 8) | (blue.Read(p) << 16);
        }
      }
    }
  }
  return out;
}

// Run-length coded pictures: pixels that no run reaches keep palette entry 0.
Surface DecodeRle(const Bytes& bytes, const Header& h) {
  // Palette indexes are kept in file-row order, filled in by the runs and turned into colours at
  // the end.
  std::vector<uint8_t> index(static_cast<size_t>(h.width * h.height), 0);
  bool four = h.compression == kRle4;
  int64_t x = 0;
  int64_t y = 0;  // file row
  uint64_t at = h.pixel_offset;
  auto put = [&](uint32_t value) {
    // Pixels past the end of the row or below the last row are dropped, but x still advances.
    if (x < h.width && y < h.height) index[static_cast<size_t>(y * h.width + x)] = value;
    ++x;
  };
  bool ended = false;
  while (!ended && y < h.height) {
    if (!bytes.Holds(at, 2)) Fail("the compressed data is truncated");
    uint32_t count = bytes.U8(at);
    uint32_t value = bytes.U8(at + 1);
    at += 2;
    // An encoded run repeats its value count times; in RLE4 the value's two nibbles alternate,
    // high first, so count 5 with 0x12 gives 1, 2, 1, 2, 1.
    if (count > 0) {
      for (uint32_t i = 0; i < count; ++i) {
        put(four ? ((i & 1) ? value & 0xF : value >> 4) : value);
      }
      continue;
    }
    // A zero count is an escape: 0 ends the line, 1 ends the picture, 2 moves by a delta, and any
    // other value gives that many literal pixels.
    switch (value) {
      case 0:
        x = 0;
        ++y;
        break;
      case 1:
        ended = true;
        break;
      case 2:
        if (!bytes.Holds(at, 2)) Fail("the compressed data is truncated");
        x += bytes.U8(at);
        // A delta moves right and down through file rows; landing past the last row ends the loop.
        y += bytes.U8(at + 1);
        at += 2;
        break;
      default: {
        // RLE4 packs two literal pixels into each byte, so a value of 5 reads 3 bytes.
        uint64_t length = four ? (value + 1) / 2 : value;
        if (!bytes.Holds(at, length)) Fail("the compressed data is truncated");
        for (uint32_t i = 0; i < value; ++i) {
          uint32_t byte = bytes.U8(at + (four ? i / 2 : i));
          put(four ? ((i & 1) ? byte & 0xF : byte >> 4) : byte);
        }
        // Literal runs are padded to an even byte count, so 3 bytes advance at by 4.
        at += length + (length & 1);
      }
    }
  }
  Surface out(static_cast<int32_t>(h.width), static_cast<int32_t>(h.height));
  for (int64_t r = 0; r < h.height; ++r) {
    platform::Colour* dest = out.row(SurfaceRow(h, r));
    for (int64_t c = 0; c < h.width; ++c) {
      dest[c] = PaletteColour(h, index[static_cast<size_t>(r * h.width + c)]);
    }
  }
  return out;
}

}  // namespace

Surface DecodeBmp(std::string_view data) {
  Bytes bytes(data);
  Header h = ReadHeader(bytes);
  if (h.compression == kRle8 || h.compression == kRle4) return DecodeRle(bytes, h);
  return DecodeUncompressed(bytes, h);
}

void LoadImage(Surface& surface, const platform::FileSystem& files, const std::string& path) {
  std::string data = files.ReadFile(path);
  try {
    surface = DecodeBmp(data);
  } catch (const ImageError& error) {
    throw ImageError(path + ": " + error.message());
  }
}

}  // namespace pelka::graphics
