#pragma once
// Watches the files of the running game (its project file, pages, class sources, bitmaps,
// sounds) for an author's edits, so that --watch reloads the page. Files the game writes itself
// (saved data, memory cards, resource files rewritten in place) never count as edits.
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/file_system.h"

namespace pelka::app {

class GameFileWatch {
 public:
  // A game naming more files than this has the rest unwatched.
  static constexpr size_t kMaxWatchedFiles = 10000;

  explicit GameFileWatch(const platform::FileSystem& files) : files_(files) {}

  // Watches these files (inside paths) from their state now.
  void Watch(const std::vector<std::string>& paths);
  // Whether a watched file was changed, made or removed since Watch, other than by the game.
  bool Changed();
  // The game is writing this file (a real path): it is no longer taken for an edit.
  void WrittenByGame(const std::string& real_path) { written_by_game_.insert(real_path); }

 private:
  struct Watched {
    std::string path;
    std::string real_path;
    std::optional<int64_t> modified;
  };

  const platform::FileSystem& files_;
  std::vector<Watched> watched_;
  std::set<std::string> written_by_game_;
};

}  // namespace pelka::app
