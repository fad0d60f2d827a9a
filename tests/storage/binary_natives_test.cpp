// The BinWriter and BinReader natives called as the interpreter calls them: integers packed into
// Base64 text and read back, and handles that are forged, freed or of the other kind, which do
// nothing.
#include "storage/binary_natives.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "storage/binary_streams.h"
#include "vm/native_caller.h"
#include "vm/value_ops.h"

namespace pelka::storage {
namespace {

using vm::IntValue;
using vm::TValueRec;

// The fixture binds the BinaryNatives table, so Call reaches each native by the name the
// interpreter uses.
class BinaryNativesTest : public vm::testing::NativeCallerTest {
 protected:
  BinaryNativesTest() { Bind(BinaryNatives()); }

  TValueRec NewWriter() {
    // A writer is a host value whose payload names its buffer in machine.hosts().
    const TValueRec writer = Call("BinWriter._n_init");
    EXPECT_EQ(writer.tag, vm::kTagHost);
    return writer;
  }
  TValueRec NewReader(const TValueRec& text) {
    const TValueRec reader = Call("BinReader._n_init", {text});
    EXPECT_EQ(reader.tag, vm::kTagHost);
    return reader;
  }
  std::string ToB64(const TValueRec& writer) {
    // If toB64 answers with something that is not text, a failure is recorded and an empty string
    // stands in.
    const std::optional<std::string> text = TakeText(Call("BinWriter._n_toB64", {writer}));
    if (!text) {
      ADD_FAILURE() << "not a string";
      return "";
    }
    return *text;
  }
  int32_t ReadInt(const TValueRec& reader) {
    const TValueRec result = Call("BinReader._n_readInt", {reader});
    EXPECT_EQ(result.tag, vm::kTagInt);
    return vm::IntOf(result);
  }
};

TEST_F(BinaryNativesTest, BoundInTheBootsOrder) {
  // The list is compared in order, so a reordered binding fails even with the same names.
  EXPECT_EQ(
      vm::testing::NativeNames(BinaryNatives()),
      (std::vector<std::string>{"BinWriter._n_init", "BinWriter._n_writeInt", "BinWriter._n_toB64",
                                "BinWriter._n_free", "BinReader._n_init", "BinReader._n_readInt",
                                "BinReader._n_free"}));
}

// Integers are written as four little-endian bytes, so {1} is 01 00 00 00, which encodes as
// "AQAAAA==". Decoding adds one zero byte per '=', and reads past the end give 0. The trailing 0
// in each read list comes from that padding or from the end.
TEST_F(BinaryNativesTest, IntegersThroughBase64AndBack) {
  struct Case {
    std::vector<int32_t> written;
    const char* text;
    std::vector<int32_t> read;
  } cases[] = {
      {{1}, "AQAAAA==", {1, 0}},
      {{-1}, "/////w==", {-1, 0}},
      {{1, 2, 3}, "AQAAAAIAAAADAAAA", {1, 2, 3, 0}},
      {{}, "", {0, 0}},
      {{INT32_MIN, INT32_MAX}, "AAAAgP///38=", {INT32_MIN, INT32_MAX, 0}},
  };
  for (const Case& c : cases) {
    const TValueRec writer = NewWriter();
    for (int32_t value : c.written)
      EXPECT_TRUE(IsReceiver(Call("BinWriter._n_writeInt", {writer, IntValue(value)})));
    const std::string text = ToB64(writer);
    EXPECT_EQ(text, c.text);
    const TValueRec reader = NewReader(Text(text));
    for (int32_t expected : c.read)
      EXPECT_EQ(ReadInt(reader), expected) << c.text;
    Call("BinWriter._n_free", {writer});
    Call("BinReader._n_free", {reader});
  }
}

// The six expected reads are 2, -2, 0, 1 and 0 for the five written values, and then 0 from the
// padding. Five integers make 20 bytes, and 20 % 3 = 2 adds one '=', which decodes to one zero
// byte.
TEST_F(BinaryNativesTest, WriteIntTakesTheIntegerOfAnyValue) {
  const TValueRec writer = NewWriter();
  const std::vector<TValueRec> values = {vm::RealValue(2.7f), vm::RealValue(-2.7f), vm::NullValue(),
                                         Text("12"), writer};
  for (const TValueRec& value : values)
    Call("BinWriter._n_writeInt", {writer, value});
  const TValueRec reader = NewReader(Text(ToB64(writer)));
  for (int32_t expected : {2, -2, 0, 1, 0, 0})
    EXPECT_EQ(ReadInt(reader), expected);
}

TEST_F(BinaryNativesTest, TheReaderTakesTheTextOfItsArgument) {
  // The integer 1234 is the text "1234": four characters, three bytes.
  const TValueRec reader = NewReader(IntValue(1234));
  // "1234" is one group that decodes to three bytes, and reading them with a zero fourth byte
  // gives 0xF86DD7.
  EXPECT_EQ(ReadInt(reader), static_cast<int32_t>(0xF86DD7));
  EXPECT_EQ(ReadInt(reader), 0);
}

// Writing 1000 integers × 4 bytes makes 4000 bytes, which is 1334 groups (ceil(4000 / 3)) of four
// characters, so 5336 characters. This is well past the first 128-byte capacity.
TEST_F(BinaryNativesTest, TheBufferGrowsAsLongAsItIsWritten) {
  const TValueRec writer = NewWriter();
  for (int32_t i = 0; i < 1000; ++i)
    Call("BinWriter._n_writeInt", {writer, IntValue(i * 7919)});
  // The handle's payload is looked up as a TBinaryOutputStream, and null means no such buffer.
  const auto* buffer = machine.hosts().Get<TBinaryOutputStream>(writer.payload);
  ASSERT_NE(buffer, nullptr);
  EXPECT_EQ(buffer->bytes().size(), 4000u);
  const std::string text = ToB64(writer);
  EXPECT_EQ(text.size(), 5336u);
  const TValueRec reader = NewReader(Text(text));
  for (int32_t i = 0; i < 1000; ++i)
    ASSERT_EQ(ReadInt(reader), i * 7919) << i;
}

TEST_F(BinaryNativesTest, FreeReleasesOnlyItsOwnKind) {
  const TValueRec text = Text("AQAAAA==");
  const size_t live = machine.hosts().live();
  const TValueRec writer = NewWriter();
  const TValueRec reader = NewReader(text);
  EXPECT_EQ(machine.hosts().live(), live + 2);
  // Each free releases only a handle of its own kind, so crossing them leaves live() unchanged.
  EXPECT_TRUE(IsReceiver(Call("BinWriter._n_free", {reader})));
  EXPECT_TRUE(IsReceiver(Call("BinReader._n_free", {writer})));
  EXPECT_EQ(machine.hosts().live(), live + 2);
  Call("BinWriter._n_free", {writer});
  Call("BinReader._n_free", {reader});
  EXPECT_EQ(machine.hosts().live(), live);
  // Freed handles name nothing any more.
  Call("BinWriter._n_free", {writer});
  Call("BinReader._n_free", {reader});
  EXPECT_EQ(machine.hosts().live(), live);
}

TEST_F(BinaryNativesTest, HandlesThatNameNoBufferDoNothing) {
  const TValueRec writer = NewWriter();
  Call("BinWriter._n_writeInt", {writer, IntValue(5)});
  const TValueRec reader = NewReader(Text("BgAAAAcAAAA="));  // 6, 7
  const TValueRec freed_writer = NewWriter();
  const TValueRec freed_reader = NewReader(Text("AQAAAA=="));
  Call("BinWriter._n_free", {freed_writer});
  Call("BinReader._n_free", {freed_reader});
  // None of these is a live writer: a reader, a freed writer, a payload beside, at zero and at the
  // top of 32 bits, an integer carrying a writer's payload, null, and text.
  const std::vector<TValueRec> writers_wrongly = {reader,
                                                  freed_writer,
                                                  vm::HostRef(writer.payload + 1),
                                                  vm::HostRef(0),
                                                  vm::HostRef(0xFFFFFFFF),
                                                  IntValue(static_cast<int32_t>(writer.payload)),
                                                  vm::NullValue(),
                                                  Text("AQAAAA==")};
  for (const TValueRec& value : writers_wrongly) {
    EXPECT_TRUE(IsReceiver(Call("BinWriter._n_writeInt", {value, IntValue(9)})));
    EXPECT_TRUE(IsReceiver(Call("BinWriter._n_toB64", {value})));
  }
  // The same list is reused for readInt, with the entries that were readers swapped for a writer,
  // a freed reader and an integer carrying the reader's payload.
  std::vector<TValueRec> readers_wrongly = writers_wrongly;
  readers_wrongly[0] = writer;
  readers_wrongly[1] = freed_reader;
  readers_wrongly[5] = IntValue(static_cast<int32_t>(reader.payload));
  for (const TValueRec& value : readers_wrongly)
    EXPECT_TRUE(IsReceiver(Call("BinReader._n_readInt", {value})));
  // The live buffers were left alone.
  EXPECT_EQ(ToB64(writer), "BQAAAA==");
  EXPECT_EQ(ReadInt(reader), 6);
  EXPECT_EQ(ReadInt(reader), 7);
}

TEST_F(BinaryNativesTest, TooFewArgumentsDoNothing) {
  const TValueRec writer = NewWriter();
  // Live is counted after the writer exists, so this checks that no argument-short call,
  // BinReader._n_init included, creates a host object.
  const size_t live = machine.hosts().live();
  const std::vector<std::pair<const char*, std::vector<TValueRec>>> calls = {
      {"BinWriter._n_writeInt", {writer}}, {"BinWriter._n_writeInt", {}},
      {"BinWriter._n_toB64", {}},          {"BinWriter._n_free", {}},
      {"BinReader._n_init", {}},           {"BinReader._n_readInt", {}},
      {"BinReader._n_free", {}},
  };
  for (const auto& [name, args] : calls)
    EXPECT_TRUE(IsReceiver(Call(name, args))) << name << " with " << args.size();
  EXPECT_EQ(machine.hosts().live(), live);
  // The writeInt given only the writer wrote nothing.
  EXPECT_EQ(ToB64(writer), "");
}

}  // namespace
}  // namespace pelka::storage
