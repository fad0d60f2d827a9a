#pragma once
// Where compiled class files are kept. The cache has a file system of its own: the game's is
// confined to the game's folder, and a game must not be able to write the class files that other
// games load. Each source has a file of its own, named by a digest of its real path, and a file is
// loaded only for a source with the digest it was compiled from. A cache that cannot be written
// costs speed only: the classes compile from source.
#include <optional>
#include <string>
#include <string_view>

#include "platform/console.h"
#include "platform/file_system.h"

namespace pelka::resource {

class ClassFileCache {
 public:
  // Larger files are no class file this player wrote.
  static constexpr size_t kMaxClassFileBytes = size_t{64} << 20;
  // A class file's name is the readable part of its source's path, cut to this length, and a
  // digest of the source's whole real path of this many bytes: at most 171 bytes, well within
  // what file systems take (255).
  static constexpr size_t kMaxReadableBytes = 138;
  static constexpr size_t kPathDigestBytes = 16;

  // Keeps class files in `folder` (an inside path, made when first written); a write that fails
  // is said once on `console`.
  ClassFileCache(platform::Console& console, std::string folder);

  // The folder for the class files of this build: in the system folder's "Temp" when the system
  // folder can be written, else in the user's cache folder; "" when neither is there.
  static std::string FolderFor(const std::string& system_folder);

  const std::string& folder() const { return folder_; }
  // The class file kept for the source file, when there is one.
  std::optional<std::string> Read(const std::string& source_file) const;
  void Write(const std::string& source_file, std::string_view bytes);

 private:
  std::string PathFor(const std::string& source_file) const;

  platform::Console& console_;
  platform::FileSystem files_;
  std::string folder_;
  bool write_failed_ = false;
};

}  // namespace pelka::resource
