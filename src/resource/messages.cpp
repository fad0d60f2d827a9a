#include "resource/messages.h"

#include "platform/cp932.h"

namespace pelka::resource {

const std::string& MsgInitFailed() {
  static const std::string text = platform::Utf8ToCp932("初期化に失敗しました");
  return text;
}

const std::string& MsgCircularReference() {
  static const std::string text = platform::Utf8ToCp932("循環参照があります");
  return text;
}

const std::string& MsgNotFoundSuffix() {
  static const std::string text = platform::Utf8ToCp932("が見つかりません");
  return text;
}

const std::string& MsgBadTagNameSuffix() {
  static const std::string text = platform::Utf8ToCp932("は不正なタグ名です");
  return text;
}

}  // namespace pelka::resource
