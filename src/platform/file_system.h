#pragma once
// The file-system seam. The system names files by inside paths: CP932 text with backslash
// separators, where the POSIX path /home/a/game is written \home\a\game. FileSystem maps an inside
// path to a real one: backslashes (never the trail byte 0x5C of a double-byte character) and
// slashes separate components, "." and ".." are applied, a component that does not exist as
// written is matched against its folder's entries without regard to letter case (an exact match
// first, else the first in sorted order), and names are UTF-8 on disk. Drive-letter paths
// (C:\...) and \\server paths name nothing on this platform and read as missing files. A relative
// path is taken in the current folder; without one it names nothing.
//
// Errors: questions (RealPath, Exists, IsFolder, IsFile, ListFiles, ModifiedTime) answer "no" and
// never throw; operations that read or change files throw FileError when they cannot do their
// work, with a message naming the inside path and the reason.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/descriptor.h"
#include "platform/error.h"
#include "platform/folder_listings.h"
#include "platform/growth_budget.h"

namespace pelka::platform {

class FileError : public Error {
 public:
  using Error::Error;
};

// The file-open error: the message raised when a file a script or the system needs cannot be
// opened.
std::string CannotOpenFileMessage(const std::string& path);

struct StreamCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
// A file opened as a stdio stream; closed when dropped.
using StreamFile = std::unique_ptr<std::FILE, StreamCloser>;

enum class StreamMode { kRead, kWrite };

class FileSystem {
 public:
  // ReadFile refuses larger files unless told otherwise.
  static constexpr size_t kDefaultReadLimit = size_t{256} << 20;

  // The process current folder (an absolute inside path) against which relative paths are taken.
  const std::string& current_folder() const { return current_folder_; }
  void set_current_folder(std::string folder) { current_folder_ = std::move(folder); }

  // What a game may add to its folders in one run, in bytes.
  static constexpr uint64_t kGameGrowthLimit = uint64_t{256} << 20;

  // Confines what the system reads and writes for a game. Once set, a path outside every readable
  // folder reads as missing (questions answer "no", reads fail), and writing, creating or deleting
  // outside every writable folder fails with FileError. Folders are inside paths. Symbolic links
  // are resolved for the check, and the file checked is then opened from a handle of its confining
  // folder (taken here) without following any link, so a link inside cannot lead outside, not even
  // one to a file that does not exist yet, nor one swapped in after the check. Writes that would
  // take what the writable folders gained past `growth_limit` bytes fail with EDQUOT.
  void Confine(const std::vector<std::string>& readable, const std::vector<std::string>& writable,
               uint64_t growth_limit = kGameGrowthLimit);

  // The POSIX path (UTF-8) that `path` names, or "" when it names nothing on this platform.
  // Components that do not exist yet are written as given, converted to UTF-8.
  std::string RealPath(const std::string& path) const;

  bool Exists(const std::string& path) const;  // a file or a folder
  // Whether anything has the name in its folder: a file, a folder, or a symbolic link, even one
  // that leads nowhere (a name to stay away from when choosing one to write).
  bool NameTaken(const std::string& path) const;
  // An existing folder in which this process may create files.
  bool IsWritableFolder(const std::string& path) const;
  bool IsFolder(const std::string& path) const;
  bool IsFile(const std::string& path) const;

  // The whole file. Throws FileError when it is missing, is not a plain file, cannot be read or
  // holds more than `limit` bytes (which are then never read into memory).
  std::string ReadFile(const std::string& path, size_t limit = kDefaultReadLimit) const;
  // Creates or replaces the file; its folder must exist.
  void WriteFile(const std::string& path, std::string_view data) const;
  // Creates or replaces the file whole: the data goes to a temporary name beside it that no other
  // process uses, then takes the file's name in one step. A reader never sees part of it, and a
  // writer killed on the way leaves the old file or none. Its folder must exist.
  void ReplaceFile(const std::string& path, std::string_view data) const;
  // Adds to the end of the file, creating it when missing; its folder must exist.
  void AppendFile(const std::string& path, std::string_view data) const;
  // Copies a file over `to`, creating or replacing it.
  void CopyFile(const std::string& from, const std::string& to) const;
  // Removes a file; returns false when there was none. A folder is not removed (FileError).
  bool DeleteFile(const std::string& path) const;
  // Creates the folder and any missing parents; an existing folder is left as it is.
  void CreateFolder(const std::string& path) const;

