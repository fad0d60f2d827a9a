/*
 * The MIDI program's side of the link with the player. Open maps the player's block, binds a
 * nonblocking sequenced-packet listener on the channel name, and only then writes its own process
 * id into the block. Next polls the listener and every accepted connection, admits peers of the
 * same user, and returns one two-word message at a time. It remembers that message's connection so
 * Answer can reply to it; a connection that sends anything else, closes, or cannot take its answer
 * is dropped. ReadCommand copies the command out of the block, and Close clears the process id
 * word only while it still holds this program's id.
 */
#include "platform/midi_server.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <bit>
#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace pelka::platform::midi {

namespace {

// Word reads the block's words with native 32-bit access, which matches the block's layout only on
// a little-endian host.
static_assert(std::endian::native == std::endian::little, "the block's words are little-endian");

// More connections than a player and a test ever open; beyond them new ones are closed.
constexpr size_t kMaxConnections = 16;
constexpr size_t kMaxName = 64;

std::string SystemError(const std::string& what) {
  return what + ": " + std::strerror(errno);
}

// Accepts 1 to 64 ASCII letters, digits, '.', '_' or '-', so the prefix cannot carry a '/' or a
// space into the block or channel name.
bool ValidName(const std::string& name) {
  if (name.empty() || name.size() > kMaxName) return false;
  for (char c : name) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                    c == '.' || c == '_' || c == '-';
    if (!ok) return false;
  }
  return true;
}

// The player writes these same bytes from another process, so callers wrap the word in atomic_ref
// rather than reading it plainly.
uint32_t* Word(uint8_t* block, size_t offset) {
  return reinterpret_cast<uint32_t*>(block + offset);
}

}  // namespace

// Example: uid 1000, parent 4242 and pid 5151, with the variable unset, give block
// "/pelka-midi-1000-4242" and channel "pelka-midi-1000-5151"; parent 0 gives block
// "/pelka-midi-1000".
bool LinkNames(unsigned uid, uint32_t parent, uint32_t pid, std::string& block,
               std::string& channel, std::string& error) {
  const std::string base = NamePrefix();
  if (!ValidName(base)) {
    error =
        std::string(kNameVariable) + " is not a name of up to 64 letters, digits, '.', '_', '-'";
    return false;
  }
  block = BlockName(uid, parent, base);
  channel = ChannelName(uid, pid, base);
  return true;
}

MidiServer::~MidiServer() {
  Close();
}

