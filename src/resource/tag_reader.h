#pragma once
// The markup reader: turns text into a tree of TSGML elements. The syntax is that of four
// patterns: a tag is "<", any bytes but ">", ">"; a tag ending in "/>" has no content; the name is
// the run of letters, digits and underscores after "<"; an attribute is such a run, "=", and a
// double-quoted value. Anything else between tags is skipped.
#include <cstddef>
#include <memory>
#include <string_view>

#include "platform/console.h"
#include "platform/error.h"
#include "platform/profiler.h"
#include "resource/sgml.h"

namespace pelka::resource {

// Raised when the text holds no tag where an element must start ("Tag Error"), and when elements
// nest deeper, or hold more attributes or elements, than the reader takes.
class TagError : public platform::Error {
 public:
  using Error::Error;
};

class TagReader {
 public:
  // Elements nested deeper than this are refused: the reader recurses once per level.
  static constexpr int kMaxDepth = 256;
  // Tags with more attributes, and elements holding more elements, are refused. Hand-made and
  // saved pages stay in the tens; the limits bound what one element costs to keep and to search.
  static constexpr size_t kMaxAttributes = 100'000;
  static constexpr size_t kMaxChildren = 250'000;
  // Elements in one text: with the size of a file bounded too, what one text can cost to keep.
  static constexpr size_t kMaxElements = 1'000'000;

  // `console` receives the "invalid Tag : " message; `profiler`, when given, measures the outermost
  // read as its section 64.
  explicit TagReader(platform::Console& console, platform::Profiler* profiler = nullptr)
      : console_(console), profiler_(profiler) {}

  // Reads one element starting at `position` and leaves `position` just after its end.
  std::unique_ptr<TSGML> ParseElement(std::string_view text, size_t& position);
  // The first element of the text; whatever follows it is ignored.
  std::unique_ptr<TSGML> ReadTagDocument(std::string_view text);

 private:
  void ReadContent(TSGML& element, std::string_view text, size_t& position);

  platform::Console& console_;
  platform::Profiler* profiler_;
  int depth_ = 0;
  size_t elements_ = 0;
};

// Leaf tag names never have content, whether or not their tag ends in "/>".
bool IsLeafTagName(std::string_view name);

}  // namespace pelka::resource
