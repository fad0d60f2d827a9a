/*
 * Ensures an owned descriptor is closed only once, whether by move assignment, destruction or
 * Close.
 */
#include "platform/descriptor.h"

#include <unistd.h>

namespace pelka::platform {

Descriptor& Descriptor::operator=(Descriptor&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = std::exchange(other.fd_, -1);
  }
  return *this;
}

Descriptor::~Descriptor() {
  if (fd_ >= 0) ::close(fd_);
}

int Descriptor::Close() {
  // fd_ becomes -1 before closing, so the destructor does not close it again.
  return ::close(std::exchange(fd_, -1));
}

}  // namespace pelka::platform
