#include "platform/text_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace pelka::platform {

bool WriteTextFile(const std::string& path, std::string_view text, std::string& error) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) {
    error = "cannot write " + path + ": " + std::strerror(errno);
    return false;
  }
  bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
  int cause = errno;
  // A full disk may only show when the buffer goes out at closing.
  if (std::fclose(file) != 0 && written) {
    written = false;
    cause = errno;
  }
  if (!written) error = "cannot write " + path + ": " + std::strerror(cause);
  return written;
}

}  // namespace pelka::platform
