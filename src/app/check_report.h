#pragma once
// The report of `pelka --check`: one line per finding in the form compilers use, so that editors
// jump to the place,
//     /real/path/Enemy.pelka:12:5: error: <message>
//     /real/path/index.cmml: warning: <message>          (a finding without a place in the file)
// then a summary line ("2 errors, 3 warnings"). Texts are gathered in CP932 and written in UTF-8.
// A file shows at most kShownPerFile findings; a line then says how many more were left out.
#include <cstddef>
#include <map>
#include <string>
#include <vector>

#include "app/source_locator.h"
#include "platform/console.h"

namespace pelka::platform {
class FileSystem;
}

namespace pelka::app {

enum class Severity { kError, kWarning };

class CheckReport {
 public:
  static constexpr size_t kShownPerFile = 100;
  // A finding without a place in its file.
  static constexpr int kWholeFile = -1;

  explicit CheckReport(const platform::FileSystem& files) : files_(files), locator_(files) {}

  // A finding in `place.file` (an inside path) at the byte `place.position` of the text the
  // system reads from it, or in the whole file for kWholeFile.
  void Add(Severity severity, const platform::SourcePosition& place, const std::string& message);
  // Findings of the file that were not kept, only counted.
  void AddUnkept(Severity severity, const std::string& file, size_t count);

  size_t errors() const { return errors_; }
  size_t warnings() const { return warnings_; }
  // The whole report in UTF-8, findings in the order they were added.
  std::string Text();

 private:
  struct Line {
    Severity severity;
    platform::SourcePosition place;
    std::string message;
  };
  void Count(Severity severity, size_t count);
  // The file as a real path (UTF-8), with its line and column when the finding has a place.
  std::string Where(const platform::SourcePosition& place);

  const platform::FileSystem& files_;
  SourceLocator locator_;
  std::vector<Line> lines_;
  // Per file: how many findings it has, and the order files were first named in.
  std::map<std::string, size_t> per_file_;
  std::vector<std::string> files_in_order_;
  size_t errors_ = 0;
  size_t warnings_ = 0;
};

}  // namespace pelka::app
