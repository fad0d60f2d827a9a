/*
 * Converts each message from UTF-8 to CP932 once, on the first call, into a function-local static
 * whose reference stays valid afterwards.
 */
#include "services/messages.h"

#include "platform/cp932.h"

namespace pelka::services {

const std::string& MsgBrowserLimit() {
  static const std::string text = platform::Utf8ToCp932("ブラウザは1分間に6回しか開けません");
  return text;
}

const std::string& MsgProfileCaption() {
  static const std::string text = platform::Utf8ToCp932("測定結果");
  return text;
}

const std::array<std::string, 5>& MsgProfileColumnTitles() {
  // The titles "No." and "%" are plain ASCII and are kept as written, without conversion.
  static const std::array<std::string, 5> titles = {"No.", platform::Utf8ToCp932("通過回数"),
                                                    platform::Utf8ToCp932("合計ms"), "%",
                                                    platform::Utf8ToCp932("1回平均ms")};
  return titles;
}

const std::array<std::string, 4>& MsgProfileOrderButtons() {
  // The label order must match the Order enum, because ButtonLabel indexes this array by it.
  static const std::array<std::string, 4> labels = {
      platform::Utf8ToCp932("番号順"), platform::Utf8ToCp932("合計時間順"),
      platform::Utf8ToCp932("平均時間順"), platform::Utf8ToCp932("通過回数順")};
  return labels;
}

}  // namespace pelka::services
