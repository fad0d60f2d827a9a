// ResourceReader and ResourceWriter natives: whole files behind the accessible-file header (or
// ".map" files), named by the script object's getURL() and taken in the base folder.
#include "storage/resource_stream_natives.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/file_system.h"
#include "storage/accessible_header.h"
#include "stream_natives_fixture.h"

namespace pelka::storage {
namespace {

using vm::HostRef;
using vm::IntValue;
using vm::TValueRec;

const std::string kHeader(TfHeader::kText);
// This warning is printed for a file that does not begin with the header.
const std::string kWarning = "warning: not a pelka accessible";

// The bytes run through every value from 0 to 255. The i / 256 term shifts each block of 256
// bytes, so i = 0 gives 0 but i = 256 gives (3328 + 1) & 0xFF = 1. Repeated data therefore does
// not line up with the buffer boundaries.
std::string Pattern(size_t n) {
  std::string bytes(n, '\0');
  for (size_t i = 0; i < n; ++i)
    bytes[i] = static_cast<char>((i * 13 + i / 256) & 0xFF);
  return bytes;
}

class ResourceStreamTest : public testing::StreamNativesTest {
 protected:
  // url is what the fixture answers for the script's getURL() expression, so it picks the file
  // that _n_init opens.
  TValueRec OpenReader(const std::string& name) {
    url = name;
    return Call("ResourceReader._n_init");
  }
  TValueRec OpenWriter(const std::string& name) {
    url = name;
    return Call("ResourceWriter._n_init");
  }
  int32_t ReadByte(const TValueRec& stream) {
    const TValueRec byte = Call("ResourceReader._n_read", {stream});
    EXPECT_EQ(byte.tag, vm::kTagInt);
    return vm::IntOf(byte);
  }
  // Every byte up to the end (-1), which must come within `limit` bytes.
  std::string ReadAll(const TValueRec& stream, size_t limit = 1 << 16) {
    std::string bytes;
    for (int32_t b = ReadByte(stream); b != -1; b = ReadByte(stream)) {
      EXPECT_GE(b, 0);
      EXPECT_LE(b, 255);
      bytes.push_back(static_cast<char>(b));
      if (bytes.size() > limit) break;
    }
    return bytes;
  }
  // The cast through uint8_t sends bytes above 0x7F as 128 to 255 rather than as negative
  // integers.
  void WriteBytes(const TValueRec& stream, const std::string& bytes) {
    for (char c : bytes)
      Call("ResourceWriter._n_write", {stream, IntValue(static_cast<uint8_t>(c))});
  }
};

// Class names come first and then method names, in the order the table lists them.
TEST_F(ResourceStreamTest, BoundInTheBootsOrder) {
  EXPECT_EQ(vm::testing::NativeNames(ResourceStreamNatives(host)),
            (std::vector<std::string>{"ResourceReader._n_close", "ResourceReader._n_init",
                                      "ResourceReader._n_read", "ResourceWriter._n_close",
                                      "ResourceWriter._n_init", "ResourceWriter._n_write"}));
}

TEST_F(ResourceStreamTest, FiveThousandBytesWrittenAndReadBack) {
  Put("stage.dat", kHeader + "old contents");
  const std::string bytes = Pattern(5000);
  const TValueRec writer = OpenWriter("stage.dat");
  ASSERT_EQ(writer.tag, vm::kTagHost);
  EXPECT_EQ(vm::ToText(machine, writer), "TBufferedOutputStream");
  // Opening a stream evaluates exactly one expression, getURL() on a temporary variable.
  EXPECT_EQ(expressions, std::vector<std::string>{"$_tmp_rwrt.getURL()"});
  WriteBytes(writer, bytes);
  // The header and the first 4000 bytes fill one buffer; the rest waits for the close.
  EXPECT_EQ(std::filesystem::file_size(Real("stage.dat")), 4096u);
  Call("ResourceWriter._n_close", {writer});
  const std::string file = Get("stage.dat");
  // The close writes the remaining 1000 bytes after the 4096 already on disk: 96 + 5000 in total.
  ASSERT_EQ(file.size(), 96u + 5000u);
  EXPECT_EQ(file.substr(0, 96), kHeader);
  EXPECT_EQ(file.substr(96), bytes);

  const TValueRec reader = OpenReader("stage.dat");
  ASSERT_EQ(reader.tag, vm::kTagHost);
  EXPECT_EQ(vm::ToText(machine, reader), "TBufferedInputStream");
  EXPECT_EQ(expressions.back(), "$_tmp_rrdr.getURL()");
  EXPECT_EQ(ReadAll(reader), bytes);
  EXPECT_EQ(ReadByte(reader), -1);
  Call("ResourceReader._n_close", {reader});
  // Closing each stream frees its host object, which brings the live count back to where it
  // started.
  EXPECT_EQ(machine.hosts().live(), live_at_start) << "both streams are gone";
  EXPECT_TRUE(console_lines.empty());
}

TEST_F(ResourceStreamTest, WriteTakesTheLowEightBitsOfTheIntegerAndAnswersThem) {
  Put("bits.dat", kHeader);
  const TValueRec writer = OpenWriter("bits.dat");
  struct Case {
    const char* label;
    TValueRec value;
    int32_t byte;
  } cases[] = {
      {"byte", IntValue(65), 65},
      {"above 255", IntValue(0x1234), 0x34},
      {"negative", IntValue(-1), 255},
      {"real, truncated", vm::RealValue(300.9f), 44},
      {"negative real", vm::RealValue(-2.7f), 254},
      {"string object", Text("7"), 1},
      {"null", vm::NullValue(), 0},
  };
  std::string expected;
  for (const Case& c : cases) {
    const TValueRec answer = Call("ResourceWriter._n_write", {writer, c.value});
    EXPECT_EQ(answer.tag, vm::kTagInt) << c.label;
    EXPECT_EQ(vm::IntOf(answer), c.byte) << c.label;
    expected.push_back(static_cast<char>(c.byte));
  }
  Call("ResourceWriter._n_close", {writer});
  EXPECT_EQ(Get("bits.dat"), kHeader + expected);
}

// The data fills exactly one 4096-byte buffer after the header. The byte after the boundary is the
// end (-1), with no byte lost or repeated.
TEST_F(ResourceStreamTest, ExactlyOneBufferAfterTheHeaderIsReadWhole) {
  const std::string bytes = Pattern(4096);
  Put("full.dat", kHeader + bytes);
  const TValueRec reader = OpenReader("full.dat");
  EXPECT_EQ(ReadAll(reader), bytes);
  EXPECT_EQ(ReadByte(reader), -1);
}

// A ".map" file without the header is read from its first byte and gives one warning. Writing to
// it puts the header in front of the new bytes.
TEST_F(ResourceStreamTest, AMapFileWithoutHeaderIsReadFromItsFirstByteAndGainsOne) {
  Put("level1.map", "\x01\x02map");
  const TValueRec reader = OpenReader("level1.map");
  ASSERT_EQ(reader.tag, vm::kTagHost);
  EXPECT_EQ(ReadAll(reader), "\x01\x02map");
  Call("ResourceReader._n_close", {reader});
  EXPECT_EQ(console_lines, std::vector<std::string>{kWarning});

  const TValueRec writer = OpenWriter("level1.map");
  ASSERT_EQ(writer.tag, vm::kTagHost);
  WriteBytes(writer, "new");
  Call("ResourceWriter._n_close", {writer});
  EXPECT_EQ(Get("level1.map"), kHeader + "new");
  // With its header it reads after it, and quietly.
  console_lines.clear();
  EXPECT_EQ(ReadAll(OpenReader("level1.map")), "new");
  EXPECT_TRUE(console_lines.empty());
}

// Other files without the header give null from both _n_init natives, and each prints the warning
// plus its own second line. The file is not touched.
TEST_F(ResourceStreamTest, AFileWithoutHeaderIsRefusedAndLeftAlone) {
  Put("notes.txt", "plain text");
  const TValueRec reader = OpenReader("notes.txt");
  EXPECT_EQ(reader.tag, vm::kTagNull);
  EXPECT_EQ(console_lines, (std::vector<std::string>{kWarning, "not a valid file. read aborted"}));
  console_lines.clear();
  const TValueRec writer = OpenWriter("notes.txt");
  EXPECT_EQ(writer.tag, vm::kTagNull);
  EXPECT_EQ(console_lines, (std::vector<std::string>{kWarning, "not a valid file. not wrote"}));
  EXPECT_EQ(Get("notes.txt"), "plain text");
  EXPECT_EQ(machine.hosts().live(), live_at_start) << "no stream is left open";
}

struct ExtensionCase {
  const char* file;
  bool accepted;
};

class MapExtension : public ResourceStreamTest,
                     public ::testing::WithParamInterface<ExtensionCase> {};

// Only an exact, lower-case ".map" at the end of the whole path counts. "d.map/file" fails because
// its dot belongs to a folder name. An accepted file opened for writing and closed at once is left
// as the header alone.
TEST_P(MapExtension, OnlyTheTextFromTheLastDotCountsWithItsLetterCase) {
  const ExtensionCase& c = GetParam();
  Put(c.file, "xy");
  const TValueRec reader = OpenReader(c.file);
  EXPECT_EQ(reader.tag, c.accepted ? vm::kTagHost : vm::kTagNull) << c.file;
  if (c.accepted) {
    EXPECT_EQ(ReadAll(reader), "xy") << c.file;
  }
  const TValueRec writer = OpenWriter(c.file);
  EXPECT_EQ(writer.tag, c.accepted ? vm::kTagHost : vm::kTagNull) << c.file;
  if (c.accepted) Call("ResourceWriter._n_close", {writer});
  EXPECT_EQ(Get(c.file), c.accepted ? kHeader : std::string("xy")) << c.file;
}

INSTANTIATE_TEST_SUITE_P(
    ResourceStream, MapExtension,
    ::testing::Values(ExtensionCase{"a.map", true}, ExtensionCase{"a.b.map", true},
                      ExtensionCase{".map", true}, ExtensionCase{"sub/a.map", true},
                      ExtensionCase{"A.MAP", false}, ExtensionCase{"a.Map", false},
                      ExtensionCase{"a.map.bak", false}, ExtensionCase{"amap", false},
                      ExtensionCase{"a.mapx", false}, ExtensionCase{"d.map/file", false}));

// Any file that starts with the mark "PELKA_ACCESSIBLE_FILE" is accepted, and the data starts
// after 96 bytes. A file of just the mark reads as empty. A zero byte in front of the mark, or an
// empty file, is refused with two console lines.
TEST_F(ResourceStreamTest, HeaderVariantsAndShortFiles) {
  struct Case {
    const char* label;
    std::string file;
    bool valid;
    std::string bytes;  // what reads after the header
  } cases[] = {
      {"a later version", "PELKA_ACCESSIBLE_FILE_0002" + std::string(70, '_') + "data", true,
       "data"},
      {"only the mark", "PELKA_ACCESSIBLE_FILE", true, ""},
      {"header alone", kHeader, true, ""},
      {"first byte zero", std::string(1, '\0') + kHeader, false, ""},
      {"empty", "", false, ""},
  };
  for (const Case& c : cases) {
    Put("v.dat", c.file);
    console_lines.clear();
    const TValueRec reader = OpenReader("v.dat");
    ASSERT_EQ(reader.tag, c.valid ? vm::kTagHost : vm::kTagNull) << c.label;
    if (c.valid) {
      EXPECT_EQ(ReadAll(reader), c.bytes) << c.label;
      EXPECT_TRUE(console_lines.empty()) << c.label;
    } else {
      EXPECT_EQ(console_lines.size(), 2u) << c.label;
    }
  }
}

// Relative names use backslashes and are resolved against `base`, and folder names match without
// regard to case.
TEST_F(ResourceStreamTest, PathsAreTakenInTheBaseFolderUnlessAbsolute) {
  Put("sub/a.map", "rel");
  std::filesystem::create_directories(Real("elsewhere"));
  Put("elsewhere/b.map", "abs");
  EXPECT_EQ(ReadAll(OpenReader("sub\\a.map")), "rel");
  EXPECT_EQ(ReadAll(OpenReader("SUB\\A.map")), "rel") << "letter case of the folders is free";
  const std::string absolute = Inside("elsewhere\\b.map");
  // With the base moved to "sub", ".." climbs back out of it, while an absolute path ignores the
  // base.
  base = Inside("sub");
  EXPECT_EQ(ReadAll(OpenReader("..\\elsewhere\\b.map")), "abs");
  EXPECT_EQ(ReadAll(OpenReader(absolute)), "abs");
}

// A missing name, a missing folder, or a folder named like a ".map" file all raise the open error
// with the full path inside the base folder. This happens for readers and writers alike, and
// nothing is printed.
TEST_F(ResourceStreamTest, AMissingFileRaisesTheFileOpenErrorAndIsNotCreated) {
  std::filesystem::create_directories(Real("folder.map"));
  for (const char* name : {"missing.map", "missing.dat", "nowhere\\x.map", "folder.map"}) {
    for (const char* native : {"ResourceReader._n_init", "ResourceWriter._n_init"}) {
      url = name;
      try {
        Call(native);
        ADD_FAILURE() << native << " " << name << " raised nothing";
      } catch (const platform::FileError& error) {
        EXPECT_EQ(error.message(), platform::CannotOpenFileMessage(Inside(name)))
            << native << " " << name;
      }
    }
  }
  // A writer that fails to open creates neither the file nor its folder.
  EXPECT_FALSE(std::filesystem::exists(Real("missing.map")));
  EXPECT_FALSE(std::filesystem::exists(Real("missing.dat")));
  EXPECT_FALSE(std::filesystem::exists(Real("nowhere")));
  EXPECT_TRUE(std::filesystem::is_directory(Real("folder.map")));
  EXPECT_TRUE(console_lines.empty());
  EXPECT_EQ(machine.hosts().live(), live_at_start);
}

TEST_F(ResourceStreamTest, AFailedEvaluationOpensNothing) {
  Put("a.map", "x");
  // With no url the evaluation fails, and both _n_init natives answer null without touching the
  // file.
  url.reset();
  for (const char* native : {"ResourceReader._n_init", "ResourceWriter._n_init"})
    EXPECT_EQ(Call(native).tag, vm::kTagNull) << native;
  EXPECT_EQ(Get("a.map"), "x");
  EXPECT_EQ(machine.hosts().live(), live_at_start);
}

TEST_F(ResourceStreamTest, ForgedClosedAndWrongKindHandlesDoNothing) {
  Put("r.dat", kHeader + "abc");
  Put("w.dat", kHeader);
  const TValueRec reader = OpenReader("r.dat");
  const TValueRec writer = OpenWriter("w.dat");
  const TValueRec closed = OpenReader("r.dat");
  Call("ResourceReader._n_close", {closed});
  // None of these values is a live reader: numbers, host references that do not match, a reader
  // already closed, a writer, a string, a real and null.
  const std::vector<TValueRec> not_readers = {
      IntValue(0),
      IntValue(static_cast<int32_t>(reader.payload)),
      HostRef(0),
      HostRef(reader.payload + 1),
      HostRef(0xFFFFFFFFu),
      closed,
      writer,
      Text("r.dat"),
      vm::RealValue(1.0f),
      vm::NullValue(),
  };
  for (const TValueRec& value : not_readers) {
    // Reads as ended, so that a reading loop stops.
    EXPECT_EQ(ReadByte(value), -1) << vm::ToText(machine, value);
    // Closing a value that is not a reader leaves the result as the receiver.
    EXPECT_EQ(vm::IntOf(Call("ResourceReader._n_close", {value})), kReceiver);
  }
  // Flipping one bit of the writer's handle gives a reference that does not match it.
  const std::vector<TValueRec> not_writers = {IntValue(1), HostRef(writer.payload ^ 0x100000),
                                              closed, reader, Text("w.dat")};
  for (const TValueRec& value : not_writers) {
    // A write through a value that is not a writer answers with the receiver and writes nothing.
    const TValueRec answer = Call("ResourceWriter._n_write", {value, IntValue(33)});
    EXPECT_EQ(answer.tag, vm::kTagInt);
    EXPECT_EQ(vm::IntOf(answer), kReceiver) << "left as it was";
    Call("ResourceWriter._n_close", {value});
  }
  // Both live streams still work.
  EXPECT_EQ(ReadAll(reader), "abc");
  WriteBytes(writer, "w");
  Call("ResourceWriter._n_close", {writer});
  Call("ResourceWriter._n_close", {writer});  // a second close does nothing
  EXPECT_EQ(Get("w.dat"), kHeader + "w");
}

// With too few arguments, each native leaves the receiver in place. A write given only the stream
// writes no byte, so w.dat stays as the header alone.
TEST_F(ResourceStreamTest, TooFewArgumentsDoNothing) {
  Put("r.dat", kHeader + "abc");
  Put("w.dat", kHeader);
  const TValueRec reader = OpenReader("r.dat");
  const TValueRec writer = OpenWriter("w.dat");
  struct Case {
    const char* name;
    std::vector<TValueRec> args;
  } cases[] = {
      {"ResourceReader._n_read", {}},
      {"ResourceReader._n_close", {}},
      {"ResourceWriter._n_write", {writer}},
      {"ResourceWriter._n_close", {}},
  };
  for (const Case& c : cases) {
    const TValueRec answer = Call(c.name, c.args);
    EXPECT_EQ(answer.tag, vm::kTagInt) << c.name;
    EXPECT_EQ(vm::IntOf(answer), kReceiver) << c.name;
  }
  EXPECT_EQ(ReadAll(reader), "abc");
  Call("ResourceWriter._n_close", {writer});
  EXPECT_EQ(Get("w.dat"), kHeader);
}

// Both streams belong to `other` and are never closed by the script. When `other` goes out of
// scope, the writer's buffered tail is written out.
TEST_F(ResourceStreamTest, StreamsLeftOpenAreFlushedAndClosedWithTheMachine) {
  Put("left.dat", kHeader);
  Put("read.dat", kHeader + "r");
  const std::string bytes = Pattern(5000);
  {
    vm::Machine other;
    url = "left.dat";
    const TValueRec writer = Call(other, "ResourceWriter._n_init", {});
    ASSERT_EQ(writer.tag, vm::kTagHost);
    for (char c : bytes)
      Call(other, "ResourceWriter._n_write", {writer, IntValue(static_cast<uint8_t>(c))});
    url = "read.dat";
    ASSERT_EQ(Call(other, "ResourceReader._n_init", {}).tag, vm::kTagHost);
    // While `other` still exists, the last buffer has not yet been written to the file.
    EXPECT_LT(Get("left.dat").size(), 96u + 5000u);
  }
  EXPECT_EQ(Get("left.dat"), kHeader + bytes);
}

}  // namespace
}  // namespace pelka::storage
