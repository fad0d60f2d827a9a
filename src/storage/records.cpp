/*
 * Appends little-endian integers, length-prefixed zero-terminated strings and counted lists to a
 * byte string. RecordReader walks a view with a position, and every read checks the remaining
 * bytes before it moves. ReadString and ReadStringList put the position back on failure, so a
 * caller that catches RecordError still knows where the bad record began.
 */
#include "storage/records.h"

#include <limits>

namespace pelka::storage {

void WriteInt32(std::string& out, int32_t value) {
  // The unsigned cast makes the shifts well defined for negatives: -2 is written as FE FF FF FF.
  const auto bits = static_cast<uint32_t>(value);
  for (int shift = 0; shift < 32; shift += 8)
    out.push_back(static_cast<char>((bits >> shift) & 0xFF));
}

void WriteString(std::string& out, std::string_view text) {
  // The test uses >= because the stored value is the size + 1, which must fit as well.
  if (text.size() >= static_cast<size_t>(std::numeric_limits<int32_t>::max())) {
    throw RecordError("string too long for a record: " + std::to_string(text.size()) + " bytes");
  }
  WriteInt32(out, static_cast<int32_t>(text.size() + 1));
  out.append(text);
  out.push_back('\0');
}

void WriteStringList(std::string& out, const std::vector<std::string>& list) {
  if (list.size() > static_cast<size_t>(std::numeric_limits<int32_t>::max())) {
    throw RecordError("string list too long for a record");
  }
  WriteInt32(out, static_cast<int32_t>(list.size()));
  for (const std::string& text : list)
    WriteString(out, text);
}

std::string_view RecordReader::ReadBytes(size_t count) {
  // The test compares against what is left instead of adding to position_, so a huge count cannot
  // overflow.
  if (count > remaining()) {
    throw RecordError("truncated record: " + std::to_string(count) + " bytes wanted at offset " +
                      std::to_string(position_) + ", " + std::to_string(remaining()) + " left");
  }
  const std::string_view bytes = bytes_.substr(position_, count);
  position_ += count;
  return bytes;
}

int32_t RecordReader::ReadInt32() {
  const std::string_view bytes = ReadBytes(4);
  uint32_t bits = 0;
  // The bytes are taken from the last to the first: 01 02 00 00 gives 0x0201 = 513.
  for (int i = 3; i >= 0; --i)
    bits = (bits << 8) | static_cast<uint8_t>(bytes[static_cast<size_t>(i)]);
  return static_cast<int32_t>(bits);
}

std::string RecordReader::ReadString() {
  const size_t start = position_;
  const int32_t length = ReadInt32();
  if (length < 0) {
    // ReadInt32 has already moved past the length, so the start is restored by hand.
    position_ = start;
    throw RecordError("negative string length " + std::to_string(length) + " at offset " +
                      std::to_string(start));
  }
  std::string_view bytes;
  try {
    bytes = ReadBytes(static_cast<size_t>(length));
  } catch (const RecordError&) {
    position_ = start;
    throw;
  }
  // Only bytes before the first zero are kept; the final zero byte is not checked.
  return std::string(bytes.substr(0, bytes.find('\0')));
}

std::vector<std::string> RecordReader::ReadStringList() {
  const size_t start = position_;
  try {
    const int32_t count = ReadInt32();
    if (count < 0) {
      throw RecordError("negative string count " + std::to_string(count) + " at offset " +
                        std::to_string(start));
    }
    // No reservation from the count: a forged count must not allocate before the strings are
    // there.
    std::vector<std::string> list;
    for (int32_t i = 0; i < count; ++i)
      list.push_back(ReadString());
    return list;
  } catch (const RecordError&) {
    // This rewinds past the count and any strings already read, not just the failing one.
    position_ = start;
    throw;
  }
}

}  // namespace pelka::storage
