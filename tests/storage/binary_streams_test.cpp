// The byte buffers behind BinWriter and BinReader: how the writer's capacity grows, and reading
// integers up to and past the end.
#include "storage/binary_streams.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/error.h"
#include "vm/messages.h"

namespace pelka::storage {
namespace {

using namespace std::string_literals;

std::shared_ptr<vm::HostBudget> NewBudget() {
  return std::make_shared<vm::HostBudget>(kBinWriterClassPath, kMaxBinaryOutputBytes);
}

TEST(BinaryStreamsTest, CapacityStartsAt128AndGrowsToTwiceItselfPlusOne) {
  TBinaryOutputStream stream(NewBudget());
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
  TBinaryOutputStream stream(NewBudget());
  stream.WriteInt(1);
  stream.WriteInt(-2);
  stream.WriteInt(0x7F008001);
  EXPECT_EQ(stream.bytes(), "\x01\x00\x00\x00\xFE\xFF\xFF\xFF\x01\x80\x00\x7F"s);
}

// Buffers count their capacity in a shared budget: past it a write raises the writer's
// out-of-memory error and leaves the buffer whole; a buffer gone gives its capacity back.
TEST(BinaryStreamsTest, BuffersTogetherStayWithinTheirBudget) {
  auto budget = std::make_shared<vm::HostBudget>(kBinWriterClassPath, 1000);
  {
    TBinaryOutputStream first(budget);
    TBinaryOutputStream second(budget);
    EXPECT_EQ(budget->held(), 256);
    int32_t written = 0;
    try {
      for (;; ++written)
        first.WriteInt(written);
    } catch (const platform::Error& error) {
      EXPECT_EQ(error.message(), vm::MsgOutOfMemory(kBinWriterClassPath));
    }
    // Growing from 515 to 1031 bytes would pass 1000 with the second buffer's 128.
    EXPECT_EQ(first.capacity(), 515u);
    EXPECT_EQ(written, 128);
    EXPECT_EQ(first.bytes().size(), 512u);
    EXPECT_EQ(budget->held(), 515 + 128);
  }
  EXPECT_EQ(budget->held(), 0);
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
