/*
 * Checks that ParseCommandLine turns argument lists into options with the expected values and
 * defaults, and that it refuses malformed lists with a nonempty error. It also checks that the
 * usage text names every option. Parse adds a program name in front, so each case lists only the
 * real arguments.
 */
#include "app/command_line.h"

#include <gtest/gtest.h>

#include <vector>

namespace pelka::app {
namespace {

// Puts "pelka" in as argv[0], following the argc/argv convention, and passes the vector's own
// storage, which lives for the whole call.
ParseResult Parse(std::vector<const char*> args) {
  args.insert(args.begin(), "pelka");
  return ParseCommandLine(static_cast<int>(args.size()), args.data());
}

TEST(CommandLineTest, GoodCommandLines) {
  ParseResult r = Parse({"--headless", "--frames", "5", "--log", "-", "games/shooter"});
  ASSERT_TRUE(r.options) << r.error;
  EXPECT_TRUE(r.options->headless);
  EXPECT_EQ(r.options->frames, 5);
  EXPECT_EQ(r.options->log_file, "-");
  EXPECT_EQ(r.options->game_dir, "games/shooter");

  // Values given as "--name=value" and as "--name value" are both accepted.
  r = Parse({"--frames=0", "--scale=3", "--fullscreen", "--system-dir", "/opt/pelka",
             "--screenshot", "a.png", "--input", "in.txt", "--record-audio", "a.wav",
             "--profile=frames.txt"});
  ASSERT_TRUE(r.options) << r.error;
  EXPECT_EQ(r.options->frames, 0);
  EXPECT_EQ(r.options->scale, 3);
  EXPECT_TRUE(r.options->fullscreen);
  EXPECT_EQ(r.options->system_dir, "/opt/pelka");
  EXPECT_EQ(r.options->screenshot_file, "a.png");
  EXPECT_EQ(r.options->input_file, "in.txt");
  EXPECT_EQ(r.options->record_audio_file, "a.wav");
  EXPECT_EQ(r.options->profile_file, "frames.txt");

  r = Parse({"--profile", "out/profile.txt", "--headless"});
  ASSERT_TRUE(r.options) << r.error;
  EXPECT_EQ(r.options->profile_file, "out/profile.txt");
  EXPECT_TRUE(r.options->headless);

  // With no arguments the defaults hold: frames -1 (run until the game ends), scale 1, not
  // headless, no profile file.
  r = Parse({});
  ASSERT_TRUE(r.options);
  EXPECT_EQ(r.options->frames, -1);
  EXPECT_EQ(r.options->profile_file, "");
  EXPECT_FALSE(r.options->headless);
  EXPECT_EQ(r.options->scale, 1);

  // "--" ends option parsing, so a folder named like an option becomes the game folder.
  r = Parse({"--", "--odd-folder-name"});
  ASSERT_TRUE(r.options);
  EXPECT_EQ(r.options->game_dir, "--odd-folder-name");

  // These calls use options without checking it first, so they rely on --help and --version
  // parsing successfully.
  EXPECT_TRUE(Parse({"--help"}).options->help);
  EXPECT_TRUE(Parse({"--version"}).options->version);
}

TEST(CommandLineTest, BadCommandLines) {
  // Each case must fail. The list covers an unknown option, a missing value, and an empty,
  // non-numeric, negative or overflowing value. It also covers a scale of 0 or 17, a flag given a
  // value, two game folders and an unknown short option.
  const std::vector<std::vector<const char*>> cases = {
      {"--bogus"},
      {"--frames"},
      {"--frames", "x"},
      {"--frames", "-1"},
      {"--frames", "5x"},
      {"--frames", ""},
      {"--frames", "99999999999999999999"},
      {"--scale", "0"},
      {"--scale", "17"},
      {"--log"},
      {"--log="},
      {"--profile"},
      {"--profile="},
      {"--headless=1"},
      {"a", "b"},
      {"-x"},
  };
  for (const auto& args : cases) {
    ParseResult r = Parse(args);
    // args[0] names the case in the failure message.
    EXPECT_FALSE(r.options) << args[0];
    EXPECT_FALSE(r.error.empty()) << args[0];
  }
}

// Only checks that each name appears somewhere in the text.
TEST(CommandLineTest, UsageNamesEveryOption) {
  std::string usage = UsageText();
  for (const char* option : {"--system-dir", "--headless", "--frames", "--log", "--screenshot",
                             "--input", "--record-audio", "--profile", "--scale", "--fullscreen",
                             "--help", "--version", "GAME_DIR"}) {
    EXPECT_NE(usage.find(option), std::string::npos) << option;
  }
}

}  // namespace
}  // namespace pelka::app
