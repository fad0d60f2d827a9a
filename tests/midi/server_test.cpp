// The built pelka-midi serving a player: the process id in the block, answers on its channel,
// commands carried out, a stale block reused, and an end with its player.
#include <gtest/gtest.h>
#include <sys/prctl.h>

#include <filesystem>
#include <fstream>

#include "midi/midi_program.h"
#include "midi/smf_builder.h"
#include "platform/midi_server.h"

namespace pelka::tools::midi {
namespace {

using namespace testing;
using namespace std::chrono_literals;
namespace fs = std::filesystem;

class ServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv(link::kNameVariable, TestName().c_str(), 1);
    Block::Remove();
  }
  void TearDown() override { Block::Remove(); }

  // Starts a program for this process and waits until it serves.
  pid_t StartServing(Block& block) {
    const pid_t pid = Spawn({"--parent", std::to_string(getpid())});
    EXPECT_GT(pid, 0);
    EXPECT_TRUE(block.WaitForPid(static_cast<uint32_t>(pid), 10s)) << "no process id in the block";
    return pid;
  }
};

TEST_F(ServerTest, AnswersAndCarriesOutCommandsUntilExit) {
  const fs::path song = fs::temp_directory_path() / (TestName() + ".mid");
  const Bytes file = File(0, 480, {Track({At(0, {0x90, 69, 100}), At(480, {0x80, 69, 0})})});
  std::ofstream(song, std::ios::binary)
      .write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));

  Block block;
  ASSERT_TRUE(block.ok());
  const pid_t pid = StartServing(block);
  Channel channel(static_cast<uint32_t>(pid));
  ASSERT_TRUE(channel.connected());

  struct Step {
    const char* what;
    std::string command;  // empty: an alive check or an unknown message
    bool loop = false;
    bool terminated = true;
    uint32_t code = link::kMessageCommand;
    uint32_t parameter = 0;
    int64_t answer = 0;
  };
  const Step steps[] = {
      {"alive", "", false, true, link::kMessageAlive, 5, 22},
      {"alive wraps around", "", false, true, link::kMessageAlive, 0xFFFFFFF0u, 1},
      {"an unknown message", "", false, true, 999, 7, 0},
      {"a song that loops", song.string(), true},
      {"a song played once", song.string(), false},
      {"a missing file", "/nonexistent/x.mid", false},
      {"a file that is not MIDI", "/proc/self/status", false},
      {"a command without its end", "", false, false},
      {"stop", link::kCommandStop, false},
      {"stop again", link::kCommandStop, false},
      {"still alive", "", false, true, link::kMessageAlive, 100, 117},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    if (step.code == link::kMessageCommand)
      block.SetCommand(step.command, step.loop, step.terminated);
    EXPECT_EQ(channel.Ask(step.code, step.parameter), step.answer);
  }

  // A message of the wrong size closes that connection only.
  const uint32_t word = link::kMessageAlive;
  EXPECT_EQ(channel.SendBytes(&word, sizeof word), -1);
  Channel again(static_cast<uint32_t>(pid));
  ASSERT_TRUE(again.connected());
  EXPECT_EQ(again.Ask(link::kMessageAlive, 1), 18);

  block.SetCommand(link::kCommandExit, false);
  EXPECT_EQ(again.Ask(link::kMessageCommand, 0), 0);
  EXPECT_EQ(WaitExit(pid, 10s), 0);
  EXPECT_EQ(block.Word(link::kProcessOffset), 0u) << "a program that ended clears its id";
  fs::remove(song);
}

TEST_F(ServerTest, ReusesAStaleBlockAndASecondProgramServesToo) {
  {
    // What a killed run leaves: another id, and a block of the wrong size.
    Block stale;
    ASSERT_TRUE(stale.ok());
    stale.SetWord(link::kProcessOffset, 0x7FFFFFF0);
  }
  const int fd = shm_open(Block::Name().c_str(), O_RDWR, 0600);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(ftruncate(fd, 10), 0);
  close(fd);

  Block block;
  const pid_t first = StartServing(block);
  const pid_t second = StartServing(block);
  for (pid_t pid : {first, second}) {
    Channel channel(static_cast<uint32_t>(pid));
    EXPECT_EQ(channel.Ask(link::kMessageAlive, 3), 20) << pid;
  }
  // The first one ending leaves the second's id in place.
  block.SetCommand(link::kCommandExit, false);
  EXPECT_EQ(Channel(static_cast<uint32_t>(first)).Ask(link::kMessageCommand, 0), 0);
  EXPECT_EQ(WaitExit(first, 10s), 0);
  EXPECT_EQ(block.Word(link::kProcessOffset), static_cast<uint32_t>(second));
  EXPECT_EQ(Channel(static_cast<uint32_t>(second)).Ask(link::kMessageCommand, 0), 0);
  EXPECT_EQ(WaitExit(second, 10s), 0);
}

TEST_F(ServerTest, EndsWhenItsPlayerEnds) {
  // Orphans come to this process, so it can see the program end.
  ASSERT_EQ(prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
  struct Case {
    const char* what;
    bool stopped;  // stopped by a signal before its player ends
  };
  for (const Case& c : {Case{"running", false}, Case{"stopped", true}}) {
    SCOPED_TRACE(c.what);
    int report_pipe[2];
    ASSERT_EQ(pipe2(report_pipe, O_CLOEXEC), 0);
    const pid_t player = fork();
    ASSERT_GE(player, 0);
    if (player == 0) {
      // The player: starts the program, waits until it serves, reports it, and waits to be killed.
      close(report_pipe[0]);
      const pid_t program = Spawn({"--parent", std::to_string(getpid())});
      Block block;
      const bool serving = program > 0 && block.WaitForPid(static_cast<uint32_t>(program), 10s);
      const int32_t report = serving ? program : -1;
      (void)!write(report_pipe[1], &report, sizeof report);
      for (;;)
        pause();
    }
    close(report_pipe[1]);
    int32_t program = -1;
    const ssize_t got = read(report_pipe[0], &program, sizeof program);
    close(report_pipe[0]);
    if (c.stopped && program > 0) kill(program, SIGSTOP);
    kill(player, SIGKILL);
    ASSERT_EQ(waitpid(player, nullptr, 0), player);
    Block::Remove(static_cast<uint32_t>(player));
    ASSERT_EQ(got, static_cast<ssize_t>(sizeof program));
    ASSERT_GT(program, 0) << "the program did not start serving";
    // A liveness bound, not a measure of speed: the program must go at all.
    EXPECT_NE(WaitExit(program, 10s), -1) << "the program outlived its player";
  }
  prctl(PR_SET_CHILD_SUBREAPER, 0);
}

TEST_F(ServerTest, EndsAtOnceWhenItsPlayerIsGoneAlready) {
  // Process 1 is never the test's own process, so the player it names is not its parent.
  const pid_t pid = Spawn({"--parent", "1"});
  ASSERT_GT(pid, 0);
  EXPECT_EQ(WaitExit(pid, 10s), 0);
  Block block(1);
  EXPECT_EQ(block.Word(link::kProcessOffset), 0u);
  Block::Remove(1);
}

TEST_F(ServerTest, RefusesAnUnsafeName) {
  setenv(link::kNameVariable, "../etc", 1);
  const pid_t pid = Spawn({});
  ASSERT_GT(pid, 0);
  EXPECT_EQ(WaitExit(pid, 10s), 1);
}

}  // namespace
}  // namespace pelka::tools::midi
