#pragma once
// Buffered file streams. Scripts read and write files one byte per native call; the 4096-byte
// buffer turns that into one file call per 4096 bytes. A script holds a stream as a host
// reference; the host table owns it, so a stream a script never closed is still flushed and
// closed when the table goes away.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/file_system.h"
#include "vm/host_table.h"

namespace pelka::storage {

class TBufferedStream : public vm::HostObject {
 public:
  static constexpr size_t kBufferSize = 4096;

  TBufferedStream(const TBufferedStream&) = delete;
  TBufferedStream& operator=(const TBufferedStream&) = delete;

  // False when the file could not be opened; such a stream reads nothing and writes nowhere.
  bool is_open() const { return file_ != nullptr; }
  // The inside path the stream was opened on, for messages.
  const std::string& path() const { return path_; }

 protected:
  TBufferedStream(platform::StreamFile file, std::string path);

  platform::StreamFile file_;
  std::string path_;
  std::array<uint8_t, kBufferSize> buffer_{};
  // Bytes in the buffer: waiting to be written, or read from the file by the last fill.
  size_t count_ = 0;
};

class TBufferedOutputStream : public TBufferedStream {
 public:
  static constexpr vm::HostKind kHostKind = vm::HostKind::kOutputStream;

  // Creates the plain file `path` (an inside path), replacing one that exists; its folder must
  // exist.
  TBufferedOutputStream(const platform::FileSystem& files, const std::string& path);
  // Flushes, then closes. A write that fails here cannot be reported and is dropped.
  ~TBufferedOutputStream() override;
  const char* HostClassName() const override { return "TBufferedOutputStream"; }

  // Appends the bytes, flushing each time the buffer is full before taking the next byte.
  void Write(const uint8_t* bytes, size_t n);
  // Writes the buffered bytes to the file and empties the buffer. A failed write throws
  // platform::FileError; the buffered bytes are dropped either way, so the error is raised once.
  void Flush();
};

class TBufferedInputStream : public TBufferedStream {
 public:
  static constexpr vm::HostKind kHostKind = vm::HostKind::kInputStream;

  // Opens the existing plain file `path` (an inside path).
  TBufferedInputStream(const platform::FileSystem& files, const std::string& path);
  const char* HostClassName() const override { return "TBufferedInputStream"; }

  // Delivers up to `n` bytes into `dest`; fewer only at the end of the file. The buffer is filled
  // from the file only once its last byte has been delivered, and a fill that gets nothing is the
  // end: the file is not asked again.
  size_t Read(uint8_t* dest, size_t n);
  // Starts over at the first byte of the file; false when the file cannot be repositioned.
  bool Rewind();

 private:
  // Next byte of the buffer to deliver; kBufferSize makes the next Read fill the buffer.
  size_t position_ = kBufferSize;
  size_t available_ = 0;
};

}  // namespace pelka::storage
