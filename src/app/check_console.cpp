/*
 * Keeps only alerts, keyed by place and text so that repeats are dropped; once kKeptAlerts are
 * kept, new ones are only counted per file. Each Take call hands over its store and empties it.
 */
#include "app/check_console.h"

#include <string>
#include <utility>

namespace pelka::app {

void CheckConsole::Write(const std::string& text,
                         const std::vector<platform::SourcePosition>* trace, bool alert) {
  if (!alert) return;
  std::string file = file_source_ ? file_source_() : std::string();
  const platform::SourcePosition* place = trace && !trace->empty() ? &trace->front() : nullptr;
  // The place is the first trace entry's file and byte position, or the file being read when there
  // is no trace.
  std::string key =
      (place ? place->file + '\n' + std::to_string(place->position) : file) + '\n' + text;
  if (kept_.count(key)) return;
  if (alerts_.size() >= kKeptAlerts) {
    ++unkept_[file];
    return;
  }
  kept_.insert(std::move(key));
  alerts_.push_back(
      {text, trace ? *trace : std::vector<platform::SourcePosition>{}, std::move(file)});
}

std::vector<CheckConsole::Alert> CheckConsole::TakeAlerts() {
  return std::exchange(alerts_, {});
}

std::map<std::string, size_t> CheckConsole::TakeUnkept() {
  return std::exchange(unkept_, {});
}

}  // namespace pelka::app
