// The byte buffers behind BinWriter and BinReader: how the writer's capacity grows, and reading
// integers up to and past the end.
#include "storage/binary_streams.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace pelka::storage {
namespace {

using namespace std::string_literals;

TEST(BinaryStreamsTest, CapacityStartsAt128AndGrowsToTwiceItselfPlusOne) {
  TBinaryOutputStream stream;
  std::string expected;
  struct Step {
    size_t length;
    size_t capacity;
  } steps[] = {{0, 128}, {128, 128}, {129, 257}, {257, 257}, {258, 515}, {1000, 1031}};
  for (const Step& step : steps) {
    while (stream.bytes().size() < step.length) {
      const auto byte = static_cast<uint8_t>(expected.size() * 7);
      stream.WriteByte(byte);
      expected.push_back(static_cast<char>(byte));
    }
    EXPECT_EQ(stream.capacity(), step.capacity) << step.length;
  }
  EXPECT_EQ(stream.bytes(), expected);
}

TEST(BinaryStreamsTest, IntegersAreWrittenLeastSignificantFirst) {
  TBinaryOutputStream stream;
  stream.WriteInt(1);
  stream.WriteInt(-2);
  stream.WriteInt(0x7F008001);
  EXPECT_EQ(stream.bytes(), "\x01\x00\x00\x00\xFE\xFF\xFF\xFF\x01\x80\x00\x7F"s);
}

TEST(BinaryStreamsTest, BytesPastTheEndReadAsZero) {
  struct Case {
    const char* name;
    std::string bytes;
    std::vector<int32_t> reads;
  } cases[] = {
      {"empty", "", {0, 0}},
      {"one integer", "\x01\x00\x00\x00"s, {1, 0}},
      {"negative", "\xFF\xFF\xFF\xFF"s, {-1, 0}},
      {"a partial integer", "\x01\x02\x03\x04\x05\x06"s, {0x04030201, 0x0605, 0}},
      {"one byte", "\x80"s, {0x80, 0}},
      {"lowest", "\x00\x00\x00\x80"s, {INT32_MIN, 0}},
  };
  for (const Case& c : cases) {
    TBinaryInputStream stream(c.bytes);
    for (int32_t expected : c.reads)
      EXPECT_EQ(stream.ReadInt(), expected) << c.name;
    EXPECT_EQ(stream.position(), c.bytes.size()) << c.name;
  }
}

}  // namespace
}  // namespace pelka::storage
