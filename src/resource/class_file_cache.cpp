#include "resource/class_file_cache.h"

#include <cstdio>

#include "compiler/class_file.h"
#include "platform/error.h"
#include "platform/user_folders.h"

namespace pelka::resource {

ClassFileCache::ClassFileCache(platform::Console& console, std::string folder)
    : console_(console), folder_(std::move(folder)) {}

std::string ClassFileCache::FolderFor(const std::string& system_folder) {
  const platform::FileSystem files;
  const std::string temp = system_folder + "\\Temp";
  std::string base;
  if (files.IsFolder(temp) ? files.IsWritableFolder(temp) : files.IsWritableFolder(system_folder)) {
    base = temp;
  } else {
    base = platform::UserCacheFolder();
    if (base.empty()) return "";
  }
  return base + "\\" + compiler::ClassFileFolderName();
}

std::string ClassFileCache::PathFor(const std::string& source_file) const {
  std::string name = compiler::ClassFileName(source_file);
  // A deep source folder gives a name longer than a file name may be: it keeps its start and
  // ends in the stamp of the whole name, so that it still names this source alone.
  if (name.size() > kMaxNameBytes) {
    char tail[16];
    std::snprintf(tail, sizeof tail, "-%08x", compiler::SourceStamp(name));
    name = name.substr(0, kMaxNameBytes - 9) + tail;
  }
  return folder_ + "\\" + name;
}

std::optional<std::string> ClassFileCache::Read(const std::string& source_file) const {
  const std::string path = PathFor(source_file);
  if (!files_.IsFile(path)) return std::nullopt;
  try {
    return files_.ReadFile(path, kMaxClassFileBytes);
  } catch (const platform::Error&) {
    return std::nullopt;
  }
}

void ClassFileCache::Write(const std::string& source_file, std::string_view bytes) {
  try {
    files_.CreateFolder(folder_);
    files_.ReplaceFile(PathFor(source_file), bytes);
  } catch (const platform::Error& error) {
    if (!write_failed_) console_.Write("class files are not kept: " + error.message());
    write_failed_ = true;
  }
}

}  // namespace pelka::resource
