/*
 * Collects findings and keeps at most kShownPerFile lines per file while still counting them all.
 * It then renders each kept line with its real path and its line and column, then a note for each
 * file that went over the limit, then the totals.
 */
#include "app/check_report.h"

#include <optional>

#include "platform/cp932.h"
#include "platform/file_system.h"

namespace pelka::app {
namespace {

std::string Counted(size_t count, const char* one, const char* many) {
  // Zero reads as "no errors" rather than "0 errors", and 1 takes the singular.
  if (count == 0) return std::string("no ") + many;
  return std::to_string(count) + " " + (count == 1 ? one : many);
}

// A message keeps to its line: line breaks and other control bytes in it (a piece of a page's
// text that a message quotes) become blanks.
std::string OneLine(std::string text) {
  for (char& byte : text) {
    if (static_cast<unsigned char>(byte) < 0x20) byte = ' ';
  }
  return text;
}

const char* Label(Severity severity) {
  return severity == Severity::kError ? "error" : "warning";
}

}  // namespace

void CheckReport::Count(Severity severity, size_t count) {
  (severity == Severity::kError ? errors_ : warnings_) += count;
}

void CheckReport::Add(Severity severity, const platform::SourcePosition& place,
                      const std::string& message) {
  Count(severity, 1);
  // try_emplace adds a file at count 0 the first time it is named, so files_in_order_ records each
  // file once, in the order files were first mentioned.
  auto [entry, added] = per_file_.try_emplace(place.file, 0);
  if (added) files_in_order_.push_back(place.file);
  // Every finding raises the file's count, but only the first kShownPerFile of a file become
  // lines.
  if (++entry->second <= kShownPerFile) lines_.push_back({severity, place, message});
}

void CheckReport::AddUnkept(Severity severity, const std::string& file, size_t count) {
  if (count == 0) return;
  Count(severity, count);
  auto [entry, added] = per_file_.try_emplace(file, 0);
  if (added) files_in_order_.push_back(file);
  // Unkept findings raise the file's count without adding lines, so the note in Text includes
  // them.
  entry->second += count;
}

std::string CheckReport::Where(const platform::SourcePosition& place) {
  const std::string real = files_.RealPath(place.file);
  std::string where = real.empty() ? platform::Cp932ToUtf8(place.file) : real;
  if (place.position == kWholeFile) return where;
  if (const std::optional<platform::LineColumn> at = locator_.Locate(place)) {
    return where + ":" + std::to_string(at->line) + ":" + std::to_string(at->column);
  }
  // A source that can no longer be read keeps its byte position.
  return where + "@" + std::to_string(place.position);
}

std::string CheckReport::Text() {
  std::string text;
  for (const Line& line : lines_) {
    text += Where(line.place) + ": " + Label(line.severity) + ": " +
            platform::Cp932ToUtf8(OneLine(line.message)) + "\n";
  }
  for (const std::string& file : files_in_order_) {
    const size_t count = per_file_[file];
    // A file with 130 counted findings shows 100 lines and a note for the other 30; a file at or
    // below the limit gets no note.
    if (count <= kShownPerFile) continue;
    text += Where({file, kWholeFile}) + ": note: " + std::to_string(count - kShownPerFile) +
            " more findings in this file left out\n";
  }
  text +=
      Counted(errors_, "error", "errors") + ", " + Counted(warnings_, "warning", "warnings") + "\n";
  return text;
}

}  // namespace pelka::app
