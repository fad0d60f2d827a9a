// The language tests: each file NAME.pelka of tests/language is one class, NAME, and one case
// (README.md there gives the format). The runner makes a scratch game around it (the player's own
// new project file and a page that lists the class and makes its objects), runs it through the
// built player headless, and compares the whole log after the boot's "Ready" with the loading
// lines every such game prints followed by the lines the file expects, and the exit status with
// the one it expects. Built with the collector stress mode (PELKA_GC_STRESS), every case runs a
// second time stressed, where it must give the same log and status.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <filesystem>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/app_console.h"
#include "app/player_run.h"
#include "resource/project_manager.h"
#include "resource/text_util.h"
#include "vm/machine.h"

namespace pelka::app {
namespace {

namespace fs = std::filesystem;
using testing::GameLines;
using testing::ReadFile;
using testing::WriteFile;

constexpr int kDefaultFrames = 60;

// One file of tests/language, as its comments state it.
struct LanguageCase {
  std::string name;  // the file's name without .pelka, which is the class's name
  fs::path file;
  std::string source;
  std::vector<std::string> lines;  // what the game prints after its page has loaded
  bool compile_error = false;      // an "expect error": the page does not start
  std::optional<int> status;       // an "expect status"
  std::vector<std::string> generators;
  std::vector<std::string> input;
  int frames = kDefaultFrames;
  std::string unstressed;             // why the case does not run stressed; empty: it does
  std::vector<std::string> problems;  // comments that break the format, with their lines
};

// `line` holds the comment "// KEY: VALUE" (anywhere in it, so that it may follow a statement);
// its value goes to `value`. The value is the rest of the line after one blank: any further
// blanks are part of it.
bool Directive(const std::string& line, const std::string& key, std::string& value) {
  const std::string marker = "// " + key + ":";
  const size_t at = line.find(marker);
  if (at == std::string::npos) return false;
  value = line.substr(at + marker.size());
  if (!value.empty() && value[0] == ' ') value.erase(0, 1);
  return true;
}

bool ParseNumber(const std::string& text, int& out) {
  try {
    size_t used = 0;
    out = std::stoi(text, &used);
    return used == text.size();
  } catch (const std::exception&) {
    return false;
  }
}

LanguageCase ReadCase(const fs::path& file) {
  LanguageCase result;
  result.name = file.stem().string();
  result.file = file;
  result.source = ReadFile(file);
  std::istringstream in(result.source);
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const std::string where = "line " + std::to_string(number) + ": ";
    std::string value;
    int count = 0;
    // The longer keys first: "expect error" also holds "expect".
    if (Directive(line, "expect runtime error", value)) {
      result.lines.push_back(std::string(AppConsole::kMessageBoxPrefix) + value);
    } else if (Directive(line, "expect error", value)) {
      result.lines.push_back(std::string(AppConsole::kMessageBoxPrefix) + value);
      result.compile_error = true;
    } else if (Directive(line, "expect at", value)) {
      result.lines.push_back("  at GAME/" + result.name + ".pelka:" + value);
    } else if (Directive(line, "expect status", value)) {
      if (!ParseNumber(value, count)) result.problems.push_back(where + "a status is a number");
      result.status = count;
    } else if (Directive(line, "expect", value)) {
      result.lines.push_back(value);
    } else if (line.find("// expect") != std::string::npos) {
      result.problems.push_back(where + "no such expectation: " + line);
    } else if (Directive(line, "generator", value)) {
      result.generators.push_back(value);
    } else if (Directive(line, "frames", value)) {
      if (!ParseNumber(value, result.frames) || result.frames < 1)
        result.problems.push_back(where + "frames are a whole number from 1");
    } else if (Directive(line, "input", value)) {
      result.input.push_back(value);
    } else if (Directive(line, "unstressed", value)) {
      result.unstressed = value.empty() ? "no reason given" : value;
    }
  }
  if (result.name.empty() || std::isdigit(static_cast<unsigned char>(result.name[0])) ||
      result.name.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"
                                    "0123456789_") != std::string::npos) {
    result.problems.push_back(
        "the file's name is no class name: letters, digits and _, not a digit first");
  }
  return result;
}

