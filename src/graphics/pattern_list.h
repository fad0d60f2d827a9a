#pragma once
// Character patterns: rectangles cut out of one loaded image (a pattern set), numbered over all
// the sets in use in list order.
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "graphics/rect.h"
#include "graphics/surface.h"

namespace pelka::graphics {

class TPatCache;

// One pattern: its rectangle on the set's surface (the frame lies one pixel outside it) and the
// stored pixel value of the frame's top-left corner, its transparent colour.
struct TPatElem {
  int32_t Left = 0;
  int32_t Top = 0;
  int32_t Right = 0;
  int32_t Bottom = 0;
  int32_t ColorKey = 0;

  bool operator==(const TPatElem&) const = default;
};

// A pattern set: one bitmap file's picture and the patterns cut from it, in cutting order.
class TPatRects {
 public:
  static constexpr int64_t kNoFile = -1;

  std::vector<TPatElem> Elements;
  // The colour key last set on `Surface`; -2 while none has been.
  int32_t CurrentKey = -2;
  graphics::Surface Surface;
  // The file's modification stamp when the set was made, kNoFile when it did not exist.
  int64_t FileTime = kNoFile;

  // Sets the surface's colour key to the element's, unless it is the key already set.
  void UseColorKey(const TPatElem& element);
};

// The ordered pattern sets in use; it refers to sets owned elsewhere and never frees them. The
// same set may appear more than once.
class TPatternList {
 public:
  struct Location {
    int32_t set = -1;
    int32_t index = -1;
    bool operator==(const Location&) const = default;
  };
  // A pattern found for drawing: its set and element.
  struct Found {
    TPatRects* set = nullptr;
    const TPatElem* element = nullptr;
  };

  // Where Locate reports a set index beyond 200 ("201??"): the player shows it in a message box.
  void set_report(std::function<void(const std::string&)> report) { report_ = std::move(report); }

  void AddPatternSet(TPatRects* set) { sets_.push_back(set); }
  // Appends the set of a bitmap file from the cache (MakeAllSpPats), cutting it when needed.
  void AddPatternFile(TPatCache& cache, const std::string& file,
                      std::vector<std::string>& console_lines);
  int32_t SetCount() const { return static_cast<int32_t>(sets_.size()); }
  TPatRects* SetAt(int32_t i) const { return sets_[i]; }

  // (set index, index in set) of pattern n, or (-1, -1) when there is none.
  Location Locate(int64_t n) const;
  int64_t PatternCount() const;
  // Removes the set that holds pattern n and every later set; nothing when n names no pattern.
  void TruncateAt(int64_t n);
  // (Right - Left, Bottom - Top) of pattern n, or (0, 0) when there is none.
  Size PatternSize(int64_t n) const;
  // The set and element of pattern n; nulls when there is none.
  Found Lookup(int64_t n) const;

 private:
  std::vector<TPatRects*> sets_;
  std::function<void(const std::string&)> report_;
};

}  // namespace pelka::graphics
