/*
 * Returns the first candidate path naming a regular file; a path whose check fails is skipped
 * rather than thrown.
 */
#include "tools/midi/soundfont.h"

#include <filesystem>

namespace pelka::tools::midi {

std::string FindSoundFont(std::span<const char* const> candidates) {
  for (const char* path : candidates) {
    std::error_code failed;
    if (std::filesystem::is_regular_file(path, failed)) return path;
  }
  return {};
}

}  // namespace pelka::tools::midi
