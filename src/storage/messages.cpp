/*
 * The item-name text is converted to CP932 once and kept; the damaged-card text is built on each
 * call.
 */
#include "storage/messages.h"

#include "platform/cp932.h"

namespace pelka::storage {

const std::string& MsgItemNameTooLong() {
  static const std::string text = platform::Utf8ToCp932("メモリーカードの項目名が長すぎます");
  return text;
}

std::string MsgDamagedCard(const std::string& path, const std::string& reason) {
  return "damaged memory card \"" + path + "\": " + reason;
}

}  // namespace pelka::storage
