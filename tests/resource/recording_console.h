/*
 * Keeps each Write as a line with its alert flag; Alerts returns only the alert texts, in the
 * order they were written.
 */
#pragma once
// A console that keeps what it is told, for tests.
#include <string>
#include <vector>

#include "platform/console.h"

namespace pelka::resource::testing {

class RecordingConsole : public platform::Console {
 public:
  struct Line {
    std::string text;
    bool alert;
  };
  using platform::Console::Write;
  void Write(const std::string& text, const std::vector<platform::SourcePosition>*,
             bool alert) override {
    lines.push_back({text, alert});
  }
  std::vector<std::string> Alerts() const {
    std::vector<std::string> alerts;
    for (const Line& line : lines) {
      if (line.alert) alerts.push_back(line.text);
    }
    return alerts;
  }

  std::vector<Line> lines;
};

}  // namespace pelka::resource::testing
