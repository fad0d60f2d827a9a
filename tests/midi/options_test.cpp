// pelka-midi's command lines, good and bad.
#include "tools/midi/options.h"

#include <gtest/gtest.h>

namespace pelka::tools::midi {
namespace {

// Each case passes when ParseOptions returns and `error` is null, or when it throws a MidiError
// whose message contains `error`; `mode` is checked only for accepted cases, so refused ones leave
// it at its default.
struct Case {
  std::vector<std::string> args;
  const char* error;  // nullptr: accepted
  Options::Mode mode = Options::kServe;
};

TEST(OptionsTest, AcceptsTheThreeModesAndRefusesTheRest) {
  const Case cases[] = {
      {{}, nullptr, Options::kServe},
      {{"--parent", "123", "--soundfont", "a.sf2"}, nullptr, Options::kServe},
      {{"--render", "in.mid", "out.wav", "--rate", "22050"}, nullptr, Options::kRender},
      {{"--render", "in.mid", "out.wav", "--bogus"}, "unknown argument: --bogus"},
      {{"--help", "--bogus"}, nullptr, Options::kHelp},
      {{"--render", "in.mid"}, "--render needs two values"},
      {{"--parent"}, "--parent needs a value"},
      {{"--parent", "0"}, "--parent needs a process id"},
      {{"--parent", "12x"}, "--parent needs a process id"},
      {{"--parent", "4294967296"}, "--parent needs a process id"},
      {{"--render", "a", "b", "--rate", "7999"}, "--rate needs a number from 8000 to 192000"},
      {{"--render", "a", "b", "--rate", "192001"}, "--rate needs a number"},
      {{"--render", "a", "b", "--parent", "5"}, "do not go together"},
      {{"in.mid"}, "unknown argument: in.mid"},
  };
  // An accepted case that throws fails at the ASSERT_NE, which prints the message; a refused case
  // that parses fails at EXPECT_EQ(c.error, nullptr).
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.args));
    try {
      const Options options = ParseOptions(c.args);
      EXPECT_EQ(c.error, nullptr);
      EXPECT_EQ(options.mode, c.mode);
    } catch (const MidiError& error) {
      ASSERT_NE(c.error, nullptr) << error.message();
      // The match is by substring, so "--rate needs a number" matches the fuller range message.
      EXPECT_NE(error.message().find(c.error), std::string::npos) << error.message();
    }
  }
}

TEST(OptionsTest, KeepsTheValues) {
  // --soundfont comes before --render here, so options given ahead of the mode are kept too.
  const Options options =
      ParseOptions({"--soundfont", "f.sf2", "--render", "in.mid", "out.wav", "--rate", "48000"});
  EXPECT_EQ(options.soundfont, "f.sf2");
  EXPECT_EQ(options.input, "in.mid");
  EXPECT_EQ(options.output, "out.wav");
  EXPECT_EQ(options.sample_rate, 48000);
  // 4294967295 is the largest 32-bit value, one below the 4294967296 refused in the table above.
  EXPECT_EQ(ParseOptions({"--parent", "4294967295"}).parent, 4294967295u);
}

}  // namespace
}  // namespace pelka::tools::midi
