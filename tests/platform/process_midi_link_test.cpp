// The player's side of the MIDI link against a fake MIDI program: a thread of the test that owns
// the channel named by the process id it writes into the shared block, and answers as told.
#include "platform/process_midi_link.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace pelka::platform {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// kRight answers an alive message with its parameter plus kAliveAnswer and any other message with
// 0. kWrong adds 1 to that reply. kNever sends nothing and holds the connection open for 150 ms.
enum class Answer { kRight, kWrong, kNever };

// What the fake program saw of one message: its code and parameter, the block's loop word and
// command, and when it came.
struct Seen {
  uint32_t code;
  uint32_t parameter;
  // Read from the shared block at kLoopOffset when the message arrives, not carried in the message
  // itself.
  uint32_t loop;
  std::string command;
  Clock::time_point at;
};

// Owns a shared memory block and a listening socket, and serves one message per connection on its
// own thread until destroyed. The test thread reads what was seen through seen() and answers()
// while Serve writes them, so those go through the mutex and atomics.
class FakeMidiProgram {
 public:
  FakeMidiProgram(const std::string& prefix, Answer answer) : answer_(answer) {
    // The block and channel names carry this process's id. The link under test runs in the same
    // process and finds the channel through the id written at kProcessOffset.
    name_ = midi::BlockName(getuid(), static_cast<uint32_t>(getpid()), prefix);
    const int fd = shm_open(name_.c_str(), O_RDWR | O_CREAT, 0600);
    EXPECT_GE(fd, 0);
    // ftruncate extends a new object with zero bytes, so the loop word and the command read as
    // empty until the link writes them.
    EXPECT_EQ(ftruncate(fd, midi::kBlockBytes), 0);
    block_ = static_cast<uint8_t*>(
        mmap(nullptr, midi::kBlockBytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0));
    close(fd);
    const auto pid = static_cast<uint32_t>(getpid());
    // The id is written as four raw bytes in host order.
    std::memcpy(block_ + midi::kProcessOffset, &pid, 4);
    listener_ = socket(AF_UNIX, SOCK_SEQPACKET, 0);
    const std::string channel = midi::ChannelName(getuid(), pid, prefix);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // sun_path[0] stays 0 from the value-initialization, which puts the name in Linux's abstract
    // namespace with no file on disk. The length must therefore count exactly one byte plus the
    // name, with no terminator.
    std::memcpy(address.sun_path + 1, channel.data(), channel.size());
    const auto length =
        static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + channel.size());
    EXPECT_EQ(bind(listener_, reinterpret_cast<sockaddr*>(&address), length), 0);
    // A backlog of 8 lets several connects queue while Serve is held on an earlier one.
    EXPECT_EQ(listen(listener_, 8), 0);
    // The thread starts last because Serve uses both the block and the listener.
    thread_ = std::thread([this] { Serve(); });
  }
  ~FakeMidiProgram() {
    // Serve checks stop_ after each poll timeout of at most 20 ms and inside the hold loop. The
    // join may still wait out the 150 ms kNever sleep. The thread is joined before the listener
    // and block it uses are released.
    stop_ = true;
    thread_.join();
    close(listener_);
    munmap(block_, midi::kBlockBytes);
    shm_unlink(name_.c_str());
  }

  // A copy is returned under the lock because Serve may append at the same moment.
  std::vector<Seen> seen() {
    std::lock_guard<std::mutex> lock(mutex_);
    return seen_;
  }
  // While held, a message is seen but not answered: the program is busy, as with a large file.
  void Hold() { held_ = true; }
  void LetGo() { held_ = false; }
  int answers() const { return answers_; }

 private:
  // Each accepted connection carries one message of two 32-bit words, a code and a parameter.
  // Serve snapshots the block, records what it saw, builds a reply, waits while held, sends, and
  // closes. Polling with a 20 ms timeout keeps the stop flag checked while idle.
  void Serve() {
    while (!stop_) {
      pollfd ready{listener_, POLLIN, 0};
      if (poll(&ready, 1, 20) != 1) continue;
      const int fd = accept(listener_, nullptr, nullptr);
      if (fd < 0) continue;
      uint32_t message[2] = {0, 0};
      // With SOCK_SEQPACKET one recv takes one whole packet. Anything other than 8 bytes is not
      // recorded and the connection is simply closed.
      if (recv(fd, message, sizeof message, 0) == sizeof message) {
        Seen seen{message[0], message[1], 0, "", Clock::now()};
        std::memcpy(&seen.loop, block_ + midi::kLoopOffset, 4);
        // The length is capped at kMaxCommand + 1, so a block with no terminator is never read
        // past that.
        seen.command.assign(reinterpret_cast<const char*>(block_ + midi::kCommandOffset),
                            strnlen(reinterpret_cast<const char*>(block_ + midi::kCommandOffset),
                                    midi::kMaxCommand + 1));
        {
          std::lock_guard<std::mutex> lock(mutex_);
          seen_.push_back(seen);
        }
        // For example, alive with parameter 7 gets 7 + kAliveAnswer, or 8 + kAliveAnswer under
        // kWrong. A command gets 0, or 1 under kWrong.
        uint32_t reply = message[0] == midi::kMessageAlive ? message[1] + midi::kAliveAnswer : 0;
        if (answer_ == Answer::kWrong) reply += 1;
        // The hold loop also ends on stop_, so a held fake cannot stall the destructor.
        while (held_ && !stop_)
          std::this_thread::sleep_for(std::chrono::milliseconds(5));
        // MSG_NOSIGNAL makes a send to a link that has already closed its end fail instead of
        // raising SIGPIPE in the test process. Only a complete four-byte reply is counted.
        if (answer_ != Answer::kNever && send(fd, &reply, sizeof reply, MSG_NOSIGNAL) == 4)
          ++answers_;
      }
      // A program that never answers keeps the connection open past the player's wait.
      if (answer_ == Answer::kNever) std::this_thread::sleep_for(std::chrono::milliseconds(150));
      close(fd);
    }
  }

  Answer answer_;
  std::string name_;
  uint8_t* block_ = nullptr;
  int listener_ = -1;
  std::atomic<bool> stop_{false};
  std::atomic<bool> held_{false};
  std::atomic<int> answers_{0};
  std::thread thread_;
  std::mutex mutex_;
  std::vector<Seen> seen_;
};