// The whole log after "Ready" that the case expects: the page's loading lines, its lines, and,
// when the class does not compile, the player's failure to start.
std::string ExpectedLog(const LanguageCase& test) {
  std::string log = "Loading Page GAME\\index.cmml\nCompiling " + test.name + ".pelka\n";
  if (!test.compile_error) log += "Loading Page GAME\\index.cmml\n";
  for (const std::string& line : test.lines)
    log += line + "\n";
  if (test.compile_error) {
    log += "初期化に失敗しました\n";
    log += std::string(AppConsole::kMessageBoxPrefix) + "初期化に失敗しました\n";
  }
  return log;
}

int ExpectedStatus(const LanguageCase& test) {
  // Exit status 3: the start page could not be loaded or compiled.
  return test.status.value_or(test.compile_error ? 3 : 0);
}

// The page of the scratch game: the one class, and its generators (one named $NAME when the file
// gives none).
std::string PageText(const LanguageCase& test) {
  std::vector<std::string> lines = {
      "<resourcelist name=\"usr\">",
      " <resourcelist name=\"patterns\">",
      " </resourcelist>",
      " <resourcelist name=\"classes\">",
      "  <class name=\"" + test.name + "\" src=\"" + test.name + ".pelka\"/>",
      " </resourcelist>",
      " <resourcelist name=\"gen\">"};
  std::vector<std::string> generators = test.generators;
  if (generators.empty()) generators.push_back("name=\"$" + test.name + "\"");
  for (const std::string& attributes : generators)
    lines.push_back("  <generator className=\"" + test.name + "\" " + attributes + "/>");
  lines.push_back(" </resourcelist>");
  lines.push_back("</resourcelist>");
  return resource::JoinLines(lines);
}

struct CaseRun {
  int status = -1;
  std::string lines;  // the log after "Ready", as GameLines gives it
  std::string log;    // the whole log
  double seconds = 0;
};

// A fresh scratch game of the case named `copy` below the temporary folder.
fs::path WriteGame(const LanguageCase& test, const std::string& copy) {
  const fs::path folder = fs::path(::testing::TempDir()) / copy;
  fs::remove_all(folder);
  WriteFile(folder / "default.pelkaprj",
            resource::JoinLines(resource::TPrjManager::NewProjectLines()));
  WriteFile(folder / "index.cmml", PageText(test));
  WriteFile(folder / (test.name + ".pelka"), test.source);
  return folder;
}

// Runs the case in a scratch game named `copy`, stressed or not.
CaseRun RunCase(const LanguageCase& test, const std::string& copy, bool stressed) {
  const fs::path folder = WriteGame(test, copy);
  std::string arguments = "--headless --frames " + std::to_string(test.frames) + " --log - ";
  if (!test.input.empty()) {
    const fs::path input = folder.string() + ".input";
    std::string text;
    for (const std::string& line : test.input)
      text += line + "\n";
    WriteFile(input, text);
    arguments += "--input '" + input.string() + "' ";
  }
  CaseRun run;
  const auto start = std::chrono::steady_clock::now();
  run.status = pelka::testing::RunCommand(std::string(stressed ? "PELKA_GC_STRESS=1 " : "") +
                                              "timeout 300 " + PELKA_BINARY_DIR + "/pelka " +
                                              arguments + "'" + folder.string() + "'",
                                          run.log);
  run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  run.lines = GameLines(run.log, folder);
  fs::remove_all(folder);
  fs::remove(folder.string() + ".input");
  return run;
}

class LanguageTest : public ::testing::TestWithParam<fs::path> {};

