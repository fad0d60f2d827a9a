// Buffered file streams: what reaches the file and when, what a read delivers, and which files
// they refuse to open.
#include "storage/buffered_stream.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "file_size_limit.h"
#include "platform/file_system.h"
#include "resource/scratch_folder.h"

namespace pelka::storage {
namespace {

constexpr size_t kBuffer = TBufferedStream::kBufferSize;

// Byte i is (i * 7 + i / 256) & 0xFF, so the pattern shifts every 256 bytes: byte 0 is 0 but byte
// 256 is 1793 & 0xFF = 1. A block written to the wrong place therefore shows.
std::string Pattern(size_t n) {
  std::string bytes(n, '\0');
  for (size_t i = 0; i < n; ++i)
    bytes[i] = static_cast<char>((i * 7 + i / 256) & 0xFF);
  return bytes;
}

class BufferedStreamTest : public ::testing::Test {
 protected:
  // Inside is the path handed to the streams, joined with a backslash. Real is the host path the
  // test reads and writes directly.
  std::string Inside(const std::string& name) const { return scratch.inside() + "\\" + name; }
  std::filesystem::path Real(const std::string& name) const { return scratch.path() / name; }
  void Put(const std::string& name, const std::string& bytes) const {
    std::ofstream(Real(name), std::ios::binary) << bytes;
  }
  std::string Get(const std::string& name) const {
    std::ifstream in(Real(name), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  static void Write(TBufferedOutputStream& out, const std::string& bytes) {
    out.Write(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  }
  static std::string Read(TBufferedInputStream& in, size_t n) {
    std::string bytes(n, '\0');
    // The string is resized to the count Read returned, so a short read shows in its size.
    bytes.resize(in.Read(reinterpret_cast<uint8_t*>(bytes.data()), n));
    return bytes;
  }

  resource::testing::ScratchFolder scratch{"pelka_buffered"};
  platform::FileSystem files;
};

TEST_F(BufferedStreamTest, OutputReachesTheFileOneFullBufferAtATime) {
  const std::string bytes = Pattern(2 * kBuffer + 100);
  auto out = std::make_unique<TBufferedOutputStream>(files, Inside("out.bin"));
  ASSERT_TRUE(out->is_open());
  EXPECT_EQ(std::filesystem::file_size(Real("out.bin")), 0u);
  // Data reaches the file only when the buffer is full and one more byte arrives. At that point
  // exactly kBuffer bytes are written.
  Write(*out, bytes.substr(0, kBuffer));
  EXPECT_EQ(std::filesystem::file_size(Real("out.bin")), 0u) << "a full buffer waits";
  Write(*out, bytes.substr(kBuffer, 1));
  EXPECT_EQ(std::filesystem::file_size(Real("out.bin")), kBuffer) << "the next byte flushes it";
  Write(*out, bytes.substr(kBuffer + 1));
  EXPECT_EQ(std::filesystem::file_size(Real("out.bin")), 2 * kBuffer);
  out->Flush();
  EXPECT_EQ(Get("out.bin"), bytes);
  // A Flush with nothing pending and an empty Write change nothing, and destroying the stream
  // afterwards leaves the file as it is.
  out->Flush();  // nothing left to write
  Write(*out, "");
  out.reset();
  EXPECT_EQ(Get("out.bin"), bytes);
}

TEST_F(BufferedStreamTest, ClosingFlushesWhatIsLeft) {
  {
    TBufferedOutputStream out(files, Inside("tail.bin"));
    Write(out, "abc");
    EXPECT_EQ(Get("tail.bin"), "");
  }
  EXPECT_EQ(Get("tail.bin"), "abc");
}

TEST_F(BufferedStreamTest, OutputReplacesAFileAndFindsItWhateverItsLetterCase) {
  // The file exists only as "Old.TXT", so opening "old.txt" must find it regardless of letter case
  // and replace its contents.
  Put("Old.TXT", "previous contents");
  {
    TBufferedOutputStream out(files, Inside("old.txt"));
    ASSERT_TRUE(out.is_open());
    Write(out, "new");
  }
  EXPECT_EQ(Get("Old.TXT"), "new");
}

TEST_F(BufferedStreamTest, InputDeliversWhatIsAskedUntilTheEnd) {
  const std::string bytes = Pattern(2 * kBuffer + 1808);  // 10000 bytes
  Put("in.bin", bytes);
  TBufferedInputStream in(files, Inside("in.bin"));
  ASSERT_TRUE(in.is_open());
  std::string got;
  for (size_t want : {3000u, 3000u, 3000u}) {
    const std::string part = Read(in, want);
    EXPECT_EQ(part.size(), want);
    got += part;
  }
  // After 9000 bytes only 1000 remain, so the fourth read of 3000 returns 1000.
  EXPECT_EQ(Read(in, 3000).size(), 1000u);
  got += bytes.substr(9000);
  EXPECT_EQ(got, bytes);
  // Reads at the end keep returning nothing.
  EXPECT_EQ(Read(in, 1), "");
  EXPECT_EQ(Read(in, 1), "");
}

TEST_F(BufferedStreamTest, EndsAtBufferBoundariesAndInEmptyFiles) {
  // Sizes sit on each side of a buffer boundary and at zero. ASSERT_LE stops the loop if bytes
  // keep coming past the file's size.
  for (size_t size : {size_t{0}, size_t{1}, kBuffer - 1, kBuffer, kBuffer + 1, 2 * kBuffer}) {
    const std::string bytes = Pattern(size);
    Put("edge.bin", bytes);
    TBufferedInputStream in(files, Inside("edge.bin"));
    std::string got;
    while (true) {
      const std::string byte = Read(in, 1);
      if (byte.empty()) break;
      got += byte;
      ASSERT_LE(got.size(), size) << size;
    }
    EXPECT_EQ(got, bytes) << size;
    EXPECT_EQ(Read(in, 10), "") << size;
  }
}

// A short fill is the end: bytes added to the file later are not read.
TEST_F(BufferedStreamTest, AShortFillIsTheEnd) {
  Put("grow.bin", "abc");
  TBufferedInputStream in(files, Inside("grow.bin"));
  EXPECT_EQ(Read(in, 10), "abc");
  std::ofstream(Real("grow.bin"), std::ios::binary | std::ios::app) << "def";
  // Once a read came back short, the stream stays at its end, and "def" appended later is not
  // read.
  EXPECT_EQ(Read(in, 10), "");
}

TEST_F(BufferedStreamTest, RewindStartsOverAtTheFirstByte) {
  const std::string bytes = Pattern(kBuffer + 10);
  Put("again.bin", bytes);
  TBufferedInputStream in(files, Inside("again.bin"));
  EXPECT_EQ(Read(in, 96), bytes.substr(0, 96));
  // Rewind restarts at byte 0 even after a fill, and a read of kBuffer + 20 returns only the
  // kBuffer + 10 bytes that exist.
  ASSERT_TRUE(in.Rewind());
  EXPECT_EQ(Read(in, kBuffer + 20), bytes);
  ASSERT_TRUE(in.Rewind());
  EXPECT_EQ(Read(in, 5), bytes.substr(0, 5));
}

TEST_F(BufferedStreamTest, OnlyPlainFilesOpen) {
  std::filesystem::create_directories(Real("folder"));
  // A named pipe would block an ordinary open for reading, so the stream must refuse it without
  // hanging.
  ASSERT_EQ(::mkfifo(Real("pipe").c_str(), 0600), 0);
  struct Case {
    const char* label;
    std::string path;
  } cases[] = {
      {"missing", Inside("missing.bin")},
      {"folder", Inside("folder")},
      {"named pipe (must not hang)", Inside("pipe")},
      {"in a missing folder", Inside("nowhere\\x.bin")},
      {"zero byte in the name", Inside(std::string("a\0b", 3))},
      {"drive letter", "C:\\x.bin"},
      {"empty", ""},
  };
  // Every bad path leaves input closed, with empty reads and a failing Rewind.
  for (const Case& c : cases) {
    TBufferedInputStream in(files, c.path);
    EXPECT_FALSE(in.is_open()) << c.label;
    EXPECT_EQ(Read(in, 5), "") << c.label;
    EXPECT_FALSE(in.Rewind()) << c.label;
    // Output creates a missing file, so the missing case is checked for input only.
    if (std::string(c.label) == "missing") continue;
    TBufferedOutputStream out(files, c.path);
    EXPECT_FALSE(out.is_open()) << c.label;
    Write(out, "lost");
    // Writes to an output that did not open are dropped without throwing.
    EXPECT_NO_THROW(out.Flush()) << c.label;
  }
  // The name "a\0b" must not open or create a file named "a".
  EXPECT_FALSE(std::filesystem::exists(Real("a"))) << "the name is not cut at the zero byte";
  EXPECT_TRUE(std::filesystem::is_directory(Real("folder")));
}

TEST_F(BufferedStreamTest, HostObjectsOfTheirKinds) {
  Put("k.bin", "x");
  TBufferedInputStream in(files, Inside("k.bin"));
  TBufferedOutputStream out(files, Inside("k2.bin"));
  EXPECT_STREQ(in.HostClassName(), "TBufferedInputStream");
  EXPECT_STREQ(out.HostClassName(), "TBufferedOutputStream");
  EXPECT_EQ(TBufferedInputStream::kHostKind, vm::HostKind::kInputStream);
  EXPECT_EQ(TBufferedOutputStream::kHostKind, vm::HostKind::kOutputStream);
  EXPECT_EQ(in.path(), Inside("k.bin"));
}

TEST_F(BufferedStreamTest, AFailedWriteIsReportedOnceAndNotRetried) {
  TBufferedOutputStream out(files, Inside("full.bin"));
  ASSERT_TRUE(out.is_open());
  Write(out, Pattern(kBuffer));
  {
    // The limit is set below kBuffer, so flushing the full buffer must fail while it is in force.
    testing::FileSizeLimit limit(1000);
    ASSERT_TRUE(limit.ok()) << "the file size limit could not be set";
    EXPECT_THROW(out.Flush(), platform::FileError);
    // The second Flush does not retry the failed bytes, so it throws nothing. After the limit is
    // lifted, "z" still reaches the end of the file.
    EXPECT_NO_THROW(out.Flush());
    Write(out, "z");
  }
  out.Flush();
  EXPECT_EQ(Get("full.bin").back(), 'z');
}

}  // namespace
}  // namespace pelka::storage