// The process id keeps block and channel names apart between test processes running at the same
// time.
std::string TestPrefix() {
  return "pelka-midi-test-" + std::to_string(getpid());
}

// The difference is truncated to whole milliseconds and is negative when b is before a.
long MsBetween(Clock::time_point a, Clock::time_point b) {
  return static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(b - a).count());
}

TEST(ProcessMidiLinkTest, AnAnsweringProgramIsAliveAtOnce) {
  FakeMidiProgram program(TestPrefix(), Answer::kRight);
  ProcessMidiLink link(TestPrefix());
  // Alive does not block. Before any exchange has finished it reads false; Settle lets the pending
  // exchange end, after which Alive(0) reads the answer that was taken.
  EXPECT_FALSE(link.Alive(3)) << "not asked yet";
  link.Settle();
  EXPECT_TRUE(link.Alive(0));
  ASSERT_EQ(program.seen().size(), 1u);
  EXPECT_EQ(program.seen()[0].code, midi::kMessageAlive);
  EXPECT_LE(program.seen()[0].parameter, 0xFFFFu);
}

TEST(ProcessMidiLinkTest, AWrongAnswerIsAskedAgainAfterTheWait) {
  FakeMidiProgram program(TestPrefix(), Answer::kWrong);
  ProcessMidiLink link(TestPrefix());
  link.Alive(3);
  link.Settle();
  EXPECT_FALSE(link.Alive(0));
  const std::vector<Seen> seen = program.seen();
  // Three questions are expected, each at least kRetryMs after the one before.
  ASSERT_EQ(seen.size(), 3u);
  for (size_t i = 1; i < seen.size(); ++i)
    EXPECT_GE(MsBetween(seen[i - 1].at, seen[i].at), ProcessMidiLink::kRetryMs) << i;
  EXPECT_FALSE(link.gave_up()) << "a program the link did not start is not given up on";
}

// Settle after each Send keeps commands from merging. Each snapshot therefore shows the block
// exactly as that command left it, with loop 1 for true and 0 for false.
TEST(ProcessMidiLinkTest, CommandsLeaveTheBlockAsTheProgramReadsIt) {
  FakeMidiProgram program(TestPrefix(), Answer::kRight);
  ProcessMidiLink link(TestPrefix());
  for (const auto& [command, loop] :
       std::initializer_list<std::pair<const char*, bool>>{{"/games/a/tune.mid", true},
                                                           {"stop", true},
                                                           {"/games/a/other.mid", false},
                                                           {"exit", false}}) {
    link.Send(command, loop);
    link.Settle();
  }
  const std::vector<Seen> seen = program.seen();
  ASSERT_EQ(seen.size(), 4u);
  const std::pair<std::string, uint32_t> expected[] = {
      {"/games/a/tune.mid", 1}, {"stop", 1}, {"/games/a/other.mid", 0}, {"exit", 0}};
  for (size_t i = 0; i < seen.size(); ++i) {
    EXPECT_EQ(seen[i].code, midi::kMessageCommand) << i;
    EXPECT_EQ(seen[i].parameter, 0u) << i;
    EXPECT_EQ(seen[i].command, expected[i].first) << i;
    EXPECT_EQ(seen[i].loop, expected[i].second) << i;
  }
}

// With no fake program, the only time spent is the two retry waits of Alive(2).
TEST(ProcessMidiLinkTest, WithoutAProgramNothingIsWaitedForButTheRetries) {
  ProcessMidiLink link(TestPrefix());
  const Clock::time_point start = Clock::now();
  link.Alive(2);
  link.Settle();
  EXPECT_FALSE(link.Alive(0));
  EXPECT_GE(MsBetween(start, Clock::now()), 2 * ProcessMidiLink::kRetryMs);
  link.Send("/games/a/tune.mid", false);
  link.Settle();
  EXPECT_FALSE(link.gave_up());
  // No fake program's destructor runs here, so any block left under this test's name is removed by
  // hand.
  shm_unlink(midi::BlockName(getuid(), static_cast<uint32_t>(getpid()), TestPrefix()).c_str());
}

