#include "app/app_console.h"

#include <cerrno>
#include <cstring>

#include "platform/cp932.h"

namespace pelka::app {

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
  if (log_ == nullptr) return;
  std::string line = prefix + platform::Cp932ToUtf8(text) + "\n";
  std::fwrite(line.data(), 1, line.size(), log_);
  // Lines must survive a crash of the game or of the player.
  std::fflush(log_);
}

void AppConsole::Write(const std::string& text, const std::vector<platform::SourcePosition>* trace,
                       bool alert) {
  if (!alert) LogLine("", text);
  if (write_hook_) write_hook_();
  if (alert) ShowMessage(text);
}

namespace {

// The text cut after at most `limit` bytes, never inside a double-byte character.
std::string CutText(const std::string& text, size_t limit) {
  if (text.size() <= limit) return text;
  size_t end = 0;
  while (end + platform::CharLength(text, end) <= limit)
    end += platform::CharLength(text, end);
  return text.substr(0, end) + "...";
}

}  // namespace

void AppConsole::ShowMessage(const std::string& text) {
  const std::string shown = CutText(text, kMaxMessageBytes);
  LogLine(kMessageBoxPrefix, shown);
  message_box_.Show(shown, caption_);
}

}  // namespace pelka::app
