/*
 * Walks a relative path one component at a time from a duplicate of `folder`. It can make each
 * folder first, opens it with O_PATH and O_NOFOLLOW, and returns the last folder's handle with the
 * final component in `name`.
 */
#include "platform/open_beneath.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>

namespace pelka::platform {

Descriptor OpenParentBeneath(int folder, std::string_view relative, std::string& name,
                             bool make_folders) {
  Descriptor current(::fcntl(folder, F_DUPFD_CLOEXEC, 0));
  for (;;) {
    if (!current.valid()) return current;
    const size_t slash = relative.find('/');
    const std::string component(relative.substr(0, slash));
    // Empty pieces, as in "a//b" or a trailing '/', fail like "." and "..".
    if (component.empty() || component == "." || component == "..") {
      errno = ENOENT;
      return Descriptor();
    }
    if (slash == std::string_view::npos) {
      name = component;
      return current;
    }
    if (make_folders && ::mkdirat(current.get(), component.c_str(), 0777) != 0 && errno != EEXIST) {
      return Descriptor();
    }
    current = Descriptor(
        ::openat(current.get(), component.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    relative.remove_prefix(slash + 1);
  }
}

}  // namespace pelka::platform
