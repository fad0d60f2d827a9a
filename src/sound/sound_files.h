#pragma once
// Where the sound core reads its files: music, sound effects, the tone file, and the wave tones
// that a song loads, read with the song. Tests give it files held in memory.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace pelka::platform {
class FileSystem;
}

namespace pelka::sound {

class SoundFiles {
 public:
  // No sound file is read past this size, so a huge file cannot fill the memory.
  static constexpr size_t kMaxFileBytes = size_t{64} << 20;

  virtual ~SoundFiles() = default;
  virtual bool Exists(const std::string& path) = 0;
  // The whole file, or none when it is missing, cannot be read or is too large.
  virtual std::optional<std::string> Read(const std::string& path) = 0;
  // The path as a program outside the player opens the file (a POSIX path); "" when the file is
  // not one a game may read.
  virtual std::string RealPath(const std::string& path) = 0;
  // When the file last changed, in nanoseconds; none when it is missing.
  virtual std::optional<int64_t> ModifiedTime(const std::string& path) = 0;
};

// The sound files of the file-system seam, named by inside paths; relative ones are taken in the
// current folder. The file system's confinement decides which a game may read.
class FileSystemSoundFiles : public SoundFiles {
 public:
  explicit FileSystemSoundFiles(const platform::FileSystem& files) : files_(files) {}

  bool Exists(const std::string& path) override;
  std::optional<std::string> Read(const std::string& path) override;
  std::string RealPath(const std::string& path) override;
  std::optional<int64_t> ModifiedTime(const std::string& path) override;

 private:
  const platform::FileSystem& files_;
};

}  // namespace pelka::sound
