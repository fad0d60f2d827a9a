#pragma once
// A scratch folder holding a memory card file save.dat, and the bytes of cards built from items.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/file_system.h"
#include "resource/scratch_folder.h"
#include "storage/memory_card.h"
#include "storage/records.h"

namespace pelka::storage::testing {

using CardItems = std::vector<std::pair<std::string, std::string>>;

// 64 bytes that no write may change.
inline std::string CardHeader() {
  std::string header;
  for (int i = 0; i < static_cast<int>(kCardHeaderSize); ++i)
    header.push_back(static_cast<char>(0xC0 ^ i));
  return header;
}

// A well-formed card with `items` in order.
inline std::string CardBytes(const CardItems& items) {
  std::string bytes = CardHeader();
  WriteInt32(bytes, static_cast<int32_t>(items.size()));
  for (const auto& [name, data] : items) {
    WriteInt32(bytes, static_cast<int32_t>(name.size()));
    bytes += name;
    bytes.push_back('\0');
    WriteInt32(bytes, static_cast<int32_t>(data.size()));
    bytes += data;
  }
  return bytes;
}

// A test's own folder with the card save.dat in it (not made until written).
class CardFolder {
 public:
  void WriteCard(const std::string& bytes) const { files.WriteFile(card, bytes); }
  std::string CardOnDisk() const { return files.ReadFile(card); }
  // The names of the files in the folder, sorted.
  std::vector<std::string> Entries() const { return files.ListFiles(folder.inside(), ""); }

  resource::testing::ScratchFolder folder{"pelka_memory_card"};
  platform::FileSystem files;
  std::string card = folder.inside() + "\\save.dat";
};

}  // namespace pelka::storage::testing
