#pragma once
// Running the built pelka-midi as the player does, and talking to it as the player does: its
// shared block and its channel, under a name of the test's own (PELKA_MIDI_NAME).
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "platform/midi_protocol.h"

extern char** environ;

namespace pelka::tools::midi::testing {

namespace link = platform::midi;

inline std::string ProgramPath() {
  return std::string(PELKA_BINARY_DIR) + "/Kernel/pelka-midi";
}

// Starts pelka-midi with the arguments; its pid, or -1.
inline pid_t Spawn(const std::vector<std::string>& arguments) {
  std::vector<std::string> all{ProgramPath()};
  all.insert(all.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (std::string& a : all)
    argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = -1;
  if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
  return pid;
}

// The exit status of the child within the time, or -1 (the child is then killed).
inline int WaitExit(pid_t pid, std::chrono::milliseconds within) {
  const auto until = std::chrono::steady_clock::now() + within;
  int status = 0;
  while (std::chrono::steady_clock::now() < until) {
    if (waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  kill(pid, SIGKILL);
  waitpid(pid, &status, 0);
  return -1;
}

// The name the test's programs use instead of "pelka-midi"; a forked child keeps its parent's.
inline const std::string& TestName() {
  static const std::string name = "pelka-midi-test-" + std::to_string(getpid());
  return name;
}

// The shared block of the player `player` (this process unless said otherwise), as the player
// maps it.
class Block {
 public:
  explicit Block(uint32_t player = static_cast<uint32_t>(getpid())) : player_(player) {
    fd_ = shm_open(Name(player_).c_str(), O_RDWR | O_CREAT, 0600);
    if (fd_ >= 0 && ftruncate(fd_, link::kBlockBytes) == 0) {
      void* mapped = mmap(nullptr, link::kBlockBytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd_, 0);
      if (mapped != MAP_FAILED) bytes_ = static_cast<volatile unsigned char*>(mapped);
    }
  }
  ~Block() {
    if (bytes_ != nullptr) munmap(const_cast<unsigned char*>(bytes_), link::kBlockBytes);
    if (fd_ >= 0) close(fd_);
  }
  static std::string Name(uint32_t player = static_cast<uint32_t>(getpid())) {
    return link::BlockName(getuid(), player, TestName());
  }
  static void Remove(uint32_t player = static_cast<uint32_t>(getpid())) {
    shm_unlink(Name(player).c_str());
  }

  bool ok() const { return bytes_ != nullptr; }
  uint32_t Word(size_t offset) const {
    uint32_t value = 0;
    for (int i = 3; i >= 0; --i)
      value = (value << 8) | bytes_[offset + i];
    return value;
  }
  void SetWord(size_t offset, uint32_t value) {
    for (int i = 0; i < 4; ++i)
      bytes_[offset + i] = static_cast<unsigned char>(value >> (8 * i));
  }
  // Writes the command as the player does; `terminated` false fills the whole field instead.
  void SetCommand(const std::string& command, bool loop, bool terminated = true) {
    SetWord(link::kLoopOffset, loop ? 1 : 0);
    SetWord(link::kCommandClearedOffset, 0);
    for (size_t i = 0; i <= link::kMaxCommand; ++i)
      bytes_[link::kCommandOffset + i] = !terminated ? 'a'
                                         : i < command.size()
                                             ? static_cast<unsigned char>(command[i])
                                             : 0;
  }
  // Whether the process id word names `pid` within the time.
  bool WaitForPid(uint32_t pid, std::chrono::milliseconds within) const {
    const auto until = std::chrono::steady_clock::now() + within;
    while (std::chrono::steady_clock::now() < until) {
      if (Word(link::kProcessOffset) == pid) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
  }

 private:
  uint32_t player_;
  int fd_ = -1;
  volatile unsigned char* bytes_ = nullptr;
};

// A connection to a program's channel.
class Channel {
 public:
  explicit Channel(uint32_t pid) {
    fd_ = socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
    const std::string name = link::ChannelName(getuid(), pid, TestName());
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path + 1, name.data(), name.size());
    const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + name.size());
    timeval timeout{5, 0};
    setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    connected_ = connect(fd_, reinterpret_cast<sockaddr*>(&address), length) == 0;
  }
  ~Channel() { close(fd_); }

  bool connected() const { return connected_; }
  // Sends raw bytes; the answer word, or -1 when none came (closed, timed out).
  int64_t SendBytes(const void* bytes, size_t size) {
    if (send(fd_, bytes, size, MSG_NOSIGNAL) != static_cast<ssize_t>(size)) return -1;
    uint32_t answer = 0;
    return recv(fd_, &answer, sizeof answer, 0) == sizeof answer ? int64_t{answer} : -1;
  }
  int64_t Ask(uint32_t code, uint32_t parameter) {
    const uint32_t words[2] = {code, parameter};
    return SendBytes(words, sizeof words);
  }

 private:
  int fd_ = -1;
  bool connected_ = false;
};

}  // namespace pelka::tools::midi::testing
