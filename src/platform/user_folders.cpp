#include "platform/user_folders.h"

#include <cstdlib>

#include "platform/file_system.h"

namespace pelka::platform {
namespace {

// The variable's value when it is an absolute path, else "".
std::string AbsoluteVariable(const char* name) {
  const char* value = std::getenv(name);
  return value && value[0] == '/' ? value : "";
}

}  // namespace

std::string UserCacheFolder() {
  std::string base = AbsoluteVariable("XDG_CACHE_HOME");
  if (base.empty()) {
    const std::string home = AbsoluteVariable("HOME");
    if (home.empty()) return "";
    base = home + "/.cache";
  }
  return FileSystem::ToInsidePath(base + "/pelka");
}

}  // namespace pelka::platform
