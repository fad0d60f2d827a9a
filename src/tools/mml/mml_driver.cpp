#include "tools/mml/mml_driver.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include "platform/error.h"
#include "sound/music_file.h"
#include "sound/song_waves.h"
#include "tools/mml/mml_error.h"
#include "tools/mml/song_compiler.h"
#include "tools/mml/song_listing.h"

namespace pelka::tools::mml {
namespace {

constexpr const char* kUsage =
    "usage: pelka-mml SONG.mml SONG.lmt\n"
    "       pelka-mml --list SONG.lmt\n"
    "Compiles a song text into the player's music file, or lists a music file's commands. The "
    "language is described in docs/music.md.\n";

// The song text at `path`, refused before it is read when it is too large.
std::string ReadSource(const std::string& path) {
  std::error_code error;
  auto size = std::filesystem::file_size(path, error);
  if (error) throw platform::Error("cannot read " + path + ": " + error.message());
  if (size > kMaxSourceBytes) {
    throw platform::Error(path + ": the song text is larger than " +
                          std::to_string(kMaxSourceBytes) + " bytes");
  }
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  if (!in) throw platform::Error("cannot read " + path);
  return text.str();
}

// Writes beside the target first, so a failed write leaves no half file under its name.
void WriteFile(const std::string& path, const std::string& bytes) {
  const std::string temporary = path + ".part";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out.flush()) throw platform::Error("cannot write " + path);
  }
  std::error_code error;
  std::filesystem::rename(temporary, path, error);
  if (error) {
    std::error_code ignored;
    std::filesystem::remove(temporary, ignored);
    throw platform::Error("cannot write " + path);
  }
}

// The song text at `source` compiled into the music file `target`; gives the song.
Song CompileFile(const std::string& source, const std::string& target) {
  Song song = CompileSong(ReadSource(source));
  WriteFile(target, sound::WriteMusic(song.programs));
  return song;
}

// A line for each wave file the song names that is neither where it is named from nor beside the
// music file or the song text: the player would find no file, and the voice would be silent.
std::string MissingWaves(const Song& song, const std::string& source, const std::string& target) {
  namespace fs = std::filesystem;
  std::string lines;
  for (const std::string& name : sound::SongWaves::NamesIn(song.programs)) {
    std::error_code error;
    const fs::path wave(name);
    if (fs::exists(wave, error) || fs::exists(fs::path(target).parent_path() / wave, error) ||
        fs::exists(fs::path(source).parent_path() / wave, error)) {
      continue;
    }
    lines += "pelka-mml: warning: " + source + " names the wave file \"" + name +
             "\", which is not beside " + target +
             ": the player looks for it in the game's folder, and the voice is silent without it\n";
  }
  return lines;
}

DriverOutput Failed(const std::string& message) {
  return {kExitCompileError, "", message + "\n"};
}

}  // namespace

DriverOutput RunMml(const std::vector<std::string>& args) {
  DriverOutput result;
  if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
    result.out = kUsage;
    return result;
  }
  if (args.size() == 2 && args[0] == "--list" && !args[1].empty()) return ListSongFile(args[1]);
  if (args.size() != 2 || args[0].empty() || args[1].empty() || args[0][0] == '-' ||
      args[1][0] == '-') {
    result.status = kExitBadCommandLine;
    result.err = kUsage;
    return result;
  }
  try {
    result.err = MissingWaves(CompileFile(args[0], args[1]), args[0], args[1]);
  } catch (const MmlError& error) {
    return Failed(FormatError(args[0], error));
  } catch (const platform::Error& error) {
    return Failed("pelka-mml: " + error.message());
  }
  return result;
}

}  // namespace pelka::tools::mml
