// What --watch takes for an author's edit of a game's files.
#include "app/game_file_watch.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "resource/scratch_folder.h"

namespace pelka::app {
namespace {

namespace fs = std::filesystem;

TEST(GameFileWatchTest, SeesAnAuthorsEditsButNotTheGamesOwnWrites) {
  struct Case {
    const char* what;
    // Done to the game folder once the watch has started.
    std::function<void(const fs::path& game, platform::FileSystem& files, GameFileWatch& watch,
                       const std::string& inside)>
        act;
    bool changed;
  };
  const auto rewrite = [](const fs::path& path) {
    // A later time than the first write, whatever the file system's clock resolution.
    fs::last_write_time(path, fs::last_write_time(path) + std::chrono::seconds(2));
  };
  const Case cases[] = {
      {"nothing done", [](auto&, auto&, auto&, auto&) {}, false},
      {"a class saved again",
       [&](const fs::path& game, auto&, auto&, auto&) { rewrite(game / "Dog.pelka"); }, true},
      {"a file removed",
       [](const fs::path& game, auto&, auto&, auto&) { fs::remove(game / "Dog.pelka"); }, true},
      {"a missing file made",
       [](const fs::path& game, auto&, auto&, auto&) { std::ofstream(game / "Cat.pelka") << "x"; },
       true},
      {"a file nobody watches",
       [](const fs::path& game, auto&, auto&, auto&) { std::ofstream(game / "other.txt") << "x"; },
       false},
      {"the game writes its card",
       [&](const fs::path& game, platform::FileSystem& files, auto&, const std::string& inside) {
         files.WriteFile(inside + "\\save.dat", "new");
         rewrite(game / "save.dat");
       },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    resource::testing::ScratchFolder game{"pelka_file_watch"};
    for (const char* name : {"Dog.pelka", "save.dat"})
      std::ofstream(game.path() / name) << "old";
    platform::FileSystem files;
    GameFileWatch watch(files);
    files.set_write_observer([&](const std::string& real) { watch.WrittenByGame(real); });
    const std::string inside = game.inside();
    // The same file named twice, in another letter case, is watched once.
    watch.Watch({inside + "\\Dog.pelka", inside + "\\DOG.PELKA", inside + "\\save.dat",
                 inside + "\\Cat.pelka"});
    c.act(game.path(), files, watch, inside);
    EXPECT_EQ(watch.Changed(), c.changed);
  }
}

}  // namespace
}  // namespace pelka::app
