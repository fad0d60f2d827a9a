#include "sound/sound_files.h"

#include "platform/file_system.h"
#include "platform/paths.h"

namespace pelka::sound {

std::optional<std::string> FileSystemSoundFiles::Allowed(const std::string& path) const {
  std::string resolved = platform::ResolvePath(path, files_.current_folder());
  if (resolved.empty()) return std::nullopt;
  if (allowed_.empty()) return resolved;
  for (const std::string& folder : allowed_) {
    if (platform::IsSameOrInside(resolved, folder)) return resolved;
  }
  return std::nullopt;
}

bool FileSystemSoundFiles::Exists(const std::string& path) {
  std::optional<std::string> resolved = Allowed(path);
  return resolved && files_.IsFile(*resolved);
}

std::optional<std::string> FileSystemSoundFiles::Read(const std::string& path) {
  std::optional<std::string> resolved = Allowed(path);
  if (!resolved) return std::nullopt;
  try {
    return files_.ReadFile(*resolved, kMaxFileBytes);
  } catch (const platform::FileError&) {
    return std::nullopt;
  }
}

std::string FileSystemSoundFiles::RealPath(const std::string& path) {
  std::optional<std::string> resolved = Allowed(path);
  return resolved ? files_.RealPath(*resolved) : std::string();
}

}  // namespace pelka::sound
