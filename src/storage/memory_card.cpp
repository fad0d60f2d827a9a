#include "storage/memory_card.h"

#include <cstdint>
#include <limits>
#include <vector>

#include "platform/error.h"
#include "platform/file_system.h"
#include "platform/paths.h"
#include "storage/messages.h"
#include "storage/records.h"

namespace pelka::storage {
namespace {

struct CardItem {
  std::string_view name;    // up to the zero byte
  std::string_view data;    // all D bytes
  std::string_view record;  // the whole item as stored
};

struct Card {
  std::string_view head;  // the header and the count
  int32_t count = 0;
  std::vector<CardItem> items;
};

// The name as the card can hold it: a stored name ends at its zero byte, so a name with a zero
// byte in it would never be found again.
std::string_view ItemKey(std::string_view name) {
  if (name.size() > kMaxItemNameLength) throw platform::Error(MsgItemNameTooLong());
  return name.substr(0, name.find('\0'));
}

// Walks every item the count promises; anything that does not fit is damage.
Card ParseCard(const std::string& file, std::string_view bytes) {
  auto damaged = [&file](const std::string& reason) {
    return platform::Error(MsgDamagedCard(file, reason));
  };
  Card card;
  RecordReader reader(bytes);
  try {
    reader.ReadBytes(kCardHeaderSize);
    card.count = reader.ReadInt32();
    card.head = bytes.substr(0, reader.position());
    if (card.count < 0) throw damaged("negative item count " + std::to_string(card.count));
    for (int32_t i = 0; i < card.count; ++i) {
      const size_t start = reader.position();
      const std::string item = "item " + std::to_string(i + 1) + ": ";
      const int32_t name_length = reader.ReadInt32();
      if (name_length < 0 || static_cast<size_t>(name_length) > kMaxItemNameLength) {
        throw damaged(item + "name length " + std::to_string(name_length));
      }
      const std::string_view name = reader.ReadBytes(static_cast<size_t>(name_length) + 1);
      if (name.back() != '\0') throw damaged(item + "name without its zero byte");
      const int32_t data_length = reader.ReadInt32();
      if (data_length < 0) throw damaged(item + "data length " + std::to_string(data_length));
      const std::string_view data = reader.ReadBytes(static_cast<size_t>(data_length));
      card.items.push_back(
          {name.substr(0, name.find('\0')), data, bytes.substr(start, reader.position() - start)});
    }
  } catch (const RecordError& error) {
    throw damaged(error.message());
  }
  return card;
}

void WriteItem(std::string& out, std::string_view name, std::string_view data) {
  if (data.size() > static_cast<size_t>(std::numeric_limits<int32_t>::max())) {
    throw platform::Error("memory card item too long: " + std::to_string(data.size()) + " bytes");
  }
  WriteInt32(out, static_cast<int32_t>(name.size()));
  out.append(name);
  out.push_back('\0');
  WriteInt32(out, static_cast<int32_t>(data.size()));
  out.append(data);
}

// Removes a temporary file that a failed write may have left; the error being raised matters
// more than a failure here.
void DiscardTemporary(const platform::FileSystem& files, const std::string& temporary) {
  try {
    if (files.Exists(temporary)) files.DeleteFile(temporary);
  } catch (const platform::Error&) {
  }
}

// The card is replaced only by a copy of a complete temporary file, and put back as it was when
// the copy breaks off; the temporary file is kept when even that fails, since it then holds the
// only whole card.
void ReplaceCard(const platform::FileSystem& files, const std::string& file,
                 std::string_view old_bytes, std::string_view new_bytes) {
  const std::string temporary = TemporaryCardPath(files, file);
  try {
    files.WriteFile(temporary, new_bytes);
  } catch (const platform::Error&) {
    DiscardTemporary(files, temporary);
    throw;
  }
  try {
    files.CopyFile(temporary, file);
  } catch (const platform::Error&) {
    try {
      files.WriteFile(file, old_bytes);
      DiscardTemporary(files, temporary);
    } catch (const platform::Error&) {
    }
    throw;
  }
  files.DeleteFile(temporary);
}

}  // namespace

std::string GetItem(const platform::FileSystem& files, const std::string& file,
                    std::string_view name) {
  const std::string_view key = ItemKey(name);
  const std::string bytes = ReadCardFile(files, file);
  std::string_view found;
  for (const CardItem& item : ParseCard(file, bytes).items) {
    if (item.name == key) found = item.data;
  }
  return std::string(found.substr(0, found.find('\0')));
}

void SetItem(const platform::FileSystem& files, const std::string& file, std::string_view name,
             std::string_view data) {
  const std::string_view key = ItemKey(name);
  const std::string bytes = ReadCardFile(files, file);
  const Card card = ParseCard(file, bytes);
  std::string out(card.head);
  bool replaced = false;
  for (const CardItem& item : card.items) {
    if (item.name == key) {
      WriteItem(out, key, data);
      replaced = true;
    } else {
      out.append(item.record);
    }
  }
  if (!replaced) {
    // The count cannot be at its limit: every item takes at least 9 bytes of the file.
    WriteItem(out, key, data);
    std::string count;
    WriteInt32(count, card.count + 1);
    out.replace(kCardHeaderSize, count.size(), count);
  }
  ReplaceCard(files, file, bytes, out);
}

std::string ReadCardFile(const platform::FileSystem& files, const std::string& file) {
  if (!files.IsFile(file)) throw platform::FileError(platform::CannotOpenFileMessage(file));
  return files.ReadFile(file);
}

std::string TemporaryCardPath(const platform::FileSystem& files, const std::string& file) {
  const std::string name = platform::SplitPath(file).back();
  const std::string folder = file.substr(0, file.size() - name.size());
  // A dot is never part of a double-byte character.
  const size_t dot = name.rfind('.');
  std::string stem = name.substr(0, dot);
  const std::string extension = dot == std::string::npos ? "" : name.substr(dot);
  if (stem.empty()) stem = "untitled";
  for (uint64_t n = 0;; ++n) {
    std::string candidate = folder + stem + "[" + std::to_string(n) + "]" + extension;
    if (!files.NameTaken(candidate)) return candidate;
  }
}

}  // namespace pelka::storage
