/*
 * Maps the MIDI link's shared block after checking its owner, and builds abstract socket addresses
 * for the MIDI program's channel.
 */
#include "platform/midi_block.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstring>

#include "platform/midi_protocol.h"

namespace pelka::platform::midi {

bool SharedBlock::Open(const std::string& name, std::string& error) {
  // Opening again first drops any earlier mapping. `fail` closes too, so a failed Open leaves
  // nothing open.
  Close();
  const auto fail = [&](const std::string& why) {
    error = "the shared block " + name + why;
    Close();
    return false;
  };
  fd_ = shm_open(name.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd_ < 0) return fail(std::string(": ") + std::strerror(errno));
  struct stat status;
  // A block that opened but was made by another user is refused, since they could write commands
  // into it.
  if (fstat(fd_, &status) != 0 || status.st_uid != getuid()) {
    return fail(" belongs to another user");
  }
  if ((status.st_mode & 077) != 0) fchmod(fd_, 0600);
  // Sets the block to its full size whether it was new or found.
  if (ftruncate(fd_, kBlockBytes) != 0) return fail(std::string(": ") + std::strerror(errno));
  void* mapped = mmap(nullptr, kBlockBytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd_, 0);
  if (mapped == MAP_FAILED) return fail(std::string(": ") + std::strerror(errno));
  bytes_ = static_cast<uint8_t*>(mapped);
  return true;
}

void SharedBlock::Close() {
  if (bytes_ != nullptr) munmap(bytes_, kBlockBytes);
  if (fd_ >= 0) close(fd_);
  bytes_ = nullptr;
  fd_ = -1;
}

bool AbstractAddress(const std::string& name, sockaddr_un& address, socklen_t& length) {
  address = {};
  // The zero byte that marks an abstract address takes one byte of sun_path; `address = {}` has
  // already zeroed it.
  if (name.size() + 1 > sizeof address.sun_path) return false;
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path + 1, name.data(), name.size());
  // The length covers only the zero byte and the name, with no terminator: an abstract name is as
  // long as the length says.
  length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + name.size());
  return true;
}

}  // namespace pelka::platform::midi