  // The plain file opened as an unbuffered stdio stream, for a caller that keeps its own buffer:
  // for reading an existing file, or for writing (created or emptied; its folder must exist).
  // None, without an error, when it cannot be opened. Opening never blocks (a FIFO named like a
  // game file must not hang the player) and anything but a plain file is refused.
  StreamFile OpenStream(const std::string& path, StreamMode mode) const;

  // Names (CP932, without folder) of the plain files in `folder` whose extension is `extension`
  // ("cmml" or ".cmml", letter case ignored; "" for every file), sorted by letter-case-blind
  // name. A missing folder has none.
  std::vector<std::string> ListFiles(const std::string& folder, std::string_view extension) const;

  // Modification time in nanoseconds since 1970, for cache stamps; none when the file is missing.
  std::optional<int64_t> ModifiedTime(const std::string& path) const;

  // Told the real path of every file or folder about to be written, created or deleted through
  // this file system (a watcher tells the game's own writes from an author's edits).
  void set_write_observer(std::function<void(const std::string&)> observer) {
    write_observer_ = std::move(observer);
  }

  // The inside form of a POSIX path (UTF-8) as given on the command line; a relative path is
  // taken in the working directory of the process. "." and ".." are applied.
  static std::string ToInsidePath(const std::string& posix_utf8);

 private:
  // A confining folder: its canonical POSIX path and a handle opened when it was confined.
  struct Confinement {
    std::string canonical;
    std::shared_ptr<Descriptor> handle;
  };
  // The folder of `folders` that holds the canonical path, or nullptr.
  static const Confinement* Confining(const std::string& canonical,
                                      const std::vector<Confinement>& folders);
  // Where a file is opened: its folder, opened, and its name (UTF-8) in that folder; the real path
  // it was found at.
  struct Place {
    Descriptor folder;
    std::string name;
    std::string real;
    bool confined = false;
  };
  // The place of the file at `real` inside one of `folders` when confined; FileError naming
  // `action` and `path` when it is outside them or cannot be reached. With `make_folders`, missing
  // folders on the way are made; without `follow_last`, a link at the end is the file itself.
  Place PlaceOf(const std::string& real, const std::vector<Confinement>& folders,
                const char* action, const std::string& path, bool make_folders = false,
                bool follow_last = true) const;
  // The place of a path the confinement lets be written (the observer is told) or read.
  Place WritablePlace(const std::string& path, const char* action, bool make_folders = false,
                      bool follow_last = true) const;
  Place ReadablePlace(const std::string& path, const char* action) const;
  // Opens the plain file at `place`; a link is never followed when confined, a FIFO or device
  // never blocks the open and is refused. -1 with errno set when it cannot be opened.
  static int OpenAt(const Place& place, int flags);
  // OpenAt, or FileError naming `action`.
  static Descriptor OpenOrFail(const Place& place, int flags, const char* action,
                               const std::string& path);
  // Writes `data` as the whole file at `place`, or at its end.
  void WriteAt(const Place& place, const std::string& path, std::string_view data,
               bool append) const;
  // Counts a change of what the game's folders hold; FileError (EDQUOT) past the budget.
  void Grow(int64_t delta, const char* action, const std::string& path) const;
  // Tells the folder listings that this process is about to add (`present`) or remove the entry
  // at `place`, or, with `done`, that it did.
  void NoteChange(const Place& place, bool present, bool done) const;
  // RealPath, or FileError naming `action` when `path` names nothing.
  std::string RealPathFor(const std::string& path, const char* action) const;
  // RealPath of a path the confinement lets be read, else "".
  std::string ReadablePath(const std::string& path) const;

  std::string current_folder_;
  bool confined_ = false;
  std::vector<Confinement> readable_;
  std::vector<Confinement> writable_;
  // Shared with the write streams; none while not confined.
  std::shared_ptr<GrowthBudget> growth_;
  mutable FolderListings listings_;
  std::function<void(const std::string&)> write_observer_;
};

}  // namespace pelka::platform
