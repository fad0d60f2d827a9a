/*
 * Forwards each sound-file query to the platform file system. Reads are capped at kMaxFileBytes,
 * and a FileError thrown by ReadFile is returned as no file.
 */
#include "sound/sound_files.h"

#include "platform/file_system.h"

namespace pelka::sound {

bool FileSystemSoundFiles::Exists(const std::string& path) {
  return files_.IsFile(path);
}

std::optional<std::string> FileSystemSoundFiles::Read(const std::string& path) {
  try {
    return files_.ReadFile(path, kMaxFileBytes);
  } catch (const platform::FileError&) {
    return std::nullopt;
  }
}

std::string FileSystemSoundFiles::RealPath(const std::string& path) {
  // Checks IsFile first, so a missing file gives "" without calling RealPath.
  return files_.IsFile(path) ? files_.RealPath(path) : std::string();
}

std::optional<int64_t> FileSystemSoundFiles::ModifiedTime(const std::string& path) {
  return files_.ModifiedTime(path);
}

}  // namespace pelka::sound
