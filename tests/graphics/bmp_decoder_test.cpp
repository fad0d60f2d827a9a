/*
 * Tests DecodeBmp and LoadImage. Each fixture bitmap variant is decoded and compared pixel by
 * pixel with a PPM of the same picture. The uncompressed variants are also rebuilt top-down by
 * reversing their rows and negating the height, and must decode to the same picture. Damaged and
 * randomly mutated files must either decode or throw ImageError. LoadImage must find a file by a
 * path differing in letter case and report damaged and missing files.
 */
#include "graphics/bmp_decoder.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "platform/file_system.h"

namespace pelka::graphics {
namespace {

std::string FixturePath(const std::string& name) {
  // Fixtures are found from PELKA_SOURCE_DIR, so the test does not depend on the working folder.
  return std::string(PELKA_SOURCE_DIR) + "/tests/graphics/bmp/" + name;
}

std::string ReadFixture(const std::string& name) {
  std::ifstream in(FixturePath(name), std::ios::binary);
  std::stringstream data;
  data << in.rdbuf();
  return data.str();
}

// A binary PPM (P6, maxval 255) as written by ImageMagick, into our colour format.
Surface ReadPpm(const std::string& name) {
  std::string data = ReadFixture(name);
  std::istringstream in(data);
  std::string magic;
  int width = 0, height = 0, maxval = 0;
  in >> magic >> width >> height >> maxval;
  // Skips the single whitespace byte after maxval, since the binary pixel data starts right after
  // it.
  in.get();
  EXPECT_EQ(magic, "P6");
  EXPECT_EQ(maxval, 255);
  Surface out(width, height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      unsigned char rgb[3];
      // Three bytes, red, green, blue, per pixel, rows from the top.
      in.read(reinterpret_cast<char*>(rgb), 3);
      out.SetPixel(x, y, platform::MakeColour(rgb[0], rgb[1], rgb[2]));
    }
  }
  return out;
}

void ExpectSamePicture(const Surface& actual, const Surface& expected) {
  // ASSERT ends only this helper, so the first mismatch is reported and the rest of the picture is
  // not compared.
  ASSERT_EQ(actual.SurfaceWidth(), expected.SurfaceWidth());
  ASSERT_EQ(actual.SurfaceHeight(), expected.SurfaceHeight());
  for (int y = 0; y < expected.SurfaceHeight(); ++y) {
    for (int x = 0; x < expected.SurfaceWidth(); ++x) {
      ASSERT_EQ(actual.RawPixel(x, y), expected.RawPixel(x, y)) << "at " << x << "," << y;
    }
  }
}

// Every variant, written by ImageMagick (or by the fixture script where it writes none) and read
// back by ImageMagick as the reference.
const char* const kVariants[] = {
    "bits1",      "bits4",  "bits8",  "rle8",       "rle4",   "bits16_555", "bits16_565",
    "bits16_rgb", "bits24", "bits32", "bits32_rgb", "os2_24", "os2_4",
};

// The uncompressed variants with an information header, which may be stored top-down.
const char* const kTopDownVariants[] = {
    "bits1",      "bits4",  "bits8",  "bits16_555", "bits16_565",
    "bits16_rgb", "bits24", "bits32", "bits32_rgb",
};

class BmpVariant : public testing::TestWithParam<const char*> {};
class BmpTopDown : public testing::TestWithParam<const char*> {};

TEST_P(BmpVariant, MatchesImageMagick) {
  std::string name = GetParam();
  ExpectSamePicture(DecodeBmp(ReadFixture(name + ".bmp")), ReadPpm(name + ".ppm"));
}

// The same file stored top-down (negative height, rows from the top) is the same picture.
TEST_P(BmpTopDown, MatchesBottomUp) {
  std::string name = GetParam();
  std::string data = ReadFixture(name + ".bmp");
  Surface bottom_up = DecodeBmp(data);
  int32_t width = bottom_up.SurfaceWidth();
  int32_t height = bottom_up.SurfaceHeight();
  // Offsets follow the BMP format: bits per pixel at 28, pixel data offset at 10, height at 22;
  // rows are padded to 4 bytes, so width 5 at 24 bits gives (120 + 31) / 32 * 4 = 16 bytes.
  int bits = static_cast<uint8_t>(data[28]);
  size_t stride = (static_cast<size_t>(width) * bits + 31) / 32 * 4;
  size_t offset = static_cast<uint8_t>(data[10]) | (static_cast<uint8_t>(data[11]) << 8);
  std::string flipped = data;
  for (int32_t r = 0; r < height; ++r) {
    // Row r of the copy takes row height - 1 - r of the original, reversing the row order.
    flipped.replace(offset + r * stride, stride, data, offset + (height - 1 - r) * stride, stride);
  }
  int32_t negative = -height;
  for (int i = 0; i < 4; ++i)
    flipped[22 + i] = static_cast<char>((negative >> (8 * i)) & 0xFF);
  ExpectSamePicture(DecodeBmp(flipped), bottom_up);
}

INSTANTIATE_TEST_SUITE_P(Files, BmpVariant, testing::ValuesIn(kVariants));
INSTANTIATE_TEST_SUITE_P(Files, BmpTopDown, testing::ValuesIn(kTopDownVariants));

// Writes value little-endian at byte at; data is taken by value, so the fixture string is left
// unchanged.
std::string WithU32(std::string data, size_t at, uint32_t value) {
  for (int i = 0; i < 4; ++i)
    data[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
  return data;
}

std::string WithU16(std::string data, size_t at, uint32_t value) {
  data[at] = static_cast<char>(value & 0xFF);
  data[at + 1] = static_cast<char>((value >> 8) & 0xFF);
  return data;
}

struct DamagedCase {
  const char* name;
  std::string data;
};

// Each case breaks one thing in a valid fixture, using the header offsets of the format: 18 width,
// 22 height, 14 header size, 28 bits per pixel, 30 compression. "header cut short" keeps 30 bytes,
// the 14-byte file header and 16 bytes of the information header. "palette cut short" keeps 100
// bytes past the 54 of both headers.
std::vector<DamagedCase> DamagedFiles() {
  std::string bits24 = ReadFixture("bits24.bmp");
  std::string bits8 = ReadFixture("bits8.bmp");
  std::string rle8 = ReadFixture("rle8.bmp");
  std::string rle4 = ReadFixture("rle4.bmp");
  std::string os2 = ReadFixture("os2_4.bmp");
  return {
      {"empty", ""},
      {"not a bitmap", "GIF89a" + bits24.substr(6)},
      {"file header only", bits24.substr(0, 14)},
      {"header cut short", bits24.substr(0, 30)},
      {"pixels cut short", bits24.substr(0, bits24.size() - 5)},
      {"pixel offset past the end", WithU32(bits24, 10, 0x7FFFFFF0)},
      {"zero width", WithU32(bits24, 18, 0)},
      {"negative width", WithU32(bits24, 18, 0xFFFFFFF0)},
      {"zero height", WithU32(bits24, 22, 0)},
      {"most negative height", WithU32(bits24, 22, 0x80000000)},
      {"huge picture", WithU32(WithU32(bits24, 18, 100000), 22, 100000)},
      {"too many pixels", WithU32(WithU32(bits24, 18, 10000), 22, 10000)},
      {"a large picture in a short file", WithU32(WithU32(bits24, 18, 4000), 22, 4000)},
      {"header size too large", WithU32(bits24, 14, 0x10000)},
      {"header size 13", WithU32(bits24, 14, 13)},
      {"7 bits per pixel", WithU16(bits24, 28, 7)},
      {"0 bits per pixel", WithU16(bits24, 28, 0)},
      {"unknown compression", WithU32(bits24, 30, 9)},
      {"RLE8 on 24 bits", WithU32(bits24, 30, 1)},
      {"RLE4 on 8 bits", WithU32(bits8, 30, 2)},
      {"bit fields on 8 bits", WithU32(bits8, 30, 3)},
      {"palette cut short", bits8.substr(0, 54 + 100)},
      {"RLE8 without end", rle8.substr(0, rle8.size() - 40)},
      {"RLE4 cut inside an absolute run", rle4.substr(0, 14 + 40 + 64 + 16)},
      {"core header cut short", os2.substr(0, 20)},
  };
}

TEST(BmpDecoder, DamagedFilesAreReported) {
  for (const DamagedCase& c : DamagedFiles()) {
    SCOPED_TRACE(c.name);
    EXPECT_THROW(DecodeBmp(c.data), ImageError);
  }
}

// A palette index beyond the palette reads as black; run-length pictures leave the pixels no run
// reaches at palette entry 0.
TEST(BmpDecoder, OutOfPaletteIndexIsBlack) {
  std::string data = ReadFixture("bits8.bmp");
  // The test relies on the fixture's colours-used count at byte 46 being below 255, so index 255
  // lies beyond it.
  uint32_t used = static_cast<uint8_t>(data[46]);
  ASSERT_LT(used, 255u);
  size_t offset = static_cast<uint8_t>(data[10]) | (static_cast<uint8_t>(data[11]) << 8);
  // Bottom-up rows put the first pixel byte at the bottom-left, which is y = height - 1 in the
  // decoded surface.
  data[offset] = static_cast<char>(255);  // bottom-left pixel
  Surface picture = DecodeBmp(data);
  EXPECT_EQ(picture.RawPixel(0, picture.SurfaceHeight() - 1), 0u);
}

// Mutated files (flipped bytes, cut ends, changed header fields) never make the reader step out
// of its data: each decodes or throws ImageError. The sanitizers watch every read.
TEST(BmpDecoder, MutatedFilesNeverReadOutOfBounds) {
  // A fixed seed makes every run try the same mutations.
  std::mt19937 random(20261211);
  int decoded = 0;
  int refused = 0;
  for (const char* name : kVariants) {
    std::string original = ReadFixture(std::string(name) + ".bmp");
    for (int round = 0; round < 400; ++round) {
      std::string data = original;
      int edits = 1 + static_cast<int>(random() % 4);
      for (int e = 0; e < edits; ++e) {
        switch (random() % 4) {
          case 0:
            data[random() % data.size()] = static_cast<char>(random());
            break;
          case 1:  // header fields are where damage matters most
            data[random() % std::min<size_t>(data.size(), 70)] = static_cast<char>(random());
            break;
          case 2:
            data.resize(random() % (data.size() + 1));
            break;
          default:
            data.insert(random() % (data.size() + 1), 1 + random() % 8,
                        static_cast<char>(random()));
        }
        // An empty string ends the edits, since the next edit would take random() % 0.
        if (data.empty()) break;
      }
      try {
        Surface picture = DecodeBmp(data);
        // A picture that does decode must have a positive width.
        EXPECT_GT(picture.SurfaceWidth(), 0);
        ++decoded;
      } catch (const ImageError&) {
        ++refused;
      }
    }
  }
  // Both counts above zero show the mutations reached both the decoding and the refusing paths.
  EXPECT_GT(decoded, 0);
  EXPECT_GT(refused, 0);
}

TEST(LoadImage, ReadsThroughTheFileSystem) {
  // mkdtemp replaces the XXXXXX to make a fresh folder for this run.
  char folder[] = "/tmp/pelka_bmp_XXXXXX";
  ASSERT_NE(mkdtemp(folder), nullptr);
  std::string good = std::string(folder) + "/Chara.bmp";
  std::string bad = std::string(folder) + "/bad.bmp";
  { std::ofstream(good, std::ios::binary) << ReadFixture("bits24.bmp"); }
  { std::ofstream(bad, std::ios::binary) << ReadFixture("bits24.bmp").substr(0, 40); }
  platform::FileSystem files;
  Surface surface(3, 3);
  // Inside paths ignore letter case, as games name their files.
  LoadImage(surface, files, platform::FileSystem::ToInsidePath(std::string(folder) + "/CHARA.BMP"));
  ExpectSamePicture(surface, ReadPpm("bits24.ppm"));
  try {
    // bad.bmp holds only the first 40 bytes of a valid file.
    LoadImage(surface, files, platform::FileSystem::ToInsidePath(bad));
    ADD_FAILURE() << "a damaged file loaded";
  } catch (const ImageError& error) {
    // The error message must name the file that failed.
    EXPECT_NE(error.message().find("bad.bmp"), std::string::npos) << error.message();
  }
  // A missing file raises platform::FileError, not ImageError.
  EXPECT_THROW(LoadImage(surface, files,
                         platform::FileSystem::ToInsidePath(std::string(folder) + "/none.bmp")),
               platform::FileError);
  std::remove(good.c_str());
  // The files are removed first, since rmdir only removes an empty folder.
  std::remove(bad.c_str());
  rmdir(folder);
}

}  // namespace
}  // namespace pelka::graphics
