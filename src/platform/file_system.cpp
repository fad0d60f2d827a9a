#include "platform/file_system.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "platform/cp932.h"
#include "platform/paths.h"

namespace pelka::platform {

std::string CannotOpenFileMessage(const std::string& path) {
  return "Cannot open file \"" + path + "\"";
}

namespace {

constexpr size_t kChunk = 64 * 1024;

[[noreturn]] void Fail(const char* action, const std::string& path, int error) {
  throw FileError(std::string(action) + " \"" + path + "\": " + std::strerror(error));
}

class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  int get() const { return fd_; }
  // Closes now, so that a late write error is seen; returns the close result.
  int Close() {
    const int result = ::close(fd_);
    fd_ = -1;
    return result;
  }

 private:
  int fd_;
};

class Folder {
 public:
  explicit Folder(const std::string& real) : dir_(::opendir(real.c_str())) {}
  Folder(const Folder&) = delete;
  Folder& operator=(const Folder&) = delete;
  ~Folder() {
    if (dir_ != nullptr) ::closedir(dir_);
  }
  // The entry names other than "." and "..".
  std::vector<std::string> Names() {
    std::vector<std::string> names;
    if (dir_ == nullptr) return names;
    while (const dirent* entry = ::readdir(dir_)) {
      const std::string name = entry->d_name;
      if (name != "." && name != "..") names.push_back(name);
    }
    return names;
  }

 private:
  DIR* dir_;
};

// Adds the pieces of `text` between slashes to `components`, applying "." and "..".
void AddComponents(std::string_view text, std::vector<std::string>& components) {
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find('/', start);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view part = text.substr(start, end - start);
    if (part == "..") {
      if (!components.empty()) components.pop_back();
    } else if (!part.empty() && part != ".") {
      components.emplace_back(part);
    }
    start = end + 1;
  }
}

// The components of an absolute inside path with "." and ".." applied. False when the path names
// nothing on this platform: drive letters, \\server, or a NUL byte.
bool SplitInsidePath(const std::string& path, std::vector<std::string>& components) {
  if (path.empty() || path[0] != '\\' || (path.size() > 1 && path[1] == '\\')) return false;
  if (path.find('\0') != std::string::npos) return false;
  // Windows also takes '/' as a separator; it is never a trail byte.
  for (const std::string& piece : SplitPath(path)) {
    AddComponents(piece, components);
  }
  return true;
}

// The entry of `folder` (a real path) that `name` (CP932) names without regard to letter case:
// the one whose CP932 name is exactly `name`, else the first in sorted order; "" when none.
std::string MatchEntry(const std::string& folder, const std::string& name) {
  const std::string wanted = ToLowerAscii(name);
  std::string best;
  for (const std::string& entry : Folder(folder).Names()) {
    const std::string inside = Utf8ToCp932(entry);
    if (ToLowerAscii(inside) != wanted) continue;
    if (inside == name) return entry;
    if (best.empty() || entry < best) best = entry;
  }
  return best;
}

bool StatPath(const std::string& real, struct stat& info) {
  return !real.empty() && ::stat(real.c_str(), &info) == 0;
}

// Writes all of `data`; false with errno set on failure.
bool WriteAll(int fd, std::string_view data) {
  while (!data.empty()) {
    const ssize_t written = ::write(fd, data.data(), data.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data.remove_prefix(static_cast<size_t>(written));
  }
  return true;
}

// Opens a plain file; a FIFO or device never blocks the open and is refused. -1 with errno set
// when it cannot be opened.
int OpenPlainDescriptor(const std::string& real, int flags) {
  const int fd = ::open(real.c_str(), flags | O_CLOEXEC | O_NONBLOCK, 0666);
  if (fd < 0) return -1;
  struct stat info;
  int error = 0;
  if (::fstat(fd, &info) != 0) {
    error = errno;
  } else if (!S_ISREG(info.st_mode)) {
    error = S_ISDIR(info.st_mode) ? EISDIR : EINVAL;
  }
  if (error != 0) {
    ::close(fd);
    errno = error;
    return -1;
  }
  return fd;
}

// OpenPlainDescriptor, or FileError naming `action`.
int OpenPlainFile(const std::string& real, int flags, const char* action, const std::string& path) {
  const int fd = OpenPlainDescriptor(real, flags);
  if (fd < 0) Fail(action, path, errno);
  return fd;
}

void WriteWithFlags(const std::string& real, const std::string& path, std::string_view data,
                    int flags) {
  Descriptor file(OpenPlainFile(real, O_WRONLY | O_CREAT | flags, "Cannot write file", path));
  if (!WriteAll(file.get(), data) || file.Close() != 0) Fail("Cannot write file", path, errno);
}

}  // namespace