// The started program is a script that notes its arguments and then stays, never answering.
class StartedProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = fs::path(::testing::TempDir()) / ("pelka-midi-start-" + std::to_string(getpid()));
    fs::create_directories(folder_);
    script_ = folder_ / "program";
    // The script writes its arguments to a file next to itself and then becomes a 30 s sleep,
    // alive but never answering. The owner_all permissions make it executable.
    std::ofstream(script_) << "#!/bin/sh\necho \"$@\" > \"$0.args\"\nexec sleep 30\n";
    fs::permissions(script_, fs::perms::owner_all);
  }
  void TearDown() override {
    fs::remove_all(folder_);
    shm_unlink(midi::BlockName(getuid(), static_cast<uint32_t>(getpid()), TestPrefix()).c_str());
  }
  fs::path folder_;
  fs::path script_;
};

TEST_F(StartedProgramTest, ItGetsThePlayersProcessAndSilenceCostsOneWait) {
  ProcessMidiLink link(TestPrefix());
  link.Start(script_.string());
  link.Settle();
  ASSERT_NE(link.child(), 0);
  link.Alive(3);
  link.Settle();
  EXPECT_FALSE(link.Alive(0));
  EXPECT_TRUE(link.gave_up());
  std::string args;
  // The script writes its file on its own time, so the test polls for up to 100 × 20 ms = 2 s.
  for (int i = 0; i < 100 && args.empty(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    std::ifstream in(script_.string() + ".args");
    std::getline(in, args);
  }
  EXPECT_EQ(args, "--parent " + std::to_string(getpid()));
  // Given up, the link waits no more and starts nothing more.
  const Clock::time_point start = Clock::now();
  EXPECT_FALSE(link.Alive(10));
  link.Start(script_.string());
  link.Send("/games/a/tune.mid", true);
  link.Settle();
  // Alive(10), Start, Send and Settle together must take less than one retry wait once the link
  // has given up.
  EXPECT_LT(MsBetween(start, Clock::now()), ProcessMidiLink::kRetryMs);
  // The started script would otherwise sleep on for up to 30 s after the test.
  kill(link.child(), SIGKILL);
}

TEST_F(StartedProgramTest, AProgramThatCrashesIsGivenUpOn) {
  // The script is overwritten before Start and keeps the executable mode SetUp gave it.
  std::ofstream(script_) << "#!/bin/sh\nexit 3\n";
  ProcessMidiLink link(TestPrefix());
  link.Start(script_.string());
  link.Settle();
  // The link clears child() once it sees the exit; the test waits for that for up to 2 s.
  for (int i = 0; i < 100 && link.child() != 0; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_EQ(link.child(), 0);
  EXPECT_TRUE(link.gave_up());
}

TEST(ProcessMidiLinkTest, AProgramItDidNotStartIsAskedAgainAfterASilentCommand) {
  FakeMidiProgram program(TestPrefix(), Answer::kNever);
  ProcessMidiLink link(TestPrefix());
  link.Send("/games/a/tune.mid", false);
  link.Settle();
  // Not the link's own program: the next command waits again, as the protocol asks.
  EXPECT_FALSE(link.gave_up());
  // Exactly one message is seen because the fake holds that connection for 150 ms and the link
  // asks nothing more within this test.
  EXPECT_EQ(program.seen().size(), 1u);
}

TEST(ProcessMidiLinkTest, RequestsNeverWaitAndThoseThatPileUpMerge) {
  FakeMidiProgram program(TestPrefix(), Answer::kRight);
  // While held, the fake records a message but keeps its reply back.
  program.Hold();
  ProcessMidiLink link(TestPrefix());
  // A game asks for a large file ten times in a frame while the program reads the first.
  for (int i = 0; i < 10; ++i) {
    link.Alive(3);
    link.Send("/games/a/large" + std::to_string(i) + ".mid", true);
  }
  // No answer was sent during the loop, so none of the twenty calls returned only after an answer.
  EXPECT_EQ(program.answers(), 0) << "the requests waited for the program";
  EXPECT_LE(program.seen().size(), 1u);
  program.LetGo();
  link.Settle();
  // The answer was taken later; of the commands that piled up meanwhile only the last was sent.
  EXPECT_TRUE(link.Alive(0));
  const std::vector<Seen> seen = program.seen();
  ASSERT_FALSE(seen.empty());
  EXPECT_EQ(seen.back().command, "/games/a/large9.mid");
  size_t commands = 0;
  for (const Seen& s : seen)
    commands += s.code == midi::kMessageCommand;
  // The test allows at most two commands: one sent before the pile and one, the last, sent after.
  EXPECT_LE(commands, 2u) << "one command before the pile and one after";
}

}  // namespace
}  // namespace pelka::platform