bool MidiServer::Open(uint32_t parent, std::string& error) {
  // Releases any earlier block, listener and connections, so Open can be called again on the same
  // object.
  Close();
  const uint32_t pid = static_cast<uint32_t>(getpid());
  std::string block_name, channel_name;
  if (!LinkNames(getuid(), parent, pid, block_name, channel_name, error)) return false;

  if (!block_.Open(block_name, error)) {
    Close();
    return false;
  }

  // Nonblocking, so the accept loop in Next stops with EAGAIN once the queue is empty instead of
  // waiting.
  listener_ = socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  sockaddr_un address;
  socklen_t length = 0;
  if (listener_ < 0 || !AbstractAddress(channel_name, address, length) ||
      bind(listener_, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
      listen(listener_, 8) != 0) {
    error = SystemError("the channel " + channel_name);
    Close();
    return false;
  }
  // Only now that the channel listens may the player find the program.
  std::atomic_ref<uint32_t>(*Word(block_.bytes(), kProcessOffset)).store(pid);
  return true;
}

// False both when nothing is pending and when the connection it took was closed. A rejection
// therefore also ends the loop in Next; connections still queued keep the listener readable and
// are taken on the next call.
bool MidiServer::Accept() {
  const int connection = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
  if (connection < 0) return false;
  ucred peer{};
  socklen_t size = sizeof peer;
  const bool own = getsockopt(connection, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 &&
                   size == sizeof peer && peer.uid == getuid();
  if (!own || connections_.size() >= kMaxConnections) {
    close(connection);
    return false;
  }
  connections_.push_back(connection);
  return true;
}

// Clears answering_ when it names this connection, so Answer never sends on a descriptor that was
// closed here.
void MidiServer::Drop(size_t connection) {
  if (connections_[connection] == answering_) answering_ = -1;
  close(connections_[connection]);
  connections_.erase(connections_.begin() + static_cast<std::ptrdiff_t>(connection));
}

bool MidiServer::Next(int timeout_ms, Message& message) {
  if (listener_ < 0) return false;
  // Reset first, so an Answer after a call that returned false sends nothing.
  answering_ = -1;
  std::vector<pollfd> watched;
  watched.push_back({listener_, POLLIN, 0});
  for (int connection : connections_)
    watched.push_back({connection, POLLIN, 0});
  const int ready = poll(watched.data(), watched.size(), timeout_ms);
  // Covers a timeout as well as a poll failure, for example EINTR; both report no message.
  if (ready <= 0) return false;
  if (watched[0].revents & POLLIN)
    while (Accept()) {
    }
  // Connections accepted just now are looked at on the next call.
  const size_t count = watched.size() - 1;
  for (size_t step = 0; step < count; ++step) {
    // Round robin: with 3 connections and turn_ 2, the order is 2, 0, 1. A message at index 2 sets
    // turn_ to 3, so the next search starts at 3 % 3 = 0.
    const size_t index = (turn_ + step) % count;
    if (watched[index + 1].revents == 0) continue;
    const int connection = watched[index + 1].fd;
    // Room for three words, so a packet longer than two words shows up as more than 8 bytes and is
    // treated as a bad message.
    uint32_t words[3];
    const ssize_t got = recv(connection, words, sizeof words, MSG_DONTWAIT);
    if (got < 0 && (errno == EAGAIN || errno == EINTR)) continue;
    if (got == 8) {
      turn_ = index + 1;
      answering_ = connection;
      message = {words[0], words[1]};
      return true;
    }
    // Closed, failed, or not a message of two words: the connection goes.
    for (size_t i = 0; i < connections_.size(); ++i)
      if (connections_[i] == connection) {
        Drop(i);
        break;
      }
    // Stops after one drop; any other ready connection stays readable and is found on the next
    // call.
    return false;
  }
  return false;
}

// The send does not block and suppresses SIGPIPE, so a peer that has gone costs only its
// connection. answering_ is then cleared, so a second Answer to the same message sends nothing.
void MidiServer::Answer(uint32_t word) {
  if (answering_ < 0) return;
  if (send(answering_, &word, sizeof word, MSG_NOSIGNAL | MSG_DONTWAIT) != sizeof word) {
    for (size_t i = 0; i < connections_.size(); ++i)
      if (connections_[i] == answering_) {
        Drop(i);
        break;
      }
  }
  answering_ = -1;
}

// Example: a block holding "stop" then a zero gives "stop". If none of the 1008 bytes is zero, the
// result is false with an empty command. The loop flag is true only when its word is exactly 1.
bool MidiServer::ReadCommand(std::string& command, bool& loop) const {
  command.clear();
  loop = false;
  if (block_.bytes() == nullptr) return false;
  loop = std::atomic_ref<uint32_t>(*Word(block_.bytes(), kLoopOffset)).load() == 1;
  // A copy first: the player may write the block while it is read.
  char text[kBlockBytes - kCommandOffset];
  std::memcpy(text, block_.bytes() + kCommandOffset, sizeof text);
  const void* end = std::memchr(text, 0, sizeof text);
  if (end == nullptr) return false;
  command.assign(text, static_cast<size_t>(static_cast<const char*>(end) - text));
  return true;
}

// Each step checks or resets its own state, so a further call, such as the destructor's after a
// failed Open, closes nothing twice.
void MidiServer::Close() {
  for (int connection : connections_)
    close(connection);
  connections_.clear();
  answering_ = -1;
  if (listener_ >= 0) close(listener_);
  listener_ = -1;
  if (block_.bytes() != nullptr) {
    // Another program started since then keeps its word.
    uint32_t own = static_cast<uint32_t>(getpid());
    std::atomic_ref<uint32_t>(*Word(block_.bytes(), kProcessOffset))
        .compare_exchange_strong(own, 0);
  }
  block_.Close();
}

bool FollowParent(uint32_t parent) {
  // SIGKILL, not SIGTERM: a stopped program keeps any other signal pending and would outlive
  // its player.
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  // The parent may have ended before the call above.
  return ParentIs(parent);
}

// When the parent ends, this process is reparented, so getppid no longer returns the player's id.
bool ParentIs(uint32_t parent) {
  return static_cast<uint32_t>(getppid()) == parent;
}

}  // namespace pelka::platform::midi
