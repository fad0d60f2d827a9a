// --input as the built player takes it: a script that does not parse, a file that cannot be read
// and a run with a window end at once with status 2, naming the file and the line.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <string>

namespace {

struct RunResult {
  int status = -1;
  std::string output;  // standard output and standard error
};

RunResult RunPlayer(const std::string& args) {
  const std::string command = std::string(PELKA_BINARY_DIR) + "/pelka " + args + " 2>&1";
  RunResult result;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return result;
  char buffer[4096];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0)
    result.output.append(buffer, n);
  const int status = pclose(pipe);
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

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
