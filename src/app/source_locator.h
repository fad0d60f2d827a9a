#pragma once
// Turns the places that errors carry (a source file and a byte position in its text) into
// "file:line:column", the form editors and terminals jump to. Sources are read as the player
// reads them for the compiler (converted from UTF-8, lines ending in CR LF), so a position lands
// on the same character.
#include <list>
#include <optional>
#include <string>
#include <utility>

#include "platform/console.h"
#include "platform/file_system.h"
#include "platform/source_text.h"

namespace pelka::app {

class SourceLocator {
 public:
  explicit SourceLocator(const platform::FileSystem& files) : files_(files) {}

  // "file:line:column" in CP932, the file as a POSIX path; a source that cannot be read gives
  // "file@position" (the byte position), and one without a file gives "".
  std::string Describe(const platform::SourcePosition& at);
  // The line and column of `at`, or none when its source cannot be read.
  std::optional<platform::LineColumn> Locate(const platform::SourcePosition& at);
  // Sources may have changed: read them again.
  void Forget() { texts_.clear(); }
  // The text of a source file (CP932) as the player reads sources, or null when it cannot be
  // read. Valid until the next call.
  const std::string* SourceText(const std::string& file);

 private:
  // A few sources read last, newest first: errors come in runs from the same classes.
  static constexpr size_t kKeptTexts = 8;
  const platform::FileSystem& files_;
  std::list<std::pair<std::string, std::string>> texts_;
};

}  // namespace pelka::app
