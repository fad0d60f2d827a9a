/*
 * Converts each message from UTF-8 to CP932 once, on first use. The function-local static keeps
 * the returned reference valid for the program's life.
 */
#include "resource/page_messages.h"

#include "platform/cp932.h"

namespace pelka::resource {

const std::string& MsgNoSuchPageSuffix() {
  static const std::string text = platform::Utf8ToCp932("はありません");
  return text;
}

const std::string& MsgNewerProject() {
  static const std::string text = platform::Utf8ToCp932(
      "このプロジェクトは正常に動作しない可能性があります。Pelkaの最新版をダウンロードしてください"
      "。");
  return text;
}

}  // namespace pelka::resource
