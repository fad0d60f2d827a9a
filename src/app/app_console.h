#pragma once
// The player's console. Nothing is shown on screen; with --log each line goes to a file or to
// standard output as UTF-8, and every message box is logged too, prefixed so that it stands out.
// Without --log, message boxes still go to standard error. An error shown in a box that carries
// places in the sources names each as "file:line:column", innermost first.
#include <cstddef>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/message_box.h"

namespace pelka::app {

class AppConsole : public platform::Console {
 public:
  // The prefix of a logged message box.
  static constexpr const char* kMessageBoxPrefix = "[message box] ";
  // A message box shows at most this many bytes of its text, then "...": the longest path still
  // shows whole, but a message that quotes a script's value can otherwise be megabytes long.
  static constexpr size_t kMaxMessageBytes = 4096;
  // An error names at most this many places of its trace (a deep recursion has thousands).
  static constexpr size_t kMaxTracePlaces = 16;

  // Where a source position is: "file:line:column", or "" when it names no file.
  using Locator = std::function<std::string(const platform::SourcePosition&)>;

  explicit AppConsole(platform::MessageBox& message_box) : message_box_(message_box) {}
  ~AppConsole() override;

  // Sends the log to `path` ("-": standard output). False, with `error` set, when it cannot be
  // opened for writing.
  bool OpenLog(const std::string& path, std::string& error);

  // Runs on every write, before the message box: the work the console does to keep the program
  // responsive (music, pending events while booting, the busy indicator, the splash timer).
  void SetWriteHook(std::function<void()> hook) { write_hook_ = std::move(hook); }
  void SetLocator(Locator locator) { locator_ = std::move(locator); }
  // The caption of message boxes (CP932).
  void SetCaption(std::string caption) { caption_ = std::move(caption); }

  void Write(const std::string& text, const std::vector<platform::SourcePosition>* trace,
             bool alert) override;
  using platform::Console::Write;

  // Shows a modal message box and logs it, cut to kMaxMessageBytes.
  void ShowMessage(const std::string& text);

  // Between these, message boxes are logged as they come but shown at the end, each different
  // text once with how many times it came: twenty objects failing in one frame make one box.
  void BeginGrouping() { grouping_ = true; }
  void EndGrouping();

  // The text with the places of `trace` added, one line each.
  std::string WithPlaces(const std::string& text,
                         const std::vector<platform::SourcePosition>& trace) const;

 private:
  void LogLine(const std::string& prefix, const std::string& text);

  platform::MessageBox& message_box_;
  std::function<void()> write_hook_;
  Locator locator_;
  std::string caption_ = "Pelka System";
  FILE* log_ = nullptr;
  bool log_is_stdout_ = false;
  bool grouping_ = false;
  // The boxes held back while grouping, in order of first appearance, with their counts.
  std::vector<std::pair<std::string, size_t>> held_boxes_;
};

}  // namespace pelka::app
