#include "services/messages.h"

#include "platform/cp932.h"

namespace pelka::services {

const std::string& MsgBrowserLimit() {
  static const std::string text = platform::Utf8ToCp932("ブラウザは1分間に6回しか開けません");
  return text;
}

}  // namespace pelka::services