std::string FileSystem::RealPath(const std::string& path) const {
  const std::string full = IsAbsolutePath(path) ? path : ResolvePath(path, current_folder_);
  std::vector<std::string> components;
  if (!SplitInsidePath(full, components)) return "";
  std::string real;
  bool found_so_far = true;
  for (const std::string& component : components) {
    const std::string as_written = real + "/" + Cp932ToUtf8(component);
    struct stat info;
    if (found_so_far && ::lstat(as_written.c_str(), &info) != 0) {
      const std::string entry = MatchEntry(real.empty() ? "/" : real, component);
      if (!entry.empty()) {
        real += "/" + entry;
        continue;
      }
      found_so_far = false;
    }
    real = as_written;
  }
  return real.empty() ? "/" : real;
}

namespace {

// The path with symbolic links resolved as far as it exists, and the rest applied as written.
std::string Canonical(const std::string& real) {
  std::error_code error;
  const std::filesystem::path canonical = std::filesystem::weakly_canonical(real, error);
  return error ? std::string() : canonical.string();
}

bool WithinAny(const std::string& canonical, const std::vector<std::string>& folders) {
  if (canonical.empty()) return false;
  for (const std::string& folder : folders) {
    if (canonical == folder ||
        (canonical.size() > folder.size() && canonical.compare(0, folder.size(), folder) == 0 &&
         (folder == "/" || canonical[folder.size()] == '/'))) {
      return true;
    }
  }
  return false;
}

}  // namespace

void FileSystem::Confine(const std::vector<std::string>& readable,
                         const std::vector<std::string>& writable) {
  auto canonical_folders = [this](const std::vector<std::string>& folders) {
    std::vector<std::string> result;
    for (const std::string& folder : folders) {
      const std::string real = RealPath(folder);
      const std::string canonical = real.empty() ? "" : Canonical(real);
      if (!canonical.empty()) result.push_back(canonical);
    }
    return result;
  };
  readable_ = canonical_folders(readable);
  writable_ = canonical_folders(writable);
  confined_ = true;
}

std::string FileSystem::ReadablePath(const std::string& path) const {
  std::string real = RealPath(path);
  if (confined_ && !real.empty() && !WithinAny(Canonical(real), readable_)) return "";
  return real;
}

std::string FileSystem::WritablePathFor(const std::string& path, const char* action) const {
  std::string real = RealPathFor(path, action);
  if (confined_ && !WithinAny(Canonical(real), writable_)) {
    throw FileError(std::string(action) + " \"" + path + "\": outside the game's folder");
  }
  if (write_observer_) write_observer_(real);
  return real;
}

std::string FileSystem::RealPathFor(const std::string& path, const char* action) const {
  std::string real = RealPath(path);
  if (real.empty()) Fail(action, path, ENOENT);
  return real;
}

bool FileSystem::Exists(const std::string& path) const {
  struct stat info;
  return StatPath(ReadablePath(path), info);
}

bool FileSystem::IsFolder(const std::string& path) const {
  struct stat info;
  return StatPath(ReadablePath(path), info) && S_ISDIR(info.st_mode);
}

bool FileSystem::IsFile(const std::string& path) const {
  struct stat info;
  return StatPath(ReadablePath(path), info) && S_ISREG(info.st_mode);
}

