#include "platform/process_midi_link.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <utility>
#include <vector>

extern char** environ;

namespace pelka::platform {
namespace {

uint32_t TickCount() {
  using namespace std::chrono;
  return static_cast<uint32_t>(
      duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

// A connection to the abstract socket `name` of the process `pid`; -1 when nothing listens there
// or another process does (any program can take a free abstract name).
int Connect(const std::string& name, uint32_t pid) {
  sockaddr_un address;
  socklen_t length = 0;
  if (!midi::AbstractAddress(name, address, length)) return -1;
  const int fd = socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  ucred peer{};
  socklen_t size = sizeof peer;
  if (connect(fd, reinterpret_cast<const sockaddr*>(&address), length) != 0 ||
      getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0 || size != sizeof peer ||
      static_cast<uint32_t>(peer.pid) != pid || peer.uid != getuid()) {
    close(fd);
    return -1;
  }
  return fd;
}

// Starts `program` with `argv`, its input and output on /dev/null (what it has to say goes to the
// player's standard error). It is bound to die with this thread from before it runs: set after
// exec, a program stopped by a signal before it got there would outlive the player. -1 when it
// cannot be started.
pid_t SpawnFollowing(const std::string& program, char* const argv[]) {
  const pid_t parent = getpid();
  const int null_fd = open("/dev/null", O_RDWR | O_CLOEXEC);
  int report[2];  // the child's errno when exec fails; closed unread when it succeeds
  if (null_fd < 0 || pipe2(report, O_CLOEXEC) != 0) {
    if (null_fd >= 0) close(null_fd);
    return -1;
  }
  const pid_t pid = fork();
  if (pid == 0) {
    // Only async-signal-safe calls: other threads may hold locks.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != parent) _exit(127);
    dup2(null_fd, STDIN_FILENO);
    dup2(null_fd, STDOUT_FILENO);
    execve(program.c_str(), argv, environ);
    const int error = errno;
    (void)!write(report[1], &error, sizeof error);
    _exit(127);
  }
  close(null_fd);
  close(report[1]);
  int error = 0;
  ssize_t got = 0;
  do {
    got = read(report[0], &error, sizeof error);
  } while (got < 0 && errno == EINTR);
  close(report[0]);
  if (pid > 0 && got > 0) waitpid(pid, nullptr, 0);
  return pid > 0 && got == 0 ? pid : -1;
}

}  // namespace

ProcessMidiLink::ProcessMidiLink(std::string prefix)
    : block_name_(midi::BlockName(getuid(), static_cast<uint32_t>(getpid()), prefix)),
      prefix_(std::move(prefix)),
      thread_([this] { Run(); }) {}

ProcessMidiLink::~ProcessMidiLink() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    ending_ = true;
    requests_.start.reset();
    requests_.tries = 0;
  }
  changed_.notify_all();
  thread_.join();
  child();
  RemoveBlockName();
}

bool ProcessMidiLink::Alive(int tries) {
  if (tries > 0 && !gave_up_) {
    std::lock_guard<std::mutex> lock(mutex_);
    requests_.tries = std::max(requests_.tries, tries);
    changed_.notify_all();
  }
  return answered_;
}

void ProcessMidiLink::Start(const std::string& program) {
  if (gave_up_) return;
  std::lock_guard<std::mutex> lock(mutex_);
  requests_.start = program;
  changed_.notify_all();
}

void ProcessMidiLink::Send(const std::string& command, bool loop) {
  std::lock_guard<std::mutex> lock(mutex_);
  requests_.command = Command{command, loop};
  changed_.notify_all();
}

void ProcessMidiLink::Settle() {
  std::unique_lock<std::mutex> lock(mutex_);
  changed_.wait(lock, [this] { return requests_.empty() && !working_; });
}

void ProcessMidiLink::Run() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    changed_.wait(lock, [this] { return ending_ || !requests_.empty(); });
    if (requests_.empty()) return;
    Requests taken = std::move(requests_);
    requests_ = {};
    working_ = true;
    lock.unlock();
    if (taken.start) Spawn(*taken.start);
    if (taken.tries > 0) answered_ = Check(taken.tries);
    if (taken.command) Deliver(*taken.command);
    lock.lock();
    working_ = false;
    changed_.notify_all();
  }
}

bool ProcessMidiLink::Check(int tries) {
  if (gave_up_ || Block() == nullptr) return false;
  SetWord(midi::kLoopOffset, 0);
  SetWord(midi::kCommandClearedOffset, 0);
  block_.bytes()[midi::kCommandOffset] = 0;
  SetWord(midi::kAliveClearedOffset, 0);
  for (int i = 0; i < tries; ++i) {
    const uint32_t w = TickCount() & 0xFFFF;
    if (Ask({midi::kMessageAlive, w}, kAliveAnswerMs) == w + midi::kAliveAnswer) return true;
    std::unique_lock<std::mutex> lock(mutex_);
    if (changed_.wait_for(lock, std::chrono::milliseconds(kRetryMs), [this] { return ending_; }))
      return false;
  }
  // The program this link started does not answer: MIDI music stops costing time.
  if (child() != 0) GiveUp();
  return false;
}

