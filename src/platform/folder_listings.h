#pragma once
// Finding a folder's entry by its name without regard to letter case. Reading and converting a
// whole folder for each name would make a game that creates files one by one quadratic, so each
// folder's entries are read once, indexed by their lower-cased CP932 name, and kept while the
// folder's change stamp (its modification time) stays the same; the player's own changes are
// added to the index instead of reading the folder again.
#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

namespace pelka::platform {

// The entry names (UTF-8) of the folder at the real path `folder`, other than "." and "..";
// none when it cannot be read.
std::vector<std::string> FolderEntries(const std::string& folder);

class FolderListings {
 public:
  // Folders kept at once; past that the oldest listings are dropped together.
  static constexpr size_t kMaxFolders = 64;

  // The entry of `folder` (a real path) that `name` (CP932) names without regard to letter case:
  // the one whose CP932 name is exactly `name`, else the first in sorted order; "" when none.
  std::string Match(const std::string& folder, const std::string& name);

  // Called before this process adds or removes an entry of `folder`: a listing that the folder's
  // stamp no longer matches (someone else changed it) is dropped.
  void Changing(const std::string& folder);
  // Called after this process added (`present`) or removed the entry `entry` (UTF-8) of `folder`:
  // a kept listing follows, with the folder's new stamp.
  void Changed(const std::string& folder, const std::string& entry, bool present);

 private:
  struct Listing {
    int64_t stamp = 0;
    // Lower-cased CP932 name to the entries (UTF-8, sorted) that have it.
    std::unordered_map<std::string, std::set<std::string>> entries;
  };
  // The kept listing of `folder` if it is still current, else nullptr.
  Listing* Current(const std::string& folder);

  std::unordered_map<std::string, Listing> listings_;
};

}  // namespace pelka::platform