std::string FileSystem::ReadFile(const std::string& path, size_t limit) const {
  const char* action = "Cannot read file";
  const std::string real = ReadablePath(path);
  if (real.empty()) Fail(action, path, ENOENT);
  Descriptor file(OpenPlainFile(real, O_RDONLY, action, path));
  auto too_large = [&] {
    char text[96];
    std::snprintf(text, sizeof text, "\": the file is larger than %zu bytes", limit);
    throw FileError("Cannot read file \"" + path + text);
  };
  struct stat info;
  if (::fstat(file.get(), &info) != 0) Fail(action, path, errno);
  if (static_cast<uintmax_t>(info.st_size) > limit) too_large();
  std::string data;
  data.reserve(static_cast<size_t>(info.st_size));
  char buffer[kChunk];
  for (;;) {
    const ssize_t got = ::read(file.get(), buffer, sizeof buffer);
    if (got < 0) {
      if (errno == EINTR) continue;
      Fail(action, path, errno);
    }
    if (got == 0) break;
    // The file may have grown since fstat.
    if (static_cast<size_t>(got) > limit - data.size()) too_large();
    data.append(buffer, static_cast<size_t>(got));
  }
  return data;
}

void FileSystem::WriteFile(const std::string& path, std::string_view data) const {
  WriteWithFlags(WritablePathFor(path, "Cannot write file"), path, data, O_TRUNC);
}

bool FileSystem::IsWritableFolder(const std::string& path) const {
  const std::string real = RealPath(path);
  struct stat info;
  return !real.empty() && ::stat(real.c_str(), &info) == 0 && S_ISDIR(info.st_mode) &&
         ::access(real.c_str(), W_OK | X_OK) == 0;
}

void FileSystem::ReplaceFile(const std::string& path, std::string_view data) const {
  const std::string real = WritablePathFor(path, "Cannot write file");
  static int written = 0;
  const std::string temporary =
      real + ".tmp" + std::to_string(::getpid()) + "-" + std::to_string(++written);
  try {
    WriteWithFlags(temporary, path, data, O_TRUNC | O_EXCL);
  } catch (const FileError&) {
    ::unlink(temporary.c_str());
    throw;
  }
  if (::rename(temporary.c_str(), real.c_str()) != 0) {
    const int error = errno;
    ::unlink(temporary.c_str());
    Fail("Cannot write file", path, error);
  }
}

void FileSystem::AppendFile(const std::string& path, std::string_view data) const {
  WriteWithFlags(WritablePathFor(path, "Cannot write file"), path, data, O_APPEND);
}

void FileSystem::CopyFile(const std::string& from, const std::string& to) const {
  const std::string real_from = ReadablePath(from);
  if (real_from.empty()) Fail("Cannot read file", from, ENOENT);
  const std::string real_to = WritablePathFor(to, "Cannot write file");
  Descriptor source(OpenPlainFile(real_from, O_RDONLY, "Cannot read file", from));
  struct stat source_info;
  struct stat target_info;
  // Copying a file onto itself would truncate it first.
  if (::fstat(source.get(), &source_info) == 0 && ::stat(real_to.c_str(), &target_info) == 0 &&
      source_info.st_dev == target_info.st_dev && source_info.st_ino == target_info.st_ino) {
    return;
  }
  Descriptor target(OpenPlainFile(real_to, O_WRONLY | O_CREAT | O_TRUNC, "Cannot write file", to));
  char buffer[kChunk];
  for (;;) {
    const ssize_t got = ::read(source.get(), buffer, sizeof buffer);
    if (got < 0) {
      if (errno == EINTR) continue;
      Fail("Cannot read file", from, errno);
    }
    if (got == 0) break;
    if (!WriteAll(target.get(), std::string_view(buffer, static_cast<size_t>(got)))) {
      Fail("Cannot write file", to, errno);
    }
  }
  if (target.Close() != 0) Fail("Cannot write file", to, errno);
}

