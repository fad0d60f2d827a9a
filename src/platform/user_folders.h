#pragma once
// Folders of the user's own that the player falls back on when its system folder cannot be
// written.
#include <string>

namespace pelka::platform {

// The folder for files the player can make again at any time (compiled classes):
// $XDG_CACHE_HOME/pelka, or $HOME/.cache/pelka when that variable is unset, empty or relative;
// "" without a home either. An inside path.
std::string UserCacheFolder();

}  // namespace pelka::platform
