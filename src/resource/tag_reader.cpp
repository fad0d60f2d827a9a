#include "resource/tag_reader.h"

#include <optional>
#include <string>

#include "platform/profiler.h"
#include "resource/messages.h"

namespace pelka::resource {

namespace {

bool IsWordByte(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

struct TagSpan {
  size_t begin;
  size_t end;  // one past the ">"
};

// The leftmost "<", any bytes but ">", ">" at or after `from`. When the first "<" has no ">"
// after it, no later "<" has one either.
std::optional<TagSpan> FindTag(std::string_view text, size_t from) {
  if (from >= text.size()) return std::nullopt;
  const size_t open = text.find('<', from);
  if (open == std::string_view::npos) return std::nullopt;
  const size_t close = text.find('>', open + 1);
  if (close == std::string_view::npos) return std::nullopt;
  return TagSpan{open, close + 1};
}

size_t WordRunEnd(std::string_view text, size_t from) {
  while (from < text.size() && IsWordByte(text[from]))
    ++from;
  return from;
}

// Reads the attributes of `tag` from `from` on. Each is the leftmost word run, "=", '"', bytes
// other than '"', '"' in what is left of the tag; the leftmost such match begins at the first "="
// that is followed by a quoted value, its name being the word run just before that "=".
void ReadAttributes(TSGML& element, std::string_view tag, size_t from) {
  for (size_t count = 0;; ++count) {
    const size_t equals = tag.find("=\"", from);
    if (equals == std::string_view::npos) return;
    const size_t value_end = tag.find('"', equals + 2);
    if (value_end == std::string_view::npos) return;
    if (count == TagReader::kMaxAttributes) {
      throw TagError(MsgTooManyAttributes(TagReader::kMaxAttributes));
    }
    size_t name_begin = equals;
    while (name_begin > from && IsWordByte(tag[name_begin - 1]))
      --name_begin;
    const std::string_view name = tag.substr(name_begin, equals - name_begin);
    const std::string_view raw = tag.substr(equals + 2, value_end - equals - 2);
    element.SetAttr(name, DecodeTagText(DecodeTagText(raw)));
    from = value_end + 1;
  }
}

// Keeps the nesting depth and the profiler section right on every way out, errors included.
class DepthGuard {
 public:
  DepthGuard(int& depth, platform::Profiler* profiler) : depth_(depth), profiler_(profiler) {
    if (depth_ == 0 && profiler_) profiler_->BeginSection(platform::kSectionReadTag);
    ++depth_;
  }
  ~DepthGuard() {
    --depth_;
    if (depth_ == 0 && profiler_) profiler_->EndSection(platform::kSectionReadTag);
  }
  DepthGuard(const DepthGuard&) = delete;
  DepthGuard& operator=(const DepthGuard&) = delete;

 private:
  int& depth_;
  platform::Profiler* profiler_;
};

}  // namespace

bool IsLeafTagName(std::string_view name) {
  return name == "class" || name == "globalvalue" || name == "link" || name == "generator" ||
         name == "cpattern";
}

std::unique_ptr<TSGML> TagReader::ParseElement(std::string_view text, size_t& position) {
  if (depth_ >= kMaxDepth) {
    throw TagError(MsgNestedTooDeep(kMaxDepth));
  }
  DepthGuard guard(depth_, profiler_);
  if (elements_ == kMaxElements) throw TagError(MsgTooManyElementsInText(kMaxElements));
  ++elements_;
  const std::optional<TagSpan> span = FindTag(text, position);
  if (!span) throw TagError(kMsgTagError);
  position = span->end;
  const std::string_view tag = text.substr(span->begin, span->end - span->begin);
  const bool self_closing = tag.size() >= 3 && tag[tag.size() - 2] == '/';
  const size_t name_end = WordRunEnd(tag, 1);

  auto element = std::make_unique<TSGML>(std::string(tag.substr(1, name_end - 1)));
  ReadAttributes(*element, tag, name_end);
  if (!self_closing && !IsLeafTagName(element->GetTagName())) {
    ReadContent(*element, text, position);
  }
  return element;
}

void TagReader::ReadContent(TSGML& element, std::string_view text, size_t& position) {
  element.CreateSubItems();
  for (size_t count = 0;; ++count) {
    const std::optional<TagSpan> next = FindTag(text, position);
    if (!next) {
      const std::string rest(position < text.size() ? text.substr(position) : std::string_view());
      console_.Write(kMsgInvalidTag + rest, nullptr, true);
      position = text.size();
      return;
    }
    if (text[next->begin + 1] == '/') {
      position = next->end;
      return;
    }
    if (count == kMaxChildren) throw TagError(MsgTooManyElements(kMaxChildren));
    element.AddSubItem(ParseElement(text, position));
  }
}

std::unique_ptr<TSGML> TagReader::ReadTagDocument(std::string_view text) {
  if (depth_ == 0) elements_ = 0;
  size_t position = 0;
  return ParseElement(text, position);
}

}  // namespace pelka::resource
