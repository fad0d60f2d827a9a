#pragma once
// The character patterns of the running system as the resource tree sees them: the cache of cut
// bitmap files, the pattern list that numbers the patterns over all files in use, and the
// initialisation of `cpattern` resources that fills it.
#include <cstdint>
#include <string>

#include "graphics/pattern_cache.h"
#include "graphics/pattern_list.h"
#include "resource/resource.h"

namespace pelka::platform {
class FileSystem;
}

namespace pelka::resource {

class ResourceWorld;
class TCPat;

class PatternBook {
 public:
  // `missing_image` stands in for a missing file: "Kernel\images\404.bmp" of the system folder.
  // A set index beyond 200 found for drawing is shown in a message box.
  PatternBook(ResourceWorld& world, const platform::FileSystem& files, std::string missing_image);
  PatternBook(const PatternBook&) = delete;
  PatternBook& operator=(const PatternBook&) = delete;

  graphics::TPatternList& list() { return list_; }
  const graphics::TPatternList& list() const { return list_; }
  int64_t kernel_pattern_count() const { return kernel_pattern_count_; }

  // A cpattern resource's initialisation: its global receives the number of the file's first
  // pattern, then the file's patterns join the list. A missing file is reported with an alert and
  // the missing-file image is used in its place.
  void InitPattern(TCPat& pattern, TInitContext& context);
  // At boot, once the kernel's patterns are in the list.
  void RememberKernelPatterns() { kernel_pattern_count_ = list_.PatternCount(); }
  // When both "usr.patterns" and "patterns" exist: the list starts again with the kernel's
  // patterns, then the project's, each list initialised in order.
  void RebuildPatterns();
  // A page load: the list is cut back to the kernel's patterns and the page's are added again.
  void RebuildForPage();

 private:
  ResourceWorld& world_;
  const platform::FileSystem& files_;
  std::string missing_image_;
  graphics::TPatCache cache_;
  graphics::TPatternList list_;
  int64_t kernel_pattern_count_ = 0;
};

}  // namespace pelka::resource
