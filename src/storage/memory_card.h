#pragma once
// Memory cards: the files of named text items that games keep their saved data in.
//
//   header   64 bytes, never interpreted, carried over by every write
//   count    integer N (records.h)
//   N items  name length L; the name and one zero byte (L + 1 bytes); data length D; the data
//
// Item names compare byte for byte, with case, and are at most 1022 bytes long. The player never
// creates a card file. A card that does not hold the items its count promises, or whose lengths
// cannot be right, is damaged: it is neither read nor rewritten, and the caller gets an error
// naming the file.
#include <cstddef>
#include <string>
#include <string_view>

namespace pelka::platform {
class FileSystem;
}

namespace pelka::storage {

inline constexpr size_t kCardHeaderSize = 64;
inline constexpr size_t kMaxItemNameLength = 1022;

// The data of the last item named `name`, up to its first zero byte; "" when there is none.
std::string GetItem(const platform::FileSystem& files, const std::string& file,
                    std::string_view name);

// Stores `data` under `name`: every item of that name is replaced where it stands; without one,
// the item is appended and the count raised. The new card is written to a temporary file in the
// card's folder, copied over the card, and the temporary file deleted.
void SetItem(const platform::FileSystem& files, const std::string& file, std::string_view name,
             std::string_view data);

// The bytes of the card file; a missing file raises the file-open error, since the player never
// makes a card.
std::string ReadCardFile(const platform::FileSystem& files, const std::string& file);

// The temporary file SetItem writes for `file`: in its folder, its name without extension
// ("untitled" when that is empty) + "[" + n + "]" + its extension, for the smallest n from 0 up
// that names nothing yet.
std::string TemporaryCardPath(const platform::FileSystem& files, const std::string& file);

}  // namespace pelka::storage