bool FileSystem::DeleteFile(const std::string& path) const {
  const std::string real = RealPath(path);
  if (!real.empty()) WritablePathFor(path, "Cannot delete file");
  struct stat info;
  if (real.empty() || ::lstat(real.c_str(), &info) != 0) return false;
  if (S_ISDIR(info.st_mode)) Fail("Cannot delete file", path, EISDIR);
  if (::unlink(real.c_str()) != 0) Fail("Cannot delete file", path, errno);
  return true;
}

void FileSystem::CreateFolder(const std::string& path) const {
  const std::string real = WritablePathFor(path, "Cannot create folder");
  for (size_t end = real.find('/', 1);; end = real.find('/', end + 1)) {
    const std::string prefix = real.substr(0, end);
    if (::mkdir(prefix.c_str(), 0777) != 0 && errno != EEXIST) {
      Fail("Cannot create folder", path, errno);
    }
    struct stat info;
    if (::stat(prefix.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
      Fail("Cannot create folder", path, ENOTDIR);
    }
    if (end == std::string::npos) break;
  }
}

StreamFile FileSystem::OpenStream(const std::string& path, StreamMode mode) const {
  // A zero byte would cut the name short on its way to the file system.
  if (path.find('\0') != std::string::npos) return nullptr;
  const bool write = mode == StreamMode::kWrite;
  std::string real;
  try {
    real = write ? WritablePathFor(path, "Cannot write file") : ReadablePath(path);
  } catch (const FileError&) {
    return nullptr;
  }
  if (real.empty()) return nullptr;
  const int fd = OpenPlainDescriptor(real, write ? O_WRONLY | O_CREAT | O_TRUNC : O_RDONLY);
  if (fd < 0) return nullptr;
  // Only the open must not block; reads and writes of a plain file wait as usual.
  if (::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) {
    ::close(fd);
    return nullptr;
  }
  StreamFile file(::fdopen(fd, write ? "wb" : "rb"));
  if (!file) {
    ::close(fd);
    return nullptr;
  }
  std::setvbuf(file.get(), nullptr, _IONBF, 0);
  return file;
}

std::vector<std::string> FileSystem::ListFiles(const std::string& folder,
                                               std::string_view extension) const {
  const std::string real = ReadablePath(folder);
  std::vector<std::string> names;
  if (real.empty()) return names;
  if (!extension.empty() && extension[0] == '.') extension.remove_prefix(1);
  const std::string suffix = extension.empty() ? "" : "." + ToLowerAscii(extension);
  for (const std::string& entry : Folder(real).Names()) {
    struct stat info;
    if (::stat((real + "/" + entry).c_str(), &info) != 0 || !S_ISREG(info.st_mode)) continue;
    std::string name = Utf8ToCp932(entry);
    const std::string lowered = ToLowerAscii(name);
    if (lowered.size() >= suffix.size() &&
        lowered.compare(lowered.size() - suffix.size(), suffix.size(), suffix) == 0) {
      names.push_back(std::move(name));
    }
  }
  std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
    const std::string la = ToLowerAscii(a);
    const std::string lb = ToLowerAscii(b);
    return la != lb ? la < lb : a < b;
  });
  return names;
}

std::optional<int64_t> FileSystem::ModifiedTime(const std::string& path) const {
  struct stat info;
  if (!StatPath(ReadablePath(path), info)) return std::nullopt;
  return static_cast<int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
}

std::string FileSystem::ToInsidePath(const std::string& posix_utf8) {
  if (posix_utf8.empty()) return "";
  std::string absolute = posix_utf8;
  if (absolute[0] != '/') {
    char cwd[PATH_MAX];
    if (::getcwd(cwd, sizeof cwd) == nullptr) Fail("Cannot read the working folder", ".", errno);
    absolute = std::string(cwd) + "/" + absolute;
  }
  std::vector<std::string> components;
  AddComponents(absolute, components);
  if (components.empty()) return "\\";
  std::string inside;
  for (const std::string& component : components)
    inside += "\\" + Utf8ToCp932(component);
  return inside;
}

}  // namespace pelka::platform
