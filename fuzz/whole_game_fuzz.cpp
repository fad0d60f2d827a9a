// A whole game: the input is the script of a game's only class, which a page makes once. The game
// is run by the player as a headless run would, through its boot and a few frames, so the compiler,
// the machine, the natives, the pages and the screen all meet what a stranger's script does.
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>

#include "app/app_console.h"
#include "app/command_line.h"
#include "app/player.h"
#include "fuzz_support.h"
#include "platform/file_system.h"
#include "platform/headless/headless_backend.h"

namespace {

namespace fs = std::filesystem;

void Write(const fs::path& path, std::string_view text) {
  std::ofstream(path, std::ios::binary)
      .write(text.data(), static_cast<std::streamsize>(text.size()));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace pelka;
  const fs::path game = fuzz::ScratchFolder() / "game";
  fs::remove_all(game);
  fs::create_directories(game);
  Write(game / "default.pelkaprj",
        "<resourcelist name>\n <resourcelist name=\"pages\">\n </resourcelist>\n</resourcelist>\n");
  Write(game / "index.cmml",
        "<resourcelist name=\"usr\">\n <resourcelist name=\"patterns\">\n </resourcelist>\n"
        " <resourcelist name=\"classes\">\n  <class name=\"Game\" src=\"Game.pelka\"/>\n"
        " </resourcelist>\n <resourcelist name=\"gen\">\n"
        "  <generator className=\"Game\" name=\"$game\"/>\n </resourcelist>\n</resourcelist>\n");
  Write(game / "Game.pelka", fuzz::Bytes(data, size));

  platform::HeadlessBackend backend;
  app::AppConsole console(backend.message_box());
  std::string error;
  console.OpenLog("/dev/null", error);
  app::Options options;
  options.headless = true;
  options.frames = 5;
  // The source tree is no place for class files, and each input is a game of its own.
  options.keep_class_files = false;
  // The system folder is the source tree: its kernel/ is found as Kernel/, letter case aside.
  app::Player player(backend, console, options,
                     platform::FileSystem::ToInsidePath(PELKA_SOURCE_DIR),
                     platform::FileSystem::ToInsidePath(game.string()));
  player.Run();
  return 0;
}
