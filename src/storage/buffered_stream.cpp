#include "storage/buffered_stream.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "platform/file_system.h"

namespace pelka::storage {
namespace {

// A stdio stream on the plain file `path`, or none. Opening never blocks (a FIFO named like a
// game file must not hang the player) and anything but a plain file is refused. The stream is
// unbuffered: the stream's own buffer is the only one, so each fill or flush is one file call.
std::FILE* OpenPlainFile(const platform::FileSystem& files, const std::string& path, bool write) {
  // A zero byte would cut the name short on its way to the file system.
  if (path.find('\0') != std::string::npos) return nullptr;
  const std::string real = files.RealPath(path);
  if (real.empty()) return nullptr;
  const int flags = write ? O_WRONLY | O_CREAT | O_TRUNC : O_RDONLY;
  const int fd = ::open(real.c_str(), flags | O_CLOEXEC | O_NONBLOCK, 0666);
  if (fd < 0) return nullptr;
  struct stat info;
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) ||
      ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) {
    ::close(fd);
    return nullptr;
  }
  std::FILE* file = ::fdopen(fd, write ? "wb" : "rb");
  if (!file) {
    ::close(fd);
    return nullptr;
  }
  std::setvbuf(file, nullptr, _IONBF, 0);
  return file;
}

}  // namespace

TBufferedStream::TBufferedStream(std::FILE* file, std::string path)
    : file_(file), path_(std::move(path)) {}

TBufferedStream::~TBufferedStream() {
  if (file_) std::fclose(file_);
}

TBufferedOutputStream::TBufferedOutputStream(const platform::FileSystem& files,
                                             const std::string& path)
    : TBufferedStream(OpenPlainFile(files, path, true), path) {}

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
  const size_t count = std::exchange(count_, 0);
  if (count == 0 || !file_) return;
  if (std::fwrite(buffer_.data(), 1, count, file_) != count) {
    const int error = errno;
    std::clearerr(file_);
    throw platform::FileError("Cannot write file \"" + path_ + "\": " + std::strerror(error));
  }
}

TBufferedInputStream::TBufferedInputStream(const platform::FileSystem& files,
                                           const std::string& path)
    : TBufferedStream(OpenPlainFile(files, path, false), path) {}

size_t TBufferedInputStream::Read(uint8_t* dest, size_t n) {
  size_t delivered = 0;
  while (delivered < n) {
    if (position_ >= kBufferSize) {
      count_ = file_ ? std::fread(buffer_.data(), 1, kBufferSize, file_) : 0;
      available_ = count_;
      position_ = 0;
    }
    if (available_ == 0) break;
    --available_;
    dest[delivered++] = buffer_[position_++];
  }
  return delivered;
}

bool TBufferedInputStream::Rewind() {
  if (!file_ || std::fseek(file_, 0, SEEK_SET) != 0) return false;
  std::clearerr(file_);
  position_ = kBufferSize;
  available_ = 0;
  count_ = 0;
  return true;
}

}  // namespace pelka::storage
