#include "tools/mml/mml_driver.h"

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <system_error>

#include "sound/music_file.h"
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

std::optional<std::string> ReadSource(const std::string& path, std::string& problem) {
  std::error_code error;
  auto size = std::filesystem::file_size(path, error);
  if (error) {
    problem = "cannot read " + path + ": " + error.message();
    return std::nullopt;
  }
  if (size > kMaxSourceBytes) {
    problem = path + ": the song text is larger than " + std::to_string(kMaxSourceBytes) + " bytes";
    return std::nullopt;
  }
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  if (!in) {
    problem = "cannot read " + path;
    return std::nullopt;
  }
  return text.str();
}

// Writes beside the target first, so a failed write leaves no half file under its name.
bool WriteFile(const std::string& path, const std::string& bytes) {
  std::string temporary = path + ".part";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out.flush()) return false;
  }
  std::error_code error;
  std::filesystem::rename(temporary, path, error);
  if (error) std::filesystem::remove(temporary, error);
  return !error;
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
  std::string problem;
  std::optional<std::string> source = ReadSource(args[0], problem);
  if (!source) {
    result.status = kExitCompileError;
    result.err = "pelka-mml: " + problem + "\n";
    return result;
  }
  Song song;
  try {
    song = CompileSong(*source);
  } catch (const MmlError& error) {
    result.status = kExitCompileError;
    result.err = FormatError(args[0], error) + "\n";
    return result;
  }
  if (!WriteFile(args[1], sound::WriteMusic(song.programs))) {
    result.status = kExitCompileError;
    result.err = "pelka-mml: cannot write " + args[1] + "\n";
  }
  return result;
}

}  // namespace pelka::tools::mml
