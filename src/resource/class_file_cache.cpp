/*
 * Keeps compiled class files in a cache folder, one file per source. FolderFor picks the folder
 * from the system folder; PathFor names each file with a shortened readable name plus a digest of
 * the source's real path; Read and Write both go through PathFor. Read turns a missing or
 * unreadable file into no value, and Write reports only its first failure on the console.
 */
#include "resource/class_file_cache.h"

#include "compiler/class_file.h"
#include "platform/digest.h"
#include "platform/error.h"
#include "platform/user_folders.h"

namespace pelka::resource {

ClassFileCache::ClassFileCache(platform::Console& console, std::string folder)
    : console_(console), folder_(std::move(folder)) {}

std::string ClassFileCache::FolderFor(const std::string& system_folder) {
  const platform::FileSystem files;
  const std::string temp = system_folder + "\\Temp";
  std::string base;
  // An existing Temp folder must itself be writable; a missing one is chosen when the system
  // folder is writable, since Write creates it.
  if (files.IsFolder(temp) ? files.IsWritableFolder(temp) : files.IsWritableFolder(system_folder)) {
    base = temp;
  } else {
    base = platform::UserCacheFolder();
    // With no home folder either, the empty result means there is no cache folder.
    if (base.empty()) return "";
  }
  return base + "\\" + compiler::ClassFileFolderName();
}

std::string ClassFileCache::PathFor(const std::string& source_file) const {
  // The readable part may be the same for two sources ("my game" and "my-game", or names that
  // differ in letters beyond ASCII); the digest of the real path tells them apart.
  std::string name = compiler::ClassFileName(source_file);
  // The readable part is cut to bound the name length; the digest is appended after the cut, so it
  // is always kept whole.
  if (name.size() > kMaxReadableBytes) name.resize(kMaxReadableBytes);
  // When the real path comes back empty, the digest is taken of the path as given.
  const std::string real = files_.RealPath(source_file);
  name += "-" +
          platform::HexOf(platform::DigestOf(real.empty() ? source_file : real), kPathDigestBytes);
  return folder_ + "\\" + name;
}

std::optional<std::string> ClassFileCache::Read(const std::string& source_file) const {
  const std::string path = PathFor(source_file);
  if (!files_.IsFile(path)) return std::nullopt;
  try {
    // Reading is capped at kMaxClassFileBytes, and an error while reading counts as no cached
    // file.
    return files_.ReadFile(path, kMaxClassFileBytes);
  } catch (const platform::Error&) {
    return std::nullopt;
  }
}

void ClassFileCache::Write(const std::string& source_file, std::string_view bytes) {
  try {
    // The folder is created on every write, so a folder removed during the run is made again.
    files_.CreateFolder(folder_);
    files_.ReplaceFile(PathFor(source_file), bytes);
  } catch (const platform::Error& error) {
    // Only the first failure is reported; write_failed_ stays set for the rest of the run.
    if (!write_failed_) console_.Write("class files are not kept: " + error.message());
    write_failed_ = true;
  }
}

}  // namespace pelka::resource
