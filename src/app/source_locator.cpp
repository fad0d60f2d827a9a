/*
 * Keeps a short most-recently-used list of source texts read through the file system and turns
 * source positions into a line and column or a printable place. Describe calls Locate, which calls
 * SourceText. A hit moves its entry to the front. A miss reads and converts the file, puts it in
 * front and drops the oldest entry beyond kKeptTexts.
 */
#include "app/source_locator.h"

#include <exception>

#include "platform/cp932.h"
#include "resource/resource_kinds.h"

namespace pelka::app {

const std::string* SourceLocator::SourceText(const std::string& file) {
  for (auto it = texts_.begin(); it != texts_.end(); ++it) {
    if (it->first != file) continue;
    // splice relinks the found node at the front without copying its text, so the returned pointer
    // refers to that entry.
    texts_.splice(texts_.begin(), texts_, it);
    return &texts_.front().second;
  }
  std::string text;
  try {
    text = resource::SourceTextOfFile(files_.ReadFile(file));
  } catch (const std::exception&) {
    // A failed read or conversion is not kept, so the next call for the same file tries to read it
    // again.
    return nullptr;
  }
  texts_.emplace_front(file, std::move(text));
  if (texts_.size() > kKeptTexts) texts_.pop_back();
  return &texts_.front().second;
}

std::optional<platform::LineColumn> SourceLocator::Locate(const platform::SourcePosition& at) {
  if (at.file.empty() || at.position < 0) return std::nullopt;
  const std::string* text = SourceText(at.file);
  if (!text) return std::nullopt;
  return platform::LineColumnAt(*text, static_cast<size_t>(at.position));
}

std::string SourceLocator::Describe(const platform::SourcePosition& at) {
  if (at.file.empty()) return {};
  const std::string real = files_.RealPath(at.file);
  // The console speaks CP932; the real path is UTF-8.
  const std::string shown = real.empty() ? at.file : platform::Utf8ToCp932(real);
  const std::optional<platform::LineColumn> place = Locate(at);
  if (!place) return shown + "@" + std::to_string(at.position);
  return shown + ":" + std::to_string(place->line) + ":" + std::to_string(place->column);
}

}  // namespace pelka::app
