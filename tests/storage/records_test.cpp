// The record primitives: their exact bytes, reading them back, and records that do not fit the
// buffer, which are errors and never a read past its end.
#include "storage/records.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace pelka::storage {
namespace {

using namespace std::literals;
using Strings = std::vector<std::string>;

// Each value is written as four bytes, least significant byte first and in two's complement.
// Reading the bytes back consumes all four of them.
TEST(RecordsTest, IntegersAreLittleEndianAndSigned) {
  struct Case {
    int32_t value;
    std::string bytes;
  } cases[] = {
      {0, "\x00\x00\x00\x00"s},
      {1, "\x01\x00\x00\x00"s},
      {-1, "\xFF\xFF\xFF\xFF"s},
      {0x12345678, "\x78\x56\x34\x12"s},
      {std::numeric_limits<int32_t>::min(), "\x00\x00\x00\x80"s},
      {std::numeric_limits<int32_t>::max(), "\xFF\xFF\xFF\x7F"s},
  };
  for (const Case& c : cases) {
    std::string out;
    WriteInt32(out, c.value);
    EXPECT_EQ(out, c.bytes) << c.value;
    RecordReader reader(out);
    EXPECT_EQ(reader.ReadInt32(), c.value);
    EXPECT_EQ(reader.remaining(), 0u);
  }
}

// The length field is the text size plus one, followed by the text and a zero byte. For "ab\0cd",
// with a size of 5, the length is 6 and all six bytes are written. A read stops its result at the
// first zero byte, but it still consumes every stored byte. The double-byte case includes 0x5C,
// and it is copied like any other byte.
TEST(RecordsTest, StringsCarryLengthPlusOneAndAZeroByte) {
  struct Case {
    const char* name;
    std::string text;
    std::string bytes;
    std::string read_back;
  } cases[] = {
      {"plain", "abc",
       "\x04\x00\x00\x00"
       "abc\x00"s,
       "abc"},
      {"empty", "", "\x01\x00\x00\x00\x00"s, ""},
      {"double-byte", "\x83\x5C\x83\x41", "\x05\x00\x00\x00\x83\x5C\x83\x41\x00"s,
       "\x83\x5C\x83\x41"},
      {"zero byte inside", "ab\0cd"s,
       "\x06\x00\x00\x00"
       "ab\x00"
       "cd\x00"s,
       "ab"},
  };
  for (const Case& c : cases) {
    std::string out;
    WriteString(out, c.text);
    EXPECT_EQ(out, c.bytes) << c.name;
    RecordReader reader(out);
    EXPECT_EQ(reader.ReadString(), c.read_back) << c.name;
    EXPECT_EQ(reader.remaining(), 0u) << c.name;
  }
}

TEST(RecordsTest, StringListsRoundTrip) {
  for (const Strings& list : {Strings{}, Strings{"one"}, Strings{"a", "", "Kernel\\lib.pelka"}}) {
    std::string out;
    WriteStringList(out, list);
    // A trailing record shows that the list read exactly its own bytes.
    WriteInt32(out, 77);
    RecordReader reader(out);
    EXPECT_EQ(reader.ReadStringList(), list);
    EXPECT_EQ(reader.ReadInt32(), 77);
  }
  std::string out;
  WriteStringList(out, {"x", "yz"});
  // Traced: the count is 2, then length 2 with "x\0", then length 3 with "yz\0".
  EXPECT_EQ(out, "\x02\x00\x00\x00\x02\x00\x00\x00x\x00\x03\x00\x00\x00yz\x00"s);
}

// A length of 0 takes no text bytes and no zero byte, so the next four bytes are read as the
// integer 7.
TEST(RecordsTest, LengthZeroReadsAsEmptyString) {
  const std::string bytes = "\x00\x00\x00\x00\x07\x00\x00\x00"s;
  RecordReader reader(bytes);
  EXPECT_EQ(reader.ReadString(), "");
  EXPECT_EQ(reader.ReadInt32(), 7);
}

// Negative, oversized and truncated lengths or counts all raise RecordError. None of them returns
// a partial value.
TEST(RecordsTest, RecordsThatDoNotFitAreErrors) {
  enum What { kInt, kString, kList };
  struct Case {
    const char* name;
    What what;
    std::string bytes;
  } cases[] = {
      {"empty buffer, integer", kInt, ""},
      {"three bytes, integer", kInt, "\x01\x02\x03"s},
      {"string length without bytes", kString, "\x05\x00\x00\x00"s},
      {"string one byte short", kString,
       "\x04\x00\x00\x00"
       "abc"s},
      {"string with a huge length", kString,
       "\xFF\xFF\xFF\x7F"
       "abc\x00"s},
      {"negative string length", kString,
       "\xFF\xFF\xFF\xFF"
       "abc\x00"s},
      {"list count larger than its strings", kList, "\x02\x00\x00\x00\x02\x00\x00\x00x\x00"s},
      {"forged list count", kList, "\xFF\xFF\xFF\x7F"s},
      {"negative list count", kList, "\xFE\xFF\xFF\xFF"s},
      {"list cut inside a string", kList, "\x01\x00\x00\x00\x09\x00\x00\x00xy"s},
  };
  for (const Case& c : cases) {
    RecordReader reader(c.bytes);
    switch (c.what) {
      case kInt:
        EXPECT_THROW(reader.ReadInt32(), RecordError) << c.name;
        break;
      case kString:
        EXPECT_THROW(reader.ReadString(), RecordError) << c.name;
        break;
      case kList:
        EXPECT_THROW(reader.ReadStringList(), RecordError) << c.name;
        break;
    }
    // A failed read takes nothing, so the caller can tell where the damage begins.
    EXPECT_EQ(reader.position(), 0u) << c.name;
  }
}

// Asking for 5 bytes when 4 remain fails without moving the position, so a smaller read can
// follow. Asking for SIZE_MAX bytes fails as well.
TEST(RecordsTest, ReadBytesStopsAtTheEnd) {
  RecordReader reader("abcdef"sv);
  EXPECT_EQ(reader.ReadBytes(2), "ab");
  EXPECT_THROW(reader.ReadBytes(5), RecordError);
  EXPECT_EQ(reader.position(), 2u);
  EXPECT_EQ(reader.ReadBytes(4), "cdef");
  EXPECT_EQ(reader.ReadBytes(0), "");
  EXPECT_THROW(reader.ReadBytes(1), RecordError);
  // Reading 0 bytes at the end succeeds, but reading 1 byte there fails.
  EXPECT_THROW(reader.ReadBytes(SIZE_MAX), RecordError);
}

}  // namespace
}  // namespace pelka::storage