TEST_P(LanguageTest, PrintsWhatItsCommentsExpect) {
  const LanguageCase test = ReadCase(GetParam());
  for (const std::string& problem : test.problems)
    ADD_FAILURE() << test.file.string() << ": " << problem;
  if (!test.problems.empty()) return;
  const std::string expected = ExpectedLog(test);
  const CaseRun plain = RunCase(test, "language_" + test.name, false);
  EXPECT_EQ(plain.status, ExpectedStatus(test)) << plain.log;
  EXPECT_EQ(plain.lines, expected) << plain.log;
  // A class that compiles passes the player's check as well.
  if (!test.compile_error) {
    const fs::path folder = WriteGame(test, "language_check_" + test.name);
    std::string output;
    EXPECT_EQ(pelka::testing::RunCommand(std::string("timeout 300 ") + PELKA_BINARY_DIR +
                                             "/pelka --check '" + folder.string() + "'",
                                         output),
              0)
        << output;
    EXPECT_NE(output.find("no errors, "), std::string::npos) << output;
    fs::remove_all(folder);
  }
  std::cout << test.name << ": " << plain.seconds << " s";
  if (!vm::Machine::StressBuilt()) {
    std::cout << "\n";
    return;
  }
  if (!test.unstressed.empty()) {
    std::cout << ", not run stressed (" << test.unstressed << ")\n";
    return;
  }
  SCOPED_TRACE("stressed (PELKA_GC_STRESS=1)");
  const CaseRun stressed = RunCase(test, "language_" + test.name + "_stressed", true);
  std::cout << ", stressed " << stressed.seconds << " s\n";
  EXPECT_EQ(stressed.status, plain.status) << stressed.log;
  EXPECT_EQ(stressed.lines, plain.lines) << stressed.log;
}

// Every file NAME.pelka of tests/language, in name order.
std::vector<fs::path> LanguageFiles() {
  std::vector<fs::path> files;
  for (const fs::directory_entry& entry :
       fs::directory_iterator(fs::path(PELKA_SOURCE_DIR) / "tests" / "language")) {
    if (entry.path().extension() == ".pelka") files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());
  return files;
}

INSTANTIATE_TEST_SUITE_P(Language, LanguageTest, ::testing::ValuesIn(LanguageFiles()),
                         [](const ::testing::TestParamInfo<fs::path>& info) {
                           std::string name = info.param.stem().string();
                           for (char& c : name) {
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           }
                           return name;
                         });

// The stress mode really collects: a game that makes cycles of two arrays and drops each at once,
// more arrays than the class's pool holds. Reference counts never free a cycle, so the plain run
// fills the pool and stops with an error; stressed, the collections before each new object free
// every dropped cycle and the loop ends.
TEST(GcStressTest, CyclesDroppedInALoopAreFreedOnlyStressed) {
  if (!vm::Machine::StressBuilt()) GTEST_SKIP() << "built without PELKA_GC_STRESS";
  LanguageCase test;
  test.name = "Cycles";
  test.source =
      "extends classes.game.Char;\n"
      "n = 0;\n"
      "while (n < 1500) {\n"
      "  a = new Array();\n"
      "  b = new Array();\n"
      "  a.add(b);\n"
      "  b.add(a);\n"
      "  n = n + 1;\n"
      "}\n"
      "print(\"made \" + n + \" cycles\");\n"
      "exitGame();\n";
  test.frames = 10;
  const std::string done = "made 1500 cycles\n";
  const CaseRun plain = RunCase(test, "language_gc_cycles", false);
  EXPECT_EQ(plain.lines.find(done), std::string::npos) << plain.log;
  EXPECT_NE(plain.lines.find(AppConsole::kMessageBoxPrefix), std::string::npos) << plain.log;
  const CaseRun stressed = RunCase(test, "language_gc_cycles_stressed", true);
  EXPECT_EQ(stressed.status, 0) << stressed.log;
  EXPECT_EQ(stressed.lines, ExpectedLog(test) + done) << stressed.log;
  std::cout << "cycles: " << plain.seconds << " s, stressed " << stressed.seconds << " s\n";
}

}  // namespace
}  // namespace pelka::app
