/*
 * Caches each real folder's entries, grouped under lower-cased CP932 keys, so a name can be
 * matched without regard to letter case. Each listing is stamped with the folder's modification
 * time, and Current drops it once the folder's time differs. That way an edit made by someone else
 * forces a fresh read. FileSystem calls Changing before and Changed after its own edits to keep
 * listings and stamps in step with them.
 */
#include "platform/folder_listings.h"

#include <dirent.h>
#include <sys/stat.h>

#include <optional>

#include "platform/cp932.h"
#include "platform/paths.h"

namespace pelka::platform {

namespace {

// The folder's modification time in nanoseconds; none when it is not a folder.
std::optional<int64_t> Stamp(const std::string& folder) {
  struct stat info;
  // stat follows links, so a link to a folder counts as a folder.
  if (::stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return std::nullopt;
  return static_cast<int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
}

}  // namespace

std::vector<std::string> FolderEntries(const std::string& folder) {
  std::vector<std::string> names;
  DIR* dir = ::opendir(folder.c_str());
  // An unreadable folder has no entries.
  if (dir == nullptr) return names;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  ::closedir(dir);
  return names;
}

FolderListings::Listing* FolderListings::Current(const std::string& folder) {
  const auto kept = listings_.find(folder);
  if (kept == listings_.end()) return nullptr;
  // A folder that is gone gives no stamp, so its listing is erased too.
  if (Stamp(folder) != kept->second.stamp) {
    listings_.erase(kept);
    return nullptr;
  }
  return &kept->second;
}

std::string FolderListings::Match(const std::string& folder, const std::string& name) {
  Listing* listing = Current(folder);
  if (listing == nullptr) {
    // Stamped before reading, so that a change made while the folder is read is seen next time.
    const std::optional<int64_t> stamp = Stamp(folder);
    if (!stamp) return "";
    // At the limit, the whole cache is cleared rather than one listing.
    if (listings_.size() >= kMaxFolders) listings_.clear();
    listing = &listings_[folder];
    listing->stamp = *stamp;
    for (std::string& entry : FolderEntries(folder))
      listing->entries[ToLowerAscii(Utf8ToCp932(entry))].insert(std::move(entry));
  }
  const auto found = listing->entries.find(ToLowerAscii(name));
  if (found == listing->entries.end()) return "";
  // An exact CP932 match is preferred; otherwise the first entry in the key's set is used.
  for (const std::string& entry : found->second) {
    if (Utf8ToCp932(entry) == name) return entry;
  }
  return *found->second.begin();
}

void FolderListings::Changing(const std::string& folder) {
  // Drops a listing already made stale by someone else, so the restamp in Changed cannot hide that
  // change.
  Current(folder);
}

void FolderListings::Changed(const std::string& folder, const std::string& entry, bool present) {
  const auto kept = listings_.find(folder);
  // Only listings already kept are updated. The folder is restamped, and a key whose last entry
  // goes is removed.
  if (kept == listings_.end()) return;
  const std::optional<int64_t> stamp = Stamp(folder);
  if (!stamp) {
    listings_.erase(kept);
    return;
  }
  kept->second.stamp = *stamp;
  const std::string key = ToLowerAscii(Utf8ToCp932(entry));
  if (present) {
    kept->second.entries[key].insert(entry);
    return;
  }
  const auto named = kept->second.entries.find(key);
  if (named == kept->second.entries.end()) return;
  named->second.erase(entry);
  if (named->second.empty()) kept->second.entries.erase(named);
}

}  // namespace pelka::platform
