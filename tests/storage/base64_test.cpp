// Base64 as scripts use it: standard encoding, checked against RFC 4648's examples and coreutils,
// and the reader's lenient decoding, which turns every group of four characters into three bytes.
#include "storage/base64.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "resource/scratch_folder.h"

namespace pelka::storage {
namespace {

using namespace std::string_literals;

// The s suffix keeps zero bytes inside the literals, which a plain char literal would end at.
TEST(Base64Test, EncodesRfc4648Examples) {
  struct Case {
    std::string bytes;
    const char* text;
  } cases[] = {
      {"", ""},
      {"f", "Zg=="},
      {"fo", "Zm8="},
      {"foo", "Zm9v"},
      {"foob", "Zm9vYg=="},
      {"fooba", "Zm9vYmE="},
      {"foobar", "Zm9vYmFy"},
      {"\x01\x00\x00\x00"s, "AQAAAA=="},
      {"\xFF\xFF\xFF\xFF"s, "/////w=="},
      {"\xFB\xEF\xBE"s, "++++"},
      {"\x00\x00\x00"s, "AAAA"},
  };
  // Encode pads its output with '=' to a multiple of four characters. One byte gives two
  // characters and "==", two bytes give three characters and "=", and three bytes give four
  // characters.
  for (const Case& c : cases)
    EXPECT_EQ(TPzConv::Encode(c.bytes), c.text) << c.text;
}

// Decode turns each whole group of four characters into three bytes and drops a final group of one
// to three characters. A '=' gives zero bits instead of shortening the output, so "Zg==" gives 'f'
// and two zero bytes.
TEST(Base64Test, DecodesGroupsOfFour) {
  struct Case {
    const char* name;
    std::string text;
    std::string bytes;
  } cases[] = {
      {"empty", "", ""},
      {"one group", "Zm9v", "foo"},
      {"padding gives zero bytes", "Zg==", "f\0\0"s},
      {"one padding character", "Zm8=", "fo\0"s},
      {"an integer and its padding", "AQAAAA==", "\x01\x00\x00\x00\x00\x00"s},
      {"short final group gives nothing", "Zm9vYg", "foo"},
      {"three left over", "Zm9vYmE", "foo"},
      {"fewer than four", "Zm9", ""},
      {"all padding", "====", "\0\0\0"s},
      // 64 in every place: each byte keeps only its low 8 bits.
      {"characters outside the alphabet", "!!!!", "\0\0\0"s},
      {"a line break is a character too", "Zm9v\nZm9v", "foo\x01\x99\xBD"s},
      {"the top of the alphabet", "////", "\xFF\xFF\xFF"s},
      {"high bytes", "\x82\xA0\x82\xA2", "\0\0\0"s},
  };
  // In the line-break case the groups are "Zm9v" and "\nZm9", and the last "v" is dropped.
  for (const Case& c : cases)
    EXPECT_EQ(TPzConv::Decode(c.text), c.bytes) << c.name;
}

TEST(Base64Test, DecodingWhatWasEncodedAddsZeroBytesForPadding) {
  std::string bytes;
  for (int n = 0; n < 300; ++n) {
    const std::string decoded = TPzConv::Decode(TPzConv::Encode(bytes));
    // Padding is the number of '=' the encoder adds. For 4 bytes it is (3 - 4 % 3) % 3 = 2, so 2
    // zero bytes come back. For 3 bytes it is (3 - 0) % 3 = 0.
    const size_t padding = (3 - bytes.size() % 3) % 3;
    EXPECT_EQ(decoded, bytes + std::string(padding, '\0')) << n;
    // The next byte, n * 37 + 11 cut to a char, varies from step to step, so every length from 0
    // to 299 is tried with mixed values.
    bytes.push_back(static_cast<char>(n * 37 + 11));
  }
}

// coreutils base64 is the reference encoder.
std::string CoreutilsBase64(const std::filesystem::path& file) {
  // -w0 turns off line wrapping, so the output is one unbroken line that can be compared with
  // Encode.
  const std::string command = "base64 -w0 '" + file.string() + "'";
  FILE* pipe = ::popen(command.c_str(), "r");
  // This text holds characters outside the Base64 alphabet, so it can never equal Encode's output
  // and the comparison fails visibly.
  if (pipe == nullptr) return "(popen failed)";
  std::string text;
  char buffer[4096];
  // fread returns 0 at the end of the pipe, which ends the loop.
  while (const size_t got = std::fread(buffer, 1, sizeof buffer, pipe))
    text.append(buffer, got);
  ::pclose(pipe);
  return text;
}

// Lengths 1, 2 and 3 cover each padding remainder, while 100 and 256 span many groups.
TEST(Base64Test, EncodesAsCoreutilsDoes) {
  resource::testing::ScratchFolder folder("pelka_base64");
  std::string bytes;
  for (int i = 0; i < 256; ++i)
    bytes.push_back(static_cast<char>(i));
  for (size_t length : {size_t{1}, size_t{2}, size_t{3}, size_t{100}, size_t{256}}) {
    for (size_t start : {size_t{0}, size_t{128}}) {
      // The bytes are doubled so that a piece 256 long starting at 128 stays in range, running
      // 0x80..0xFF and then 0x00..0x7F.
      const std::string piece = (bytes + bytes).substr(start, length);
      const std::filesystem::path file = folder.path() / "bytes";
      // The temporary ofstream closes at the end of the statement, so the file is complete before
      // base64 reads it.
      std::ofstream(file, std::ios::binary) << piece;
      EXPECT_EQ(TPzConv::Encode(piece), CoreutilsBase64(file)) << length << " from " << start;
    }
  }
}

}  // namespace
}  // namespace pelka::storage
