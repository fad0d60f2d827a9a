#pragma once
// The start-up and frame-loop texts that the player shows, as CP932.
#include <string>

#include "platform/cp932.h"

namespace pelka::app::messages {

inline const std::string& RuntimeError() {
  static const std::string text = platform::Utf8ToCp932("実行時エラー:");
  return text;
}

inline const std::string& AutoRun() {
  static const std::string text = platform::Utf8ToCp932("自動実行");
  return text;
}

// The open command waits while the debugger holds execution.
inline const std::string& StopDebuggerFirst() {
  static const std::string text =
      platform::Utf8ToCp932("先にデバッグウィンドウの「停止」を押してください");
  return text;
}

}  // namespace pelka::app::messages
