#pragma once
// The services' own message texts, as CP932 bytes.
#include <array>
#include <string>

namespace pelka::services {

// "ブラウザは1分間に6回しか開けません": the ranking opened the browser too often.
const std::string& MsgBrowserLimit();
// Logged before a ranking base address that is no http or https address and is not opened.
inline constexpr const char* kMsgNotWebAddress = "Ranking: not a web address, not opened: ";

// "測定結果": the caption of the profiler's results window.
const std::string& MsgProfileCaption();
// The titles of the profiler's columns: "No.", "通過回数", "合計ms", "%", "1回平均ms".
const std::array<std::string, 5>& MsgProfileColumnTitles();
// The results window's sort buttons: "番号順", "合計時間順", "平均時間順", "通過回数順".
const std::array<std::string, 4>& MsgProfileOrderButtons();

}  // namespace pelka::services
