// --input as the built player takes it: a script that does not parse, a file that cannot be read
// and a run with a window end at once with status 2, naming the file and the line.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "player_run.h"

namespace {

using pelka::app::testing::RunPlayer;
using pelka::app::testing::RunResult;

std::string ScriptFile(const std::string& name, const std::string& text) {
  const std::string path = ::testing::TempDir() + name;
  std::ofstream(path) << text;
  return path;
}

TEST(InputOptionTest, BadScriptsEndTheRunWithStatusTwo) {
  const std::string bad =
      ScriptFile("input_option_bad.txt", "0 key down A\n# fine\n2 key down ?\n");
  const std::string good = ScriptFile("input_option_good.txt", "0 key down A\n3 key up A\n");
  struct Case {
    std::string args;
    int status;
    std::string says;
  } cases[] = {
      {"--headless --frames 1 --input " + bad, 2, bad + ":3: unknown key '?'"},
      {"--headless --frames 1 --input /nonexistent-folder/in.txt", 2,
       "/nonexistent-folder/in.txt: cannot be read"},
      {"--frames 1 --input " + good, 2, "--input needs --headless"},
      {"--headless --frames 1 --input " + good, 0, ""},
  };
  for (const Case& c : cases) {
    const RunResult r = RunPlayer(c.args);
    EXPECT_EQ(r.status, c.status) << c.args << "\n" << r.output;
    EXPECT_NE(r.output.find(c.says), std::string::npos) << c.args << "\n" << r.output;
  }
}

}  // namespace
