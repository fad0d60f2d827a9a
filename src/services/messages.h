#pragma once
// The services' own message texts, as CP932 bytes.
#include <string>

namespace pelka::services {

// "ブラウザは1分間に6回しか開けません": the ranking opened the browser too often.
const std::string& MsgBrowserLimit();
// Logged before a ranking base address that is no http or https address and is not opened.
inline constexpr const char* kMsgNotWebAddress = "Ranking: not a web address, not opened: ";

}  // namespace pelka::services
