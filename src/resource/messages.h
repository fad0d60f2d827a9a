#pragma once
// The resource subsystem's own message texts, as CP932 bytes.
#include <string>

namespace pelka::resource {

// "初期化に失敗しました": some resource failed to initialise.
const std::string& MsgInitFailed();
// "循環参照があります": an initialisation pass made no progress.
const std::string& MsgCircularReference();
// Suffix after a path: "が見つかりません" (is not found).
const std::string& MsgNotFoundSuffix();
// Suffix after a tag name: "は不正なタグ名です" (is not a valid tag name).
const std::string& MsgBadTagNameSuffix();

// The markup reader's own texts.
inline constexpr const char* kMsgTagError = "Tag Error";
inline constexpr const char* kMsgInvalidTag = "invalid Tag : ";

}  // namespace pelka::resource
