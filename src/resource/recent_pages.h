#pragma once
// The recently opened pages, most recent first, as the player's menus offer them. Read from the
// cookies at start-up and never written back.
#include <string>
#include <vector>

namespace pelka::platform {
class FileSystem;
}
namespace pelka::storage {
class Cookies;
}

namespace pelka::resource {

class RecentPages {
 public:
  static constexpr size_t kMaxPages = 9;
  // The cookie values RecentPage0 to RecentPage9.
  static constexpr int kCookieEntries = 10;

  // Moves `path` (letter case ignored) or adds it to the front, keeping at most kMaxPages.
  void addRecentPage(const std::string& path);
  // Replaces the list by the cookie values RecentPage0 to RecentPage9, resolved against the
  // system folder, that name existing files.
  void loadRecentPages(const storage::Cookies& cookies, const platform::FileSystem& files,
                       const std::string& program_dir);

  const std::vector<std::string>& pages() const { return pages_; }

 private:
  std::vector<std::string> pages_;
};

}  // namespace pelka::resource