void ProcessMidiLink::Spawn(const std::string& program) {
  if (gave_up_ || child() != 0) return;
  // A block of its own, fresh: one left by an earlier player of the same process id may name
  // another program.
  block_.Close();
  shm_unlink(block_name_.c_str());
  block_name_removed_ = false;
  if (Block() == nullptr) {
    std::fprintf(stderr, "pelka: no shared block for the MIDI player\n");
    return;
  }
  const std::string parent = std::to_string(getpid());
  std::vector<char*> argv = {const_cast<char*>(program.c_str()), const_cast<char*>("--parent"),
                             const_cast<char*>(parent.c_str()), nullptr};
  const pid_t pid = SpawnFollowing(program, argv.data());
  if (pid > 0) {
    std::lock_guard<std::mutex> lock(mutex_);
    child_ = pid;
  } else {
    std::fprintf(stderr, "pelka: cannot start the MIDI player %s\n", program.c_str());
  }
}

void ProcessMidiLink::Deliver(const Command& command) {
  if (command.text.size() > midi::kMaxCommand || Block() == nullptr) return;
  SetWord(midi::kLoopOffset, 0);
  SetWord(midi::kCommandClearedOffset, 0);
  block_.bytes()[midi::kCommandOffset] = 0;
  SetWord(midi::kLoopOffset, command.loop ? 1 : 0);
  std::memcpy(block_.bytes() + midi::kCommandOffset, command.text.c_str(), command.text.size() + 1);
  if (command.text == midi::kCommandExit) exit_sent_ = true;
  if (gave_up_) return;
  answered_ = Ask({midi::kMessageCommand, 0}, kCommandAnswerMs).has_value();
  if (!answered_ && child() != 0) GiveUp();
}

uint8_t* ProcessMidiLink::Block() {
  if (block_.bytes() == nullptr) {
    std::string error;
    block_.Open(block_name_, error);
  }
  return block_.bytes();
}

void ProcessMidiLink::RemoveBlockName() {
  if (!block_name_removed_) shm_unlink(block_name_.c_str());
  block_name_removed_ = true;
}

uint32_t ProcessMidiLink::Word(size_t offset) {
  uint32_t value = 0;
  for (int i = 3; i >= 0; --i)
    value = value << 8 | block_.bytes()[offset + static_cast<size_t>(i)];
  return value;
}

void ProcessMidiLink::SetWord(size_t offset, uint32_t value) {
  for (size_t i = 0; i < 4; ++i)
    block_.bytes()[offset + i] = static_cast<uint8_t>(value >> (8 * i));
}

std::optional<uint32_t> ProcessMidiLink::Ask(midi::Message message, int answer_ms) {
  const uint32_t pid = Word(midi::kProcessOffset);
  const pid_t own = child();
  // Once it has started a program, the link talks to that one alone.
  if (pid == 0 || (own != 0 && pid != static_cast<uint32_t>(own))) return std::nullopt;
  const int fd = Connect(midi::ChannelName(getuid(), pid, prefix_), pid);
  if (fd < 0) return std::nullopt;
  uint8_t bytes[8];
  for (size_t i = 0; i < 4; ++i) {
    bytes[i] = static_cast<uint8_t>(message.code >> (8 * i));
    bytes[4 + i] = static_cast<uint8_t>(message.parameter >> (8 * i));
  }
  std::optional<uint32_t> answer;
  pollfd ready{fd, POLLIN, 0};
  uint8_t reply[4];
  if (send(fd, bytes, sizeof bytes, MSG_NOSIGNAL) == static_cast<ssize_t>(sizeof bytes) &&
      poll(&ready, 1, answer_ms) == 1 && recv(fd, reply, sizeof reply, 0) == 4) {
    answer = static_cast<uint32_t>(reply[0]) | static_cast<uint32_t>(reply[1]) << 8 |
             static_cast<uint32_t>(reply[2]) << 16 | static_cast<uint32_t>(reply[3]) << 24;
  }
  close(fd);
  // The program has mapped the block: its name is no longer needed, and a player killed later
  // leaves none behind.
  if (answer && own != 0) RemoveBlockName();
  return answer;
}

pid_t ProcessMidiLink::child() {
  std::lock_guard<std::mutex> lock(mutex_);
  if (child_ != 0 && waitpid(child_, nullptr, WNOHANG) != 0) {
    child_ = 0;
    // Gone without being told to go: it crashed, and would again.
    if (!exit_sent_) GiveUp();
  }
  return child_;
}

void ProcessMidiLink::GiveUp() {
  if (gave_up_.exchange(true)) return;
  std::fprintf(stderr, "pelka: the MIDI player does not answer; MIDI music is off for this run\n");
}

}  // namespace pelka::platform
