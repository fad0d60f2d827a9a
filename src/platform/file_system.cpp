/*
 * Maps inside paths to real POSIX paths and reads, writes, copies, deletes and makes folders at
 * them. RealPath splits an inside path and applies "." and "..". When a component is missing as
 * written, it asks listings_ for a case-blind match in the folder built so far. Each changing
 * operation gets a Place from WritablePlace or ReadablePlace through PlaceOf: an opened folder
 * descriptor plus a name, used by the *at calls. After Confine, the canonical path must lie in a
 * confining folder and is opened beneath that folder's handle with O_NOFOLLOW. Edits are bracketed
 * by NoteChange calls, and size changes are charged to the shared growth budget through Grow.
 */
#include "platform/file_system.h"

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

#include "platform/budget_stream.h"
#include "platform/cp932.h"
#include "platform/open_beneath.h"
#include "platform/paths.h"

namespace pelka::platform {

std::string CannotOpenFileMessage(const std::string& path) {
  return "Cannot open file \"" + path + "\"";
}

namespace {

// Size of the stack buffer that ReadFile and CopyFile read into on each pass: 64 KiB.
constexpr size_t kChunk = 64 * 1024;

// Builds a message such as `Cannot read file "\a.txt": ` followed by the system's text for
// `error`, then throws; being noreturn, it can end any branch.
[[noreturn]] void Fail(const char* action, const std::string& path, int error) {
  throw FileError(std::string(action) + " \"" + path + "\": " + std::strerror(error));
}

// Adds the pieces of `text` between slashes to `components`, applying "." and "..".
void AddComponents(std::string_view text, std::vector<std::string>& components) {
  // `<=` lets the piece after the last slash, or the whole text when there is none, be handled; an
  // empty trailing piece is skipped. "a/./b/../c" yields a, c. A ".." with nothing left to pop is
  // dropped, so a path never climbs above its root.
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
    // When `end` is text.size(), start passes the end and the loop stops.
    start = end + 1;
  }
}

// The components of an absolute inside path with "." and ".." applied. False when the path names
// nothing on this platform: drive letters, \\server, or a NUL byte.
bool SplitInsidePath(const std::string& path, std::vector<std::string>& components) {
  // Rejects empty paths, paths not starting with a backslash (drive letters and unresolved
  // relative paths), and paths starting with two backslashes (\\server).
  if (path.empty() || path[0] != '\\' || (path.size() > 1 && path[1] == '\\')) return false;
  if (path.find('\0') != std::string::npos) return false;
  // Windows also takes '/' as a separator; it is never a trail byte.
  for (const std::string& piece : SplitPath(path)) {
    // Each piece SplitPath yields is split again on '/', so both separators work.
    AddComponents(piece, components);
  }
  return true;
}

// An empty real path, from a path that names nothing or is refused by confinement, reads as
// missing without calling stat. stat follows links, so a dangling link is missing too.
bool StatPath(const std::string& real, struct stat& info) {
  return !real.empty() && ::stat(real.c_str(), &info) == 0;
}

// Writes all of `data`; false with errno set on failure.
bool WriteAll(int fd, std::string_view data) {
  // write may take fewer bytes than offered; the view advances past what was written. EINTR is
  // retried.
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

}  // namespace

std::string FileSystem::RealPath(const std::string& path) const {
  // A relative path is taken in current_folder_; with an empty current folder it fails the checks
  // in SplitInsidePath.
  const std::string full = IsAbsolutePath(path) ? path : ResolvePath(path, current_folder_);
  std::vector<std::string> components;
  if (!SplitInsidePath(full, components)) return "";
  std::string real;
  bool found_so_far = true;
  // Once a component is neither found nor matched, found_so_far stays false and the rest are
  // appended as written. For \Game\SAVE\a.dat with /Game/save on disk: lstat of /Game/SAVE fails,
  // Match("/Game", "SAVE") gives "save", so real becomes /Game/save. If a.dat is then missing and
  // unmatched, the result is /Game/save/a.dat.
  for (const std::string& component : components) {
    const std::string as_written = real + "/" + Cp932ToUtf8(component);
    struct stat info;
    if (found_so_far && ::lstat(as_written.c_str(), &info) != 0) {
      // An empty `real` is the root folder, so it is asked for as "/".
      const std::string entry = listings_.Match(real.empty() ? "/" : real, component);
      if (!entry.empty()) {
        real += "/" + entry;
        continue;
      }
      found_so_far = false;
    }
    real = as_written;
  }
  // A path whose components all cancel, such as "\" or "\..", names the root.
  return real.empty() ? "/" : real;
}

namespace {

// The path with symbolic links resolved as far as it exists, and the rest applied as written. A
// link to something missing stays as it is, and opening it later fails.
std::string Canonical(const std::string& real) {
  std::error_code error;
  const std::filesystem::path canonical = std::filesystem::weakly_canonical(real, error);
  // On error the result is "", which Confining treats as outside every folder.
  return error ? std::string() : canonical.string();
}

// Containment on component boundaries: "/game" holds "/game" and "/game/save" but not "/gamex".
// "/" holds every absolute path.
bool Within(const std::string& canonical, const std::string& folder) {
  return canonical == folder ||
         (canonical.size() > folder.size() && canonical.compare(0, folder.size(), folder) == 0 &&
          (folder == "/" || canonical[folder.size()] == '/'));
}

[[noreturn]] void FailOutside(const char* action, const std::string& path) {
  throw FileError(std::string(action) + " \"" + path + "\": outside the game's folder");
}

// The folder of a real path, and its last component.
std::string FolderOf(const std::string& real) {
  // Real paths always start with '/'. A slash at 0 means a top-level entry, so "/a" has folder "/"
  // and "/a/b" has folder "/a".
  const size_t slash = real.rfind('/');
  return slash == 0 ? "/" : real.substr(0, slash);
}
std::string NameOf(const std::string& real) {
  // "/a/b" gives "b"; "/" gives "", which PlaceOf turns into EISDIR.
  return real.substr(real.rfind('/') + 1);
}

// The size of a plain file at the descriptor, 0 for anything else.
int64_t PlainSize(const struct stat& info) {
  // The budget counts only plain files. Folders, links and missing entries count 0.
  return S_ISREG(info.st_mode) ? static_cast<int64_t>(info.st_size) : 0;
}

}  // namespace

void FileSystem::Confine(const std::vector<std::string>& readable,
                         const std::vector<std::string>& writable, uint64_t growth_limit) {
  // Folders that name nothing or cannot be opened are dropped quietly. If none remain, confined_
  // is still set, so every path is outside. The handle is shared, so copies of a Confinement use
  // one descriptor.
  auto confinements = [this](const std::vector<std::string>& folders) {
    std::vector<Confinement> result;
    for (const std::string& folder : folders) {
      const std::string real = RealPath(folder);
      const std::string canonical = real.empty() ? "" : Canonical(real);
      if (canonical.empty()) continue;
      auto handle =
          std::make_shared<Descriptor>(::open(canonical.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
      if (handle->valid()) result.push_back({canonical, std::move(handle)});
    }
    return result;
  };
  readable_ = confinements(readable);
  writable_ = confinements(writable);
  // Each call starts a fresh budget, so what was gained before is no longer counted.
  growth_ = std::make_shared<GrowthBudget>(growth_limit);
  confined_ = true;
}

std::string FileSystem::ReadablePath(const std::string& path) const {
  std::string real = RealPath(path);
  if (!confined_ || real.empty()) return real;
  // The check uses the canonical form, but the caller gets the real path, so later stat calls
  // follow links as usual.
  return Confining(Canonical(real), readable_) ? real : "";
}

const FileSystem::Confinement* FileSystem::Confining(const std::string& canonical,
                                                     const std::vector<Confinement>& folders) {
  if (canonical.empty() || canonical[0] != '/') return nullptr;
  for (const Confinement& folder : folders) {
    // The first folder in list order that holds the path wins.
    if (Within(canonical, folder.canonical)) return &folder;
  }
  return nullptr;
}

FileSystem::Place FileSystem::PlaceOf(const std::string& real,
                                      const std::vector<Confinement>& folders, const char* action,
                                      const std::string& path, bool make_folders,
                                      bool follow_last) const {
  Place place;
  if (!confined_) {
    const std::string folder = FolderOf(real);
    if (make_folders) {
      // Makes each prefix of the folder in turn. For folder "/a/b" it calls mkdir on "/a", then
      // "/a/b"; EEXIST is accepted. The npos pass makes the whole folder and then ends the loop.
      for (size_t end = folder.find('/', 1);; end = folder.find('/', end + 1)) {
        if (::mkdir(folder.substr(0, end).c_str(), 0777) != 0 && errno != EEXIST) {
          Fail(action, path, errno);
        }
        if (end == std::string::npos) break;
      }
    }
    // O_PATH gives a handle usable only as the base of the *at calls.
    place.folder = Descriptor(::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    place.name = NameOf(real);
  } else {
    // Deleting names the entry itself, so only its folder's links are resolved.
    const std::string canonical =
        follow_last ? Canonical(real) : Canonical(FolderOf(real)) + "/" + NameOf(real);
    const Confinement* folder = Confining(canonical, folders);
    if (folder == nullptr) FailOutside(action, path);
    // Length of the folder prefix and its slash. For folder "/game" and "/game/save/a", skip is 6,
    // leaving "save/a". A path equal to the folder is too short and gets EISDIR.
    const size_t skip = folder->canonical == "/" ? 1 : folder->canonical.size() + 1;
    if (canonical.size() <= skip) Fail(action, path, EISDIR);
    // Walks the remainder from the confining handle; the last component comes back in place.name.
    place.folder = OpenParentBeneath(
        folder->handle->get(), std::string_view(canonical).substr(skip), place.name, make_folders);
    place.confined = true;
  }
  // errno is whatever the failing open left.
  if (!place.folder.valid()) Fail(action, path, errno);
  if (place.name.empty()) Fail(action, path, EISDIR);
  return place;
}

FileSystem::Place FileSystem::WritablePlace(const std::string& path, const char* action,
                                            bool make_folders, bool follow_last) const {
  const std::string real = RealPathFor(path, action);
  Place place = PlaceOf(real, writable_, action, path, make_folders, follow_last);
  place.real = real;
  // The observer hears only of places that passed the checks, and hears before anything is
  // written.
  if (write_observer_) write_observer_(real);
  return place;
}

FileSystem::Place FileSystem::ReadablePlace(const std::string& path, const char* action) const {
  const std::string real = ReadablePath(path);
  // "" means the path names nothing or lies outside the readable folders, so both are reported as
  // ENOENT.
  if (real.empty()) Fail(action, path, ENOENT);
  Place place = PlaceOf(real, readable_, action, path);
  place.real = real;
  return place;
}

int FileSystem::OpenAt(const Place& place, int flags) {
  // A link at the last component makes openat fail rather than lead elsewhere.
  if (place.confined) flags |= O_NOFOLLOW;
  const int fd =
      ::openat(place.folder.get(), place.name.c_str(), flags | O_CLOEXEC | O_NONBLOCK, 0666);
  if (fd < 0) return -1;
  struct stat info;
  int error = 0;
  if (::fstat(fd, &info) != 0) {
    error = errno;
  } else if (!S_ISREG(info.st_mode)) {
    // Anything but a plain file is closed again: a folder with EISDIR, anything else with EINVAL.
    // The error is saved so that close cannot overwrite errno.
    error = S_ISDIR(info.st_mode) ? EISDIR : EINVAL;
  }
  if (error != 0) {
    ::close(fd);
    errno = error;
    return -1;
  }
  return fd;
}

Descriptor FileSystem::OpenOrFail(const Place& place, int flags, const char* action,
                                  const std::string& path) {
  Descriptor file(OpenAt(place, flags));
  if (!file.valid()) Fail(action, path, errno);
  return file;
}

void FileSystem::Grow(int64_t delta, const char* action, const std::string& path) const {
  // Without a budget, that is before Confine, nothing is counted.
  if (growth_ && !growth_->Change(delta)) Fail(action, path, EDQUOT);
}

void FileSystem::NoteChange(const Place& place, bool present, bool done) const {
  const std::string folder = FolderOf(place.real);
  // Changing runs before the edit so a listing already outdated by someone else is dropped first.
  // Otherwise the restamp in Changed would hide that outside change.
  if (done) {
    listings_.Changed(folder, NameOf(place.real), present);
  } else {
    listings_.Changing(folder);
  }
}

void FileSystem::WriteAt(const Place& place, const std::string& path, std::string_view data,
                         bool append) const {
  const char* action = "Cannot write file";
  // Noted before opening because O_CREAT may add the entry.
  NoteChange(place, true, false);
  Descriptor file = OpenOrFail(place, O_WRONLY | O_CREAT | (append ? O_APPEND : 0), action, path);
  NoteChange(place, true, true);
  struct stat info;
  if (::fstat(file.get(), &info) != 0) Fail(action, path, errno);
  const int64_t size = static_cast<int64_t>(data.size());
  // Appending adds the data's size. Replacing counts new size minus old: 100 bytes replaced by 30
  // gives -70.
  Grow(append ? size : size - PlainSize(info), action, path);
  // The file is emptied only after the budget accepts the change, so a refused write leaves the
  // old contents in place.
  if ((!append && ::ftruncate(file.get(), 0) != 0) || !WriteAll(file.get(), data) ||
      file.Close() != 0) {
    Fail(action, path, errno);
  }
}

std::string FileSystem::RealPathFor(const std::string& path, const char* action) const {
  std::string real = RealPath(path);
  if (real.empty()) Fail(action, path, ENOENT);
  return real;
}

bool FileSystem::Exists(const std::string& path) const {
  struct stat info;
  // A dangling link does not exist here; NameTaken uses lstat instead, so a dangling link does
  // count there.
  return StatPath(ReadablePath(path), info);
}

bool FileSystem::NameTaken(const std::string& path) const {
  struct stat info;
  const std::string real = ReadablePath(path);
  return !real.empty() && ::lstat(real.c_str(), &info) == 0;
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
  const Descriptor file = OpenOrFail(ReadablePlace(path, action), O_RDONLY, action, path);
  auto too_large = [&] {
    char text[96];
    // The text starts with the closing quote so it can follow the path.
    std::snprintf(text, sizeof text, "\": the file is larger than %zu bytes", limit);
    throw FileError("Cannot read file \"" + path + text);
  };
  struct stat info;
  if (::fstat(file.get(), &info) != 0) Fail(action, path, errno);
  // A file larger than the limit is refused before any of it is read.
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
  WriteAt(WritablePlace(path, "Cannot write file"), path, data, false);
}

bool FileSystem::IsWritableFolder(const std::string& path) const {
  const std::string real = RealPath(path);
  struct stat info;
  // No confinement check is made here. Execute permission is needed as well as write permission to
  // add entries to a folder.
  return !real.empty() && ::stat(real.c_str(), &info) == 0 && S_ISDIR(info.st_mode) &&
         ::access(real.c_str(), W_OK | X_OK) == 0;
}

void FileSystem::ReplaceFile(const std::string& path, std::string_view data) const {
  const char* action = "Cannot write file";
  const Place place = WritablePlace(path, action);
  // The process id and a per-process counter make each temporary name differ across processes and
  // across calls.
  static int written = 0;
  Place temporary{
      Descriptor(::fcntl(place.folder.get(), F_DUPFD_CLOEXEC, 0)),
      place.name + ".tmp" + std::to_string(::getpid()) + "-" + std::to_string(++written),
      place.real, place.confined};
  if (!temporary.folder.valid()) Fail(action, path, errno);
  struct stat info;
  // lstat-style, so a link at the name counts 0.
  const int64_t old_size =
      ::fstatat(place.folder.get(), place.name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0
          ? PlainSize(info)
          : 0;
  // The whole data is charged before writing. Each failure path below removes the temporary and
  // gives the charge back.
  Grow(static_cast<int64_t>(data.size()) - old_size, action, path);
  NoteChange(place, true, false);
  try {
    // O_EXCL refuses a leftover entry with the temporary's name.
    Descriptor file = OpenOrFail(temporary, O_WRONLY | O_CREAT | O_EXCL, action, path);
    if (!WriteAll(file.get(), data) || file.Close() != 0) Fail(action, path, errno);
  } catch (const FileError&) {
    ::unlinkat(temporary.folder.get(), temporary.name.c_str(), 0);
    Grow(old_size - static_cast<int64_t>(data.size()), action, path);
    throw;
  }
  if (::renameat(temporary.folder.get(), temporary.name.c_str(), place.folder.get(),
                 place.name.c_str()) != 0) {
    // errno is saved before unlinkat can change it.
    const int error = errno;
    ::unlinkat(temporary.folder.get(), temporary.name.c_str(), 0);
    Grow(old_size - static_cast<int64_t>(data.size()), action, path);
    Fail(action, path, error);
  }
  // Records the final name, not the temporary one.
  NoteChange(place, true, true);
}

void FileSystem::AppendFile(const std::string& path, std::string_view data) const {
  WriteAt(WritablePlace(path, "Cannot write file"), path, data, true);
}

void FileSystem::CopyFile(const std::string& from, const std::string& to) const {
  const Descriptor source =
      OpenOrFail(ReadablePlace(from, "Cannot read file"), O_RDONLY, "Cannot read file", from);
  const Place target_place = WritablePlace(to, "Cannot write file");
  struct stat source_info;
  struct stat target_info;
  // Copying a file onto itself would empty it first.
  if (::fstat(source.get(), &source_info) != 0) Fail("Cannot read file", from, errno);
  // Equal device and inode means the same file, including through links or other hard links. When
  // confined, a link at the target is not followed.
  if (::fstatat(target_place.folder.get(), target_place.name.c_str(), &target_info,
                target_place.confined ? AT_SYMLINK_NOFOLLOW : 0) == 0 &&
      source_info.st_dev == target_info.st_dev && source_info.st_ino == target_info.st_ino) {
    return;
  }
  NoteChange(target_place, true, false);
  Descriptor target = OpenOrFail(target_place, O_WRONLY | O_CREAT, "Cannot write file", to);
  NoteChange(target_place, true, true);
  if (::fstat(target.get(), &target_info) != 0) Fail("Cannot write file", to, errno);
  // Charges the net size difference before truncating, so a refused copy leaves the target
  // untouched.
  Grow(PlainSize(source_info) - PlainSize(target_info), "Cannot write file", to);
  if (::ftruncate(target.get(), 0) != 0) Fail("Cannot write file", to, errno);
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
  const char* action = "Cannot delete file";
  const std::string real = RealPath(path);
  struct stat info;
  // The first check goes by the real path. A missing file returns false unless the refusal below
  // applies.
  if (real.empty() || ::lstat(real.c_str(), &info) != 0) {
    // Outside the game, even a missing file is refused.
    if (confined_ && !real.empty() && !Confining(Canonical(real), writable_)) {
      FailOutside(action, path);
    }
    return false;
  }
  // follow_last is false, so a link is removed rather than its target.
  const Place place = WritablePlace(path, action, false, false);
  // Checked again from the opened folder; the entry may have gone since the first check.
  if (::fstatat(place.folder.get(), place.name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
    return false;
  }
  if (S_ISDIR(info.st_mode)) Fail(action, path, EISDIR);
  NoteChange(place, false, false);
  if (::unlinkat(place.folder.get(), place.name.c_str(), 0) != 0) Fail(action, path, errno);
  NoteChange(place, false, true);
  // The refund happens only after a successful unlink.
  Grow(-PlainSize(info), action, path);
  return true;
}

void FileSystem::CreateFolder(const std::string& path) const {
  const char* action = "Cannot create folder";
  const Place place = WritablePlace(path, action, true);
  NoteChange(place, true, false);
  // An existing entry is accepted here and checked next.
  if (::mkdirat(place.folder.get(), place.name.c_str(), 0777) != 0 && errno != EEXIST) {
    Fail(action, path, errno);
  }
  NoteChange(place, true, true);
  struct stat info;
  // Anything but a folder under that name fails with ENOTDIR, including, when confined, a link to
  // a folder.
  if (::fstatat(place.folder.get(), place.name.c_str(), &info,
                place.confined ? AT_SYMLINK_NOFOLLOW : 0) != 0 ||
      !S_ISDIR(info.st_mode)) {
    Fail(action, path, ENOTDIR);
  }
}

StreamFile FileSystem::OpenStream(const std::string& path, StreamMode mode) const {
  // A zero byte would cut the name short on its way to the file system.
  if (path.find('\0') != std::string::npos) return nullptr;
  const bool write = mode == StreamMode::kWrite;
  // Errors from finding the place or from Grow become a null result.
  try {
    const Place place =
        write ? WritablePlace(path, "Cannot write file") : ReadablePlace(path, "Cannot read file");
    if (write) NoteChange(place, true, false);
    // There is no O_TRUNC; truncation waits until the size is known for the refund.
    Descriptor fd(OpenAt(place, write ? O_WRONLY | O_CREAT : O_RDONLY));
    if (!fd.valid()) return nullptr;
    if (write) NoteChange(place, true, true);
    // Only the open must not block; reads and writes of a plain file wait as usual.
    if (::fcntl(fd.get(), F_SETFL, ::fcntl(fd.get(), F_GETFL) & ~O_NONBLOCK) != 0) return nullptr;
    if (write) {
      struct stat info;
      if (::fstat(fd.get(), &info) != 0 || ::ftruncate(fd.get(), 0) != 0) return nullptr;
      Grow(-PlainSize(info), "Cannot write file", path);
      // Writes through this stream are charged to the same budget that Grow uses.
      if (growth_) return StreamFile(OpenBudgetStream(std::move(fd), growth_));
    }
    StreamFile file(::fdopen(fd.get(), write ? "wb" : "rb"));
    if (!file) return nullptr;
    // Released only after fdopen succeeds; on failure the Descriptor still closes the file.
    fd.release();
    // Unbuffered, so each stdio call reaches the file directly.
    std::setvbuf(file.get(), nullptr, _IONBF, 0);
    return file;
  } catch (const FileError&) {
    return nullptr;
  }
}

std::vector<std::string> FileSystem::ListFiles(const std::string& folder,
                                               std::string_view extension) const {
  const std::string real = ReadablePath(folder);
  std::vector<std::string> names;
  if (real.empty()) return names;
  // ".CMML" becomes suffix ".cmml"; "Intro.CMML" lowers to "intro.cmml" and matches. An empty
  // extension gives an empty suffix, which every name matches.
  if (!extension.empty() && extension[0] == '.') extension.remove_prefix(1);
  const std::string suffix = extension.empty() ? "" : "." + ToLowerAscii(extension);
  for (const std::string& entry : FolderEntries(real)) {
    struct stat info;
    // stat follows links, so a link to a plain file is listed.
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
    // Ties between names that differ only in case fall back to byte order, so "A.txt" comes before
    // "a.txt".
    return la != lb ? la < lb : a < b;
  });
  return names;
}

std::optional<int64_t> FileSystem::ModifiedTime(const std::string& path) const {
  struct stat info;
  if (!StatPath(ReadablePath(path), info)) return std::nullopt;
  // Seconds are scaled to nanoseconds: 2 s and 5 ns give 2000000005.
  return static_cast<int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
}

std::string FileSystem::ToInsidePath(const std::string& posix_utf8) {
  if (posix_utf8.empty()) return "";
  std::string absolute = posix_utf8;
  if (absolute[0] != '/') {
    char cwd[PATH_MAX];
    // The working folder's path is prefixed, so "a/../b" in /home gives components home and b,
    // which becomes "\home\b".
    if (::getcwd(cwd, sizeof cwd) == nullptr) Fail("Cannot read the working folder", ".", errno);
    absolute = std::string(cwd) + "/" + absolute;
  }
  std::vector<std::string> components;
  AddComponents(absolute, components);
  // The root, or a path whose ".." parts climb to it, is "\".
  if (components.empty()) return "\\";
  std::string inside;
  for (const std::string& component : components)
    inside += "\\" + Utf8ToCp932(component);
  return inside;
}

}  // namespace pelka::platform
