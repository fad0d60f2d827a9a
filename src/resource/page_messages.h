#pragma once
// The texts that the project manager and the pages show, as CP932 bytes.
#include <string>

namespace pelka::resource {

// Suffix after a page path: "はありません" (does not exist).
const std::string& MsgNoSuchPageSuffix();
// The warning for a project saved by a newer player.
const std::string& MsgNewerProject();
// No class list can be made without an open project.
inline constexpr const char* kMsgNoClassList = "TPrjManager.getClassList :: !?";

}  // namespace pelka::resource
