#pragma once
// The record primitives of the files the player writes itself (memory cards, compiled classes).
// An integer is 32 bits, signed, least significant byte first. A string is an integer n = byte
// length + 1, then the bytes and one zero byte; it reads back up to its first zero byte. A string
// list is an integer count, then each string.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/error.h"

namespace pelka::storage {

// A record that does not fit the bytes it is read from, or a length that cannot be a length.
class RecordError : public platform::Error {
 public:
  using Error::Error;
};

void WriteInt32(std::string& out, int32_t value);
// Raises RecordError for a text whose length + 1 does not fit an integer.
void WriteString(std::string& out, std::string_view text);
void WriteStringList(std::string& out, const std::vector<std::string>& list);

// Reads records one after another from a byte buffer that outlives the reader. A record that
// would run past the end of the buffer raises RecordError and leaves the position where it was:
// nothing beyond the buffer is ever read.
class RecordReader {
 public:
  explicit RecordReader(std::string_view bytes) : bytes_(bytes) {}
  // The reader keeps a view: a temporary buffer would be gone before the first read.
  explicit RecordReader(std::string&&) = delete;

  int32_t ReadInt32();
  // A negative length is an error; a length of 0 reads as the empty string.
  std::string ReadString();
  // A negative count is an error.
  std::vector<std::string> ReadStringList();
  // The next `count` bytes as they stand.
  std::string_view ReadBytes(size_t count);

  size_t position() const { return position_; }
  size_t remaining() const { return bytes_.size() - position_; }

 private:
  std::string_view bytes_;
  size_t position_ = 0;
};

}  // namespace pelka::storage
