#pragma once
// What both ends of the MIDI link do alike (midi_protocol.h): map the shared block and name the
// MIDI program's channel as a socket address.
#include <sys/socket.h>
#include <sys/un.h>

#include <cstdint>
#include <string>

namespace pelka::platform::midi {

// The shared block `name` mapped into this process, made when missing and private to the user.
// Closed and unmapped when dropped.
class SharedBlock {
 public:
  SharedBlock() = default;
  ~SharedBlock() { Close(); }
  SharedBlock(const SharedBlock&) = delete;
  SharedBlock& operator=(const SharedBlock&) = delete;

  // False, with `error` set, when it cannot be had; a block another user owns is refused, since
  // they could give the commands.
  bool Open(const std::string& name, std::string& error);
  void Close();
  uint8_t* bytes() const { return bytes_; }

 private:
  int fd_ = -1;
  uint8_t* bytes_ = nullptr;
};

// The abstract socket address of `name` (no leading zero byte in `name`); false when too long.
bool AbstractAddress(const std::string& name, sockaddr_un& address, socklen_t& length);

}  // namespace pelka::platform::midi
