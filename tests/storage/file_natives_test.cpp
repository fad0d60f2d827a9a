// FileReader and FileWriter natives: plain files inside the folder "files" of the base folder,
// named by a name cut down to a plain file name; every failure to open answers 0.
#include "storage/file_natives.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "file_size_limit.h"
#include "platform/cp932.h"
#include "stream_natives_fixture.h"

namespace pelka::storage {
namespace {

using vm::HostRef;
using vm::IntValue;
using vm::TValueRec;

// Wraps the natives in their calling forms: the constructors take a receiver placeholder
// (IntValue(0)) followed by the name, and the other natives take the handle first.
class FileNativesTest : public testing::StreamNativesTest {
 protected:
  TValueRec OpenReader(const TValueRec& name) {
    return Call("FileReader._n_FileReader", {IntValue(0), name});
  }
  TValueRec OpenWriter(const TValueRec& name) {
    return Call("FileWriter._n_FileWriter", {IntValue(0), name});
  }
  TValueRec OpenReader(const std::string& name) { return OpenReader(Text(name)); }
  TValueRec OpenWriter(const std::string& name) { return OpenWriter(Text(name)); }
  static bool IsZero(const TValueRec& value) {
    // A failed open answers the integer 0 rather than a handle.
    return value.tag == vm::kTagInt && vm::IntOf(value) == 0;
  }
  // A byte, or none for the empty value.
  std::optional<int32_t> ReadByte(const TValueRec& reader) {
    const TValueRec byte = Call("FileReader._n_read", {reader});
    // The end of the data comes back as the null value, not as a number such as -1.
    if (byte.tag == vm::kTagNull) return std::nullopt;
    EXPECT_EQ(byte.tag, vm::kTagInt);
    return vm::IntOf(byte);
  }
  // A line, or none for the empty value.
  std::optional<std::string> ReadLine(const TValueRec& reader) {
    const TValueRec line = Call("FileReader._n_readLn", {reader});
    if (line.tag == vm::kTagNull) return std::nullopt;
    std::optional<std::string> text = TakeText(line);
    EXPECT_TRUE(text.has_value()) << "a line is a string";
    return text;
  }
  void WriteText(const TValueRec& writer, const TValueRec& value) {
    Call("FileWriter._n_writeLn", {writer, value});
  }
  // The files of the folder "files" on disk (UTF-8 names).
  std::vector<std::string> FilesOnDisk() const {
    std::vector<std::string> names;
    // Without this check, directory_iterator would throw when the folder is missing; tests rely on
    // an empty list instead.
    if (!std::filesystem::is_directory(Real("files"))) return names;
    for (const auto& entry : std::filesystem::directory_iterator(Real("files")))
      names.push_back(entry.path().filename().string());
    // Directory order is unspecified, so the names are sorted to make comparisons stable.
    std::sort(names.begin(), names.end());
    return names;
  }
};

TEST_F(FileNativesTest, BoundInTheBootsOrder) {
  // The list must come back in exactly this order, reader natives first and then writer natives.
  EXPECT_EQ(vm::testing::NativeNames(FileNatives(host)),
            (std::vector<std::string>{"FileReader._n_FileReader", "FileReader._n_close",
                                      "FileReader._n_read", "FileReader._n_readLn",
                                      "FileWriter._n_FileWriter", "FileWriter._n_close",
                                      "FileWriter._n_write", "FileWriter._n_writeLn"}));
}

struct NameCase {
  const char* label;
  std::string name;     // CP932, as the script gives it
  const char* on_disk;  // UTF-8 name inside "files"; null when refused
};

class FileNames : public FileNativesTest, public ::testing::WithParamInterface<NameCase> {};

TEST_P(FileNames, NamesAreCutToAPlainNameInsideTheFilesFolder) {
  const NameCase& c = GetParam();
  const TValueRec writer = OpenWriter(c.name);
  // Opening a writer creates the folder "files" before the name is judged.
  EXPECT_TRUE(std::filesystem::is_directory(Real("files"))) << "made even for a refused name";
  // For a refused name, both open forms answer 0 and no file is created.
  if (!c.on_disk) {
    EXPECT_TRUE(IsZero(writer)) << c.label;
    EXPECT_TRUE(IsZero(OpenReader(c.name))) << c.label;
    EXPECT_TRUE(FilesOnDisk().empty()) << c.label;
    return;
  }
  ASSERT_EQ(writer.tag, vm::kTagHost) << c.label;
  // The text of a live handle is its class name.
  EXPECT_EQ(vm::ToText(machine, writer), "TFileWriter");
  WriteText(writer, Text("saved"));
  Call("FileWriter._n_close", {writer});
  EXPECT_EQ(FilesOnDisk(), std::vector<std::string>{c.on_disk}) << c.label;
  EXPECT_EQ(Get(std::string("files/") + c.on_disk), "saved") << c.label;

  // Opening a reader with the same script name must reach the same file, so the writer and the
  // reader cut names in the same way.
  const TValueRec reader = OpenReader(c.name);
  ASSERT_EQ(reader.tag, vm::kTagHost) << c.label;
  EXPECT_EQ(vm::ToText(machine, reader), "TFileReader");
  EXPECT_EQ(ReadLine(reader), "saved") << c.label;
  Call("FileReader._n_close", {reader});
}

// Every '\\', '/' and ':' is dropped and the remaining pieces are joined, e.g. "save/../x.txt"
// becomes "save..x.txt". A name left empty becomes "untitled". Only "." and ".." are refused;
// "..." is an ordinary name.
INSTANTIATE_TEST_SUITE_P(
    FileNatives, FileNames,
    ::testing::Values(
        NameCase{"plain", "score.txt", "score.txt"},
        NameCase{"climbing out with slashes", "save/../x.txt", "save..x.txt"},
        NameCase{"backslashes and a drive", "C:\\temp\\..\\y.txt", "Ctemp..y.txt"},
        NameCase{"a subfolder is flattened", "sub\\dir/z", "subdirz"},
        NameCase{"empty", "", "untitled"}, NameCase{"only separators", "\\/:", "untitled"},
        NameCase{"three dots are a name", "...", "..."}, NameCase{"parent", "..", nullptr},
        NameCase{"parent behind separators", "/..\\", nullptr},
        NameCase{"the folder itself", ".", nullptr},
        // "ソ" ends with the byte of a backslash; the character is kept whole.
        NameCase{"double-byte name", platform::Utf8ToCp932("ソフト.txt"), "ソフト.txt"}),
    [](const ::testing::TestParamInfo<NameCase>& info) { return std::to_string(info.index); });

TEST_F(FileNativesTest, ANameIsTheTextOfAnyValue) {
  // A non-string name is converted to its text, so 12 names the file "12".
  const TValueRec writer = OpenWriter(IntValue(12));
  ASSERT_EQ(writer.tag, vm::kTagHost);
  Call("FileWriter._n_close", {writer});
  EXPECT_EQ(FilesOnDisk(), std::vector<std::string>{"12"});
}

// LF is the only line end and every CR is dropped wherever it stands. A final line end adds no
// empty line, but a file holding only "\r" still gives one empty line. Bytes above 0x7F pass
// through unchanged.
TEST_F(FileNativesTest, LinesEndAtLfAndLoseEveryCr) {
  struct Case {
    const char* label;
    std::string contents;
    std::vector<std::string> lines;
  } cases[] = {
      {"CR LF", "ab\r\nc", {"ab", "c"}},
      {"final line end", "ab\r\nc\r\n", {"ab", "c"}},
      {"LF only", "x\ny", {"x", "y"}},
      {"CR inside a line", "a\rb\r\r\nc", {"ab", "c"}},
      {"CR alone is no line end", "a\rb", {"ab"}},
      {"empty lines", "\n\r\n\n", {"", "", ""}},
      {"a lone CR is a line", "\r", {""}},
      {"high bytes", "\x83\x5C\n\xff", {"\x83\x5C", "\xff"}},
  };
  for (const Case& c : cases) {
    // Each case overwrites the same file and opens a fresh reader on it.
    Put("files/lines.txt", c.contents);
    const TValueRec reader = OpenReader("lines.txt");
    ASSERT_EQ(reader.tag, vm::kTagHost) << c.label;
    for (const std::string& line : c.lines)
      EXPECT_EQ(ReadLine(reader), line) << c.label;
    // Once the data is exhausted, readLn and read both keep answering the empty value on every
    // later call.
    EXPECT_EQ(ReadLine(reader), std::nullopt) << c.label;
    EXPECT_EQ(ReadLine(reader), std::nullopt) << c.label;
    EXPECT_EQ(ReadByte(reader), std::nullopt) << c.label;
    Call("FileReader._n_close", {reader});
  }
}

TEST_F(FileNativesTest, LongLinesCrossTheBuffer) {
  // A 5000-byte line followed by a 3000-byte line; both must come back whole even though they run
  // across the reader's buffer.
  const std::string first(5000, 'a');
  const std::string second(3000, 'b');
  Put("files/long.txt", first + "\r\n" + second);
  const TValueRec reader = OpenReader("long.txt");
  EXPECT_EQ(ReadLine(reader), first);
  EXPECT_EQ(ReadLine(reader), second);
  EXPECT_EQ(ReadLine(reader), std::nullopt);
}

TEST_F(FileNativesTest, BytesThenTheEmptyValue) {
  // The explicit length keeps the embedded NUL; read answers bytes as unsigned values, so 0xff
  // comes back as 255.
  Put("files/bytes.bin", std::string("A\0\xff\n", 4));
  const TValueRec reader = OpenReader("bytes.bin");
  for (int32_t expected : {65, 0, 255, 10})
    EXPECT_EQ(ReadByte(reader), expected);
  EXPECT_EQ(ReadByte(reader), std::nullopt);
  EXPECT_EQ(ReadByte(reader), std::nullopt);
}

TEST_F(FileNativesTest, AnEmptyFileReadsTheEmptyValueAtOnce) {
  Put("files/empty.txt", "");
  const TValueRec by_line = OpenReader("empty.txt");
  EXPECT_EQ(ReadLine(by_line), std::nullopt);
  const TValueRec by_byte = OpenReader("empty.txt");
  EXPECT_EQ(ReadByte(by_byte), std::nullopt);
}

TEST_F(FileNativesTest, ReadingAMissingFileCreatesNothing) {
  // A reader never creates the folder "files", and with the folder present it still creates no
  // file.
  EXPECT_TRUE(IsZero(OpenReader("missing.txt")));
  EXPECT_FALSE(std::filesystem::exists(Real("files")));
  std::filesystem::create_directories(Real("files"));
  EXPECT_TRUE(IsZero(OpenReader("missing.txt")));
  EXPECT_TRUE(FilesOnDisk().empty());
}

TEST_F(FileNativesTest, WritingReplacesTheFileWithBytesAndTexts) {
  // The old content is longer than what is written next, so a writer that did not truncate the
  // file would leave a tail behind.
  Put("files/out.txt", "a much longer previous content");
  const TValueRec writer = OpenWriter("out.txt");
  ASSERT_EQ(writer.tag, vm::kTagHost);
  // write keeps only the low 8 bits of its value: 0x169 becomes 0x69, and -151, which is 0xFF69 in
  // two's complement, also becomes 0x69.
  for (int32_t value : {72, 0x169, -151})  // 'H', 'i' and 'i' by their low 8 bits
    Call("FileWriter._n_write", {writer, IntValue(value)});
  // A real value is truncated to an integer: 33.9 gives 33, which is '!', where rounding would
  // have given 34.
  Call("FileWriter._n_write", {writer, vm::RealValue(33.9f)});  // '!'
  // The text as it stands, without a line end of its own.
  WriteText(writer, Text("\r\n"));
  // writeLn writes the text of any value: -5 gives "-5", 1.5 gives "1.5", null gives "null", the
  // empty string adds nothing, and an embedded NUL is kept.
  WriteText(writer, IntValue(-5));
  WriteText(writer, vm::RealValue(1.5f));
  WriteText(writer, vm::NullValue());
  WriteText(writer, Text(""));
  WriteText(writer, Text(std::string("z\0z", 3)));
  Call("FileWriter._n_close", {writer});
  // That comes to 18 bytes: 4 for "Hii!", 2 for CRLF, 2 for "-5", 3 for "1.5", 4 for "null" and 3
  // for "z\0z".
  EXPECT_EQ(Get("files/out.txt"), std::string("Hii!\r\n-51.5nullz\0z", 18));
}

TEST_F(FileNativesTest, ALargeFileIsWrittenWholeAndReadBack) {
  std::string text;
  // About 20,000 bytes in a single writeLn, far more than one buffer holds.
  for (int i = 0; i < 2000; ++i)
    text += "line " + std::to_string(i) + "\r\n";
  const TValueRec writer = OpenWriter("big.txt");
  WriteText(writer, Text(text));
  Call("FileWriter._n_close", {writer});
  EXPECT_EQ(Get("files/big.txt"), text);
  const TValueRec reader = OpenReader("big.txt");
  for (int i = 0; i < 2000; ++i)
    ASSERT_EQ(ReadLine(reader), "line " + std::to_string(i));
  EXPECT_EQ(ReadLine(reader), std::nullopt);
}

TEST_F(FileNativesTest, OpeningFailuresAnswerZero) {
  const TValueRec box = Text("box");
  const TValueRec name = Text("a.txt");
  // The count of live host objects is taken first, so the check at the end shows that no failed
  // open left a stream behind.
  const size_t live = machine.hosts().live();
  // A folder where the file would be.
  std::filesystem::create_directories(Real("files/box"));
  EXPECT_TRUE(IsZero(OpenReader(box)));
  EXPECT_TRUE(IsZero(OpenWriter(box)));
  EXPECT_TRUE(std::filesystem::is_directory(Real("files/box")));
  // A plain file where the folder would be.
  std::filesystem::remove_all(Real("files"));
  // With a plain file named "files", the folder cannot be created, and the file must not be
  // replaced.
  Put("files", "not a folder");
  EXPECT_TRUE(IsZero(OpenWriter(name)));
  EXPECT_TRUE(IsZero(OpenReader(name)));
  EXPECT_EQ(Get("files"), "not a folder");
  // No base folder.
  base.clear();
  EXPECT_TRUE(IsZero(OpenWriter(name)));
  EXPECT_TRUE(IsZero(OpenReader(name)));
  EXPECT_EQ(machine.hosts().live(), live) << "no stream is left behind";
}

// Each call here lacks an argument: a constructor without both its receiver and its name, a method
// without its handle, or a write without its value.
TEST_F(FileNativesTest, TooFewArgumentsDoNothing) {
  Put("files/r.txt", "abc");
  const TValueRec reader = OpenReader("r.txt");
  const TValueRec writer = OpenWriter("w.txt");
  struct Case {
    const char* name;
    std::vector<TValueRec> args;
  } cases[] = {
      {"FileReader._n_FileReader", {Text("r.txt")}},
      {"FileReader._n_FileReader", {}},
      {"FileReader._n_read", {}},
      {"FileReader._n_readLn", {}},
      {"FileReader._n_close", {}},
      {"FileWriter._n_FileWriter", {Text("x.txt")}},
      {"FileWriter._n_write", {writer}},
      {"FileWriter._n_writeLn", {writer}},
      {"FileWriter._n_close", {}},
  };
  for (const Case& c : cases) {
    // Every short call answers the integer kReceiver and leaves the open streams untouched.
    const TValueRec answer = Call(c.name, c.args);
    EXPECT_EQ(answer.tag, vm::kTagInt) << c.name;
    EXPECT_EQ(vm::IntOf(answer), kReceiver) << c.name;
  }
  EXPECT_EQ(ReadLine(reader), "abc");
  Call("FileWriter._n_close", {writer});
  // The writes that lacked a value wrote nothing, so w.txt is empty, though it was created when
  // the writer opened.
  EXPECT_EQ(Get("files/w.txt"), "");
  EXPECT_EQ(FilesOnDisk(), (std::vector<std::string>{"r.txt", "w.txt"}));
}

TEST_F(FileNativesTest, ForgedClosedAndWrongKindHandlesDoNothing) {
  Put("files/r.txt", "abc");
  const TValueRec reader = OpenReader("r.txt");
  const TValueRec writer = OpenWriter("w.txt");
  const TValueRec closed = OpenReader("r.txt");
  Call("FileReader._n_close", {closed});
  // What a script holds after a failed open, and worse.
  const std::vector<TValueRec> not_readers = {
      IntValue(0), vm::NullValue(), HostRef(0),    HostRef(reader.payload ^ 0x200000),
      closed,      writer,          Text("r.txt"), IntValue(static_cast<int32_t>(reader.payload))};
  for (const TValueRec& value : not_readers) {
    EXPECT_EQ(ReadByte(value), std::nullopt) << vm::ToText(machine, value);
    EXPECT_EQ(ReadLine(value), std::nullopt) << vm::ToText(machine, value);
    // Closing something that is not a reader also answers kReceiver.
    EXPECT_EQ(vm::IntOf(Call("FileReader._n_close", {value})), kReceiver);
  }
  // Neither an unknown payload, a closed reader nor a live reader may be used as a writer.
  const std::vector<TValueRec> not_writers = {IntValue(0), HostRef(writer.payload + 7), closed,
                                              reader};
  for (const TValueRec& value : not_writers) {
    Call("FileWriter._n_write", {value, IntValue(65)});
    WriteText(value, Text("lost"));
    Call("FileWriter._n_close", {value});
  }
  EXPECT_EQ(ReadLine(reader), "abc") << "the reader was neither written nor closed";
  WriteText(writer, Text("kept"));
  Call("FileWriter._n_close", {writer});
  // Closing a writer a second time does nothing.
  Call("FileWriter._n_close", {writer});
  EXPECT_EQ(Get("files/w.txt"), "kept");
  EXPECT_EQ(Get("files/r.txt"), "abc");
}

TEST_F(FileNativesTest, WritersLeftOpenAreFlushedWhenTheMachineGoes) {
  const std::string text(6000, 'q');
  {
    vm::Machine other;
    // The name 1 becomes the file "1". This machine is destroyed at the end of the block with its
    // writer still open.
    const TValueRec writer = Call(other, "FileWriter._n_FileWriter", {IntValue(0), IntValue(1)});
    ASSERT_EQ(writer.tag, vm::kTagHost);
    for (char c : text)
      Call(other, "FileWriter._n_write", {writer, IntValue(c)});
    // After 6000 single-byte writes, only 4096 bytes are on disk: the writer holds the rest until
    // its buffer fills or it is closed.
    EXPECT_EQ(Get("files/1").size(), 4096u);
    Put("files/2", "r");
    // A reader is also left open, so destroying the machine with streams of both kinds open must
    // not fail.
    ASSERT_EQ(Call(other, "FileReader._n_FileReader", {IntValue(0), IntValue(2)}).tag,
              vm::kTagHost);
  }
  // Destroying the machine flushed the remaining 1904 bytes.
  EXPECT_EQ(Get("files/1"), text);
}

TEST_F(FileNativesTest, AWriteThatFailsAtTheCloseIsRaisedAndTheWriterIsGone) {
  const TValueRec text = Text(std::string(100, 'x'));
  const TValueRec writer = OpenWriter("full.txt");
  ASSERT_EQ(writer.tag, vm::kTagHost);
  // 100 bytes stay in the writer's buffer, so nothing reaches the disk before the close.
  WriteText(writer, text);
  {
    // With a 50-byte limit, the flush at close can write only half the text and then fails.
    testing::FileSizeLimit limit(50);
    ASSERT_TRUE(limit.ok()) << "the file size limit could not be set";
    EXPECT_THROW(Call("FileWriter._n_close", {writer}), platform::FileError);
  }
  // The writer is removed from the host table even though its close raised an error, so a second
  // close finds nothing and does not throw.
  EXPECT_EQ(machine.hosts().Find(writer.payload, vm::HostKind::kOutputStream), nullptr);
  EXPECT_NO_THROW(Call("FileWriter._n_close", {writer}));
  EXPECT_EQ(Get("files/full.txt"), std::string(50, 'x'));
}

}  // namespace
}  // namespace pelka::storage
