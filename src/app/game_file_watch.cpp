/*
 * Records each named file's path, real path and modification time when Watch is called, and
 * Changed compares those times with the files' times now. Watch skips paths repeated up to ASCII
 * letter case and stops at kMaxWatchedFiles. Changed skips files reported through WrittenByGame,
 * matched by real path.
 */
#include "app/game_file_watch.h"

#include "platform/paths.h"

namespace pelka::app {

void GameFileWatch::Watch(const std::vector<std::string>& paths) {
  watched_.clear();
  // Paths name the same file whatever their letter case.
  std::set<std::string> seen;
  for (const std::string& path : paths) {
    if (watched_.size() == kMaxWatchedFiles) break;
    if (!seen.insert(platform::ToLowerAscii(path)).second) continue;
    watched_.push_back({path, files_.RealPath(path), files_.ModifiedTime(path)});
  }
}

bool GameFileWatch::Changed() {
  for (const Watched& watched : watched_) {
    if (written_by_game_.count(watched.real_path) != 0) continue;
    // The recorded time is optional, so a file that had no time at Watch and has one now, or the
    // reverse, also counts as changed.
    if (files_.ModifiedTime(watched.path) != watched.modified) return true;
  }
  return false;
}

}  // namespace pelka::app
