#pragma once
// The cache of cut pattern files: one per process, outliving pages, so that a bitmap used again
// and unchanged is not loaded and cut again. File names match without regard to letter case.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "graphics/pattern_list.h"

namespace pelka::platform {
class FileSystem;
}

namespace pelka::graphics {

class TPatCache {
 public:
  explicit TPatCache(const platform::FileSystem& files) : files_(files) {}
  TPatCache(const TPatCache&) = delete;
  TPatCache& operator=(const TPatCache&) = delete;

  // The set of the file (an inside path), loaded and cut now unless the cache holds it with the
  // file's current modification stamp. A changed file is made again in the same set, so pattern
  // lists that still refer to the set never hold a freed one. The lines cutting writes to the
  // console are appended to `console_lines`. A file that cannot be read throws the file system's
  // error, a damaged one ImageError; the cache then keeps what it had.
  TPatRects& MakeAllSpPats(const std::string& file, std::vector<std::string>& console_lines);

  size_t size() const { return sets_.size(); }

 private:
  const platform::FileSystem& files_;
  std::map<std::string, std::unique_ptr<TPatRects>> sets_;  // by lower-cased file name
};

}  // namespace pelka::graphics
