#include "app/app_console.h"

#include <cerrno>
#include <cstring>

#include "platform/cp932.h"

namespace pelka::app {

namespace {

// Boxes held back in one frame: past this many different texts the rest are only logged.
constexpr size_t kMaxHeldBoxes = 16;

// The text cut after at most `limit` bytes, never inside a double-byte character.
std::string CutText(const std::string& text, size_t limit) {
  if (text.size() <= limit) return text;
  size_t end = 0;
  while (end + platform::CharLength(text, end) <= limit)
    end += platform::CharLength(text, end);
  return text.substr(0, end) + "...";
}

}  // namespace

AppConsole::~AppConsole() {
  if (log_ != nullptr && !log_is_stdout_) std::fclose(log_);
}

bool AppConsole::OpenLog(const std::string& path, std::string& error) {
  if (path == "-") {
    log_ = stdout;
    log_is_stdout_ = true;
    return true;
  }
  log_ = std::fopen(path.c_str(), "w");
  if (log_ == nullptr) {
    error = "cannot write the log file " + path + ": " + std::strerror(errno);
    return false;
  }
  return true;
}

void AppConsole::LogLine(const std::string& prefix, const std::string& text) {
  // Without a log, the message boxes (the errors an author must see) still reach the terminal.
  FILE* out = log_ != nullptr ? log_ : (prefix.empty() ? nullptr : stderr);
  if (out == nullptr) return;
  std::string line = prefix + platform::Cp932ToUtf8(text) + "\n";
  std::fwrite(line.data(), 1, line.size(), out);
  // Lines must survive a crash of the game or of the player.
  std::fflush(out);
}

std::string AppConsole::WithPlaces(const std::string& text,
                                   const std::vector<platform::SourcePosition>& trace) const {
  if (!locator_) return text;
  std::string placed = text;
  size_t shown = 0;
  // A recursion repeats one place: each run of the same place is one line with its count.
  std::string last;
  size_t repeats = 0;
  auto flush = [&] {
    if (repeats > 1) placed += " (" + std::to_string(repeats) + " times)";
  };
  for (const platform::SourcePosition& at : trace) {
    const std::string place = locator_(at);
    if (place.empty()) continue;
    if (place == last) {
      ++repeats;
      continue;
    }
    flush();
    if (shown == kMaxTracePlaces) {
      placed += "\n  ...";
      return placed;
    }
    placed += "\n  at " + place;
    last = place;
    repeats = 1;
    ++shown;
  }
  flush();
  return placed;
}

void AppConsole::Write(const std::string& text, const std::vector<platform::SourcePosition>* trace,
                       bool alert) {
  // Only errors (shown in a box) name their places: a printed line carries its trace too.
  if (!alert) LogLine("", text);
  if (write_hook_) write_hook_();
  if (alert) ShowMessage(trace ? WithPlaces(text, *trace) : text);
}

void AppConsole::ShowMessage(const std::string& text) {
  const std::string shown = CutText(text, kMaxMessageBytes);
  LogLine(kMessageBoxPrefix, shown);
  if (!grouping_) {
    message_box_.Show(shown, caption_);
    return;
  }
  for (auto& [held, count] : held_boxes_) {
    if (held == shown) {
      ++count;
      return;
    }
  }
  if (held_boxes_.size() < kMaxHeldBoxes) held_boxes_.emplace_back(shown, 1);
}

void AppConsole::EndGrouping() {
  grouping_ = false;
  // Taken first: showing a box runs the write hook, which may write again.
  std::vector<std::pair<std::string, size_t>> boxes = std::move(held_boxes_);
  held_boxes_.clear();
  for (const auto& [text, count] : boxes) {
    message_box_.Show(
        count == 1 ? text : text + "\n\n(" + std::to_string(count) + " times in this frame)",
        caption_);
  }
}

}  // namespace pelka::app
