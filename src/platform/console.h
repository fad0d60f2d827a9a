#pragma once
#include <string>
#include <vector>

namespace pelka::platform {

// A place in a source file, for error reports.
struct SourcePosition {
  std::string file;
  int position = 0;
};

// The console: the line-oriented log through which the boot and the scripts report progress and
// errors. Lower layers write to it; the application implements it. Texts are CP932.
class Console {
 public:
  virtual ~Console() = default;
  // `trace` may be null; it is kept for the debugger, not shown. With `alert` the text is also
  // shown in a message box.
  virtual void Write(const std::string& text, const std::vector<SourcePosition>* trace,
                     bool alert) = 0;

  void Write(const std::string& text) { Write(text, nullptr, false); }
  void ReportSourceError(const std::string& message, const std::string& file, int position,
                         bool alert) {
    std::vector<SourcePosition> trace{{file, position}};
    Write(message, &trace, alert);
  }
};

}  // namespace pelka::platform
