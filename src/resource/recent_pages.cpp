/*
 * Maintains the recent-page list: adds move a path to the front and trim the list, and loading
 * rebuilds the list from cookie entries.
 */
#include "resource/recent_pages.h"

#include <algorithm>

#include "platform/file_system.h"
#include "platform/paths.h"
#include "storage/cookies.h"

namespace pelka::resource {

void RecentPages::addRecentPage(const std::string& path) {
  const std::string lower = platform::ToLowerAscii(path);
  // Case is ignored, so adding "A.cmml" removes an earlier "a.cmml" and keeps the new spelling.
  std::erase_if(pages_,
                [&](const std::string& page) { return platform::ToLowerAscii(page) == lower; });
  pages_.insert(pages_.begin(), path);
  // The oldest entries beyond kMaxPages are dropped.
  if (pages_.size() > kMaxPages) pages_.resize(kMaxPages);
}

void RecentPages::loadRecentPages(const storage::Cookies& cookies,
                                  const platform::FileSystem& files,
                                  const std::string& program_dir) {
  pages_.clear();
  // Loading keeps up to kCookieEntries paths; kMaxPages applies only at the next add.
  for (int i = 0; i < kCookieEntries; ++i) {
    const std::string path =
        platform::ResolvePath(cookies.GetEnv("RecentPage" + std::to_string(i)), program_dir);
    // Empty cookie values and missing files are skipped, and the order of the rest is kept.
    if (!path.empty() && files.Exists(path)) pages_.push_back(path);
  }
}

}  // namespace pelka::resource
