// The warnings docs/check.md shows are the ones `pelka --check` gives: each script example of the
// page whose lines end in "// warning: TEXT" is checked as a class of a game of its own, and each
// such line must get exactly that warning, at that line.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "player_run.h"

namespace pelka::app {
namespace {

namespace fs = std::filesystem;

struct WarnedLine {
  size_t doc_line;    // in docs/check.md, from 1
  size_t class_line;  // in the example's class, from 1
  std::string warning;
};

struct Example {
  size_t doc_line;
  std::vector<std::string> lines;
  std::vector<WarnedLine> warned;
};

// The indented blocks of the page that announce a warning.
std::vector<Example> WarningExamples(const std::string& page) {
  constexpr std::string_view kMark = "// warning: ";
  std::vector<Example> examples;
  std::istringstream in(page);
  std::string line;
  Example current;
  size_t number = 0;
  auto close = [&] {
    if (!current.warned.empty()) examples.push_back(current);
    current = Example();
  };
  while (std::getline(in, line)) {
    ++number;
    const size_t text = line.find_first_not_of(' ');
    if (text == std::string::npos || text < 4) {
      close();
      continue;
    }
    if (current.lines.empty()) current.doc_line = number;
    std::string code = line.substr(text);
    if (const size_t mark = code.find(kMark); mark != std::string::npos) {
      // The class's first line is its extends line.
      current.warned.push_back(
          {number, current.lines.size() + 2, code.substr(mark + kMark.size())});
      code.resize(mark);
    }
    current.lines.push_back(code);
  }
  close();
  return examples;
}

TEST(CheckDocsTest, EveryWarningShownIsTheOneTheCheckGives) {
  const std::vector<Example> examples =
      WarningExamples(testing::ReadFile(fs::path(PELKA_SOURCE_DIR) / "docs" / "check.md"));
  ASSERT_FALSE(examples.empty()) << "docs/check.md shows no warning";
  for (const Example& example : examples) {
    SCOPED_TRACE("docs/check.md:" + std::to_string(example.doc_line));
    const fs::path game =
        fs::path(::testing::TempDir()) / ("pelka_check_docs_" + std::to_string(example.doc_line));
    fs::remove_all(game);
    std::string source = "extends classes.game.Char;\n";
    for (const std::string& line : example.lines)
      source += line + "\n";
    testing::WriteFile(game / "default.pelkaprj", "<resourcelist name=\"p\"></resourcelist>\r\n");
    testing::WriteFile(game / "index.cmml",
                       "<resourcelist name=\"usr\"><resourcelist name=\"classes\">"
                       "<class name=\"Example\" src=\"Example.pelka\"/></resourcelist>"
                       "</resourcelist>\r\n");
    testing::WriteFile(game / "Example.pelka", source);

    std::string output;
    testing::RunPlayer("--check '" + game.string() + "'", output);
    const std::string file = (game / "Example.pelka").string();
    for (const WarnedLine& warned : example.warned) {
      const std::string place = file + ":" + std::to_string(warned.class_line) + ":";
      bool found = false;
      std::istringstream lines(output);
      std::string line;
      while (std::getline(lines, line)) {
        found = found || (line.rfind(place, 0) == 0 &&
                          line.find(": warning: " + warned.warning) != std::string::npos &&
                          line.size() == line.find(": warning: ") + 11 + warned.warning.size());
      }
      EXPECT_TRUE(found) << "docs/check.md:" << warned.doc_line << " promises\n  " << warned.warning
                         << "\nbut the check said\n"
                         << output;
    }
  }
}

}  // namespace
}  // namespace pelka::app
