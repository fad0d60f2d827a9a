// Opening an address: the headless back end logs it instead of starting a browser; the SDL back
// end hands it, as UTF-8 and as one argument, to xdg-open (here a recording stand-in on PATH).
#include "platform/launcher.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "platform/console.h"
#include "platform/headless/headless_backend.h"
#include "platform/sdl/sdl_launcher.h"

namespace pelka::platform {
namespace {

// Addresses as games build them: nothing escaped.
const char* const kAddresses[] = {
    "http://rank.example/post.cgi?score=100&ID=3928",
    "http://rank.example/a b.cgi?name=\"it's\"&x=$HOME;`true`&ID=1",
    "http://rank.example/?n=\x82\xA0&ID=2",  // CP932 "あ"
};

class LogConsole : public Console {
 public:
  using Console::Write;
  void Write(const std::string& text, const std::vector<SourcePosition>*, bool alert) override {
    lines.push_back(alert ? "[alert] " + text : text);
  }
  std::vector<std::string> lines;
};

TEST(HeadlessLauncherTest, KeepsEachAddressAndLogsItOnceAConsoleIsAttached) {
  HeadlessBackend backend;
  Launcher& launcher = backend.launcher();
  EXPECT_EQ(&launcher, &backend.recorded_launcher());
  launcher.OpenAddress(kAddresses[0]);  // no console yet: only kept

  LogConsole console;
  backend.recorded_launcher().set_console(&console);
  launcher.OpenAddress(kAddresses[1]);
  launcher.OpenAddress(kAddresses[2]);

  EXPECT_EQ(backend.recorded_launcher().opened(),
            (std::vector<std::string>{kAddresses[0], kAddresses[1], kAddresses[2]}));
  EXPECT_EQ(console.lines, (std::vector<std::string>{std::string("[open] ") + kAddresses[1],
                                                     std::string("[open] ") + kAddresses[2]}));
}

// PATH leads to a stand-in xdg-open that writes its arguments, one per line, into a file.
class SdlLauncherTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/pelka-open-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    folder_ = pattern;
    const std::string opener = folder_ + "/xdg-open";
    std::ofstream(opener) << "#!/bin/sh\n"
                             "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$0.tmp\"\n"
                             "mv \"$0.tmp\" \"$0.args\"\n";
    ASSERT_EQ(::chmod(opener.c_str(), 0755), 0);
    const char* path = std::getenv("PATH");
    saved_path_ = path ? path : "";
    setenv("PATH", (folder_ + ":" + saved_path_).c_str(), 1);
  }
  void TearDown() override {
    setenv("PATH", saved_path_.c_str(), 1);
    std::filesystem::remove_all(folder_);
  }

  // The arguments the stand-in received, once it has run (it runs detached).
  std::string TakeArguments() {
    const std::string file = folder_ + "/xdg-open.args";
    for (int i = 0; i < 1000 && !std::filesystem::exists(file); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::ifstream in(file, std::ios::binary);
    std::string text{std::istreambuf_iterator<char>(in), {}};
    std::filesystem::remove(file);
    return text;
  }

 private:
  std::string folder_;
  std::string saved_path_;
};

TEST_F(SdlLauncherTest, PassesTheAddressAsOneUtf8Argument) {
  struct Case {
    const char* address;
    std::string received;
  } cases[] = {
      {kAddresses[0], std::string(kAddresses[0]) + "\n"},
      {kAddresses[1], std::string(kAddresses[1]) + "\n"},
      {kAddresses[2], "http://rank.example/?n=\xE3\x81\x82&ID=2\n"},
  };
  SdlLauncher launcher;
  for (const Case& c : cases) {
    launcher.OpenAddress(c.address);
    EXPECT_EQ(TakeArguments(), c.received) << c.address;
  }
}

}  // namespace
}  // namespace pelka::platform
