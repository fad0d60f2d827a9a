/*
 * Wraps an opened file in a 4096-byte buffer. Output collects bytes and writes them in one call
 * when full, on Flush or on destruction. Input refills when its buffer is used up and hands bytes
 * out one at a time. A file that failed to open leaves file_ null, which Flush, Read and Rewind
 * test.
 */
#include "storage/buffered_stream.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>

namespace pelka::storage {

TBufferedStream::TBufferedStream(platform::StreamFile file, std::string path)
    : file_(std::move(file)), path_(std::move(path)) {}

TBufferedOutputStream::TBufferedOutputStream(const platform::FileSystem& files,
                                             const std::string& path)
    : TBufferedStream(files.OpenStream(path, platform::StreamMode::kWrite), path) {}

TBufferedOutputStream::~TBufferedOutputStream() {
  try {
    Flush();
  } catch (const platform::Error&) {
    // Nobody is left to tell.
  }
}

void TBufferedOutputStream::Write(const uint8_t* bytes, size_t n) {
  for (size_t i = 0; i < n; ++i) {
    if (count_ >= kBufferSize) Flush();
    buffer_[count_++] = bytes[i];
  }
}

void TBufferedOutputStream::Flush() {
  // The count is cleared before writing, so a throw leaves an empty buffer and the same bytes are
  // not retried.
  const size_t count = std::exchange(count_, 0);
  if (count == 0 || !file_) return;
  if (std::fwrite(buffer_.data(), 1, count, file_.get()) != count) {
    // errno is saved before further library calls can change it.
    const int error = errno;
    std::clearerr(file_.get());
    throw platform::FileError("Cannot write file \"" + path_ + "\": " + std::strerror(error));
  }
}

TBufferedInputStream::TBufferedInputStream(const platform::FileSystem& files,
                                           const std::string& path)
    : TBufferedStream(files.OpenStream(path, platform::StreamMode::kRead), path) {}

size_t TBufferedInputStream::Read(uint8_t* dest, size_t n) {
  size_t delivered = 0;
  while (delivered < n) {
    if (position_ >= kBufferSize) {
      count_ = file_ ? std::fread(buffer_.data(), 1, kBufferSize, file_.get()) : 0;
      available_ = count_;
      position_ = 0;
    }
    // A short fill leaves position_ below kBufferSize once its bytes run out, so later Reads stop
    // here without asking the file again. A 100-byte file fills 100 bytes, delivers them, then
    // ends.
    if (available_ == 0) break;
    --available_;
    dest[delivered++] = buffer_[position_++];
  }
  return delivered;
}

bool TBufferedInputStream::Rewind() {
  if (!file_ || std::fseek(file_.get(), 0, SEEK_SET) != 0) return false;
  std::clearerr(file_.get());
  position_ = kBufferSize;
  available_ = 0;
  count_ = 0;
  return true;
}

}  // namespace pelka::storage
