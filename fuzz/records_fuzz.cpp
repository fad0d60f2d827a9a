// The records of the files the player writes itself and the accessible-file header that byte
// files begin with: any bytes are read record by record, each record inside the bytes or refused
// with RecordError that leaves the position where it was; the header check never reads past its
// buffer.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "fuzz_support.h"
#include "storage/accessible_header.h"
#include "storage/records.h"

using namespace pelka;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes = fuzz::Bytes(data, size);
  storage::TfHeader header;
  std::memcpy(header.data(), data, std::min(size, storage::TfHeader::kSize));
  int warnings = 0;
  const bool valid = header.Check([&warnings](const std::string&) { ++warnings; });
  if (valid == (warnings != 0) || valid != header.valid()) std::abort();
  if (valid && bytes.substr(0, storage::TfHeader::kMark.size()) != storage::TfHeader::kMark)
    std::abort();

  // The bytes after the header as records; each byte of the header's first word picks a kind.
  storage::RecordReader reader(bytes.substr(std::min(size, size_t{4})));
  for (size_t step = 0; step < 64 && reader.remaining() > 0; ++step) {
    const size_t at = reader.position();
    try {
      switch (size > 0 ? (data[step % std::min(size, size_t{4})] >> (2 * (step % 4))) % 4 : 0) {
        case 0:
          reader.ReadInt32();
          break;
        case 1:
          reader.ReadString();
          break;
        case 2:
          reader.ReadStringList();
          break;
        default:
          reader.ReadBytes(reader.remaining() / 2 + 1);
          break;
      }
    } catch (const storage::RecordError&) {
      if (reader.position() != at) std::abort();
      break;
    }
    if (reader.position() <= at) std::abort();
  }
  return 0;
}
