// The examples of docs/kernel.md, docs/language.md and docs/game-format.md compile in the built
// player, those that say what they print print it, those that the page says the player refuses
// are refused, and the pages and project files of docs/game-format.md load; a failure names the
// page and the line of the example. The convention is doc_examples.h's, stated at the top of each
// page. Each page's examples share one game, so that one run of the player compiles them all.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "doc_examples.h"
#include "player_run.h"

namespace pelka::app {
namespace {

namespace fs = std::filesystem;
using testing::DocExample;
using testing::DocExamples;
using testing::DocFile;
using testing::ReadFile;
using testing::RunPlayer;

struct DocPage {
  const char* file;    // below the source folder
  const char* prefix;  // of the classes of its fragments
};

void PrintTo(const DocPage& page, std::ostream* out) {
  *out << page.file;
}

const DocPage kPages[] = {
    {"docs/kernel.md", "K"},
    {"docs/language.md", "L"},
    {"docs/game-format.md", "G"},
};

// The class listed last in each game: it compiles, so that whatever the player writes after the
// last class has compiled (that initialising the page failed, say) is not taken for its error.
constexpr const char* kLastClass = "DocLast";
constexpr const char* kDriverClass = "DocDriver";
// How long an example with an output may run before it is taken out of the game.
constexpr int kExampleFrames = 300;

// A line that reports an error: a message box (a headless run writes its text to the log) or a
// syntax error.
bool IsErrorLine(const std::string& line) {
  return line.find("[message box]") != std::string::npos ||
         line.find("文法エラー") != std::string::npos;
}

std::vector<std::string> LogLines(const std::string& log) {
  std::vector<std::string> lines;
  std::istringstream in(log);
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

std::string Lines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines)
    text += "    " + line + "\n";
  return text;
}

// What one run of a game of examples says about them.
struct ExamplesLog {
  // The error lines the player wrote while compiling each class (right after its "Compiling"
  // line), and the lines that follow them.
  std::map<std::string, std::vector<std::string>> compile_errors;
  // The lines each example printed while the driver ran it.
  std::map<std::string, std::vector<std::string>> printed;
  std::vector<std::string> other_errors;  // error lines that belong to no example
  bool driver_done = false;
};

// The class whose compiling a "Compiling FILE" line announces: the file's name without ".pelka".
std::string CompiledClass(const std::string& line) {
  std::string file = line.substr(std::string("Compiling ").size());
  const size_t slash = file.find_last_of("\\/");
  if (slash != std::string::npos) file = file.substr(slash + 1);
  if (file.ends_with(".pelka")) file.resize(file.size() - 6);
  return file;
}

ExamplesLog ReadExamplesLog(const std::string& log) {
  ExamplesLog result;
  std::string compiling;  // the class whose errors the lines may be
  bool in_errors = false;
  std::string running;
  for (const std::string& line : LogLines(log)) {
    if (line.starts_with("Compiling ")) {
      compiling = CompiledClass(line);
      in_errors = true;
      continue;
    }
    if (line.starts_with(testing::DriverMarker(""))) {
      running = line.substr(testing::DriverMarker("").size());
      result.printed[running];
      in_errors = false;
      continue;
    }
    if (line == testing::DriverEnd()) {
      running.clear();
      result.driver_done = true;
      continue;
    }
    if (!running.empty()) {
      result.printed[running].push_back(line);
      continue;
    }
    if (in_errors) {
      auto found = result.compile_errors.find(compiling);
      const bool more = found != result.compile_errors.end() && line.starts_with(" ");
      if (IsErrorLine(line) || more) {
        result.compile_errors[compiling].push_back(line);
        continue;
      }
      in_errors = false;
    }
    if (IsErrorLine(line)) result.other_errors.push_back(line);
  }
  // What the player wrote after the last class belongs to no example.
  auto last = result.compile_errors.find(kLastClass);
  if (last != result.compile_errors.end()) {
    result.other_errors.insert(result.other_errors.end(), last->second.begin(), last->second.end());
    result.compile_errors.erase(last);
  }
  return result;
}

// Class names compare without regard to letter case in the player.
std::string Lower(std::string name) {
  std::transform(name.begin(), name.end(), name.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return name;
}

fs::path GameFolder(const std::string& name) {
  const fs::path folder = fs::path(::testing::TempDir()) / ("pelka-docs-" + name);
  fs::remove_all(folder);
  fs::create_directories(folder);
  return folder;
}

testing::RunResult RunGame(const fs::path& folder, int frames) {
  return RunPlayer("--headless --frames " + std::to_string(frames) + " --log - '" +
                   folder.string() + "'");
}

DocExamples ReadPage(const DocPage& page) {
  const std::string markdown = ReadFile(fs::path(PELKA_SOURCE_DIR) / page.file);
  EXPECT_FALSE(markdown.empty()) << page.file;
  DocExamples examples = testing::ReadDocExamples(markdown, page.prefix);
  for (const std::string& problem : examples.problems)
    ADD_FAILURE() << page.file << ", " << problem;
  return examples;
}

// The named class sources of a page, by the file each names.
std::map<std::string, const DocExample*> NamedSources(const DocExamples& examples) {
  std::map<std::string, const DocExample*> named;
  for (const DocExample& example : examples.examples) {
    if (example.named && !example.must_fail) named[example.class_name + ".pelka"] = &example;
  }
  return named;
}

class DocsExamplesTest : public ::testing::TestWithParam<DocPage> {};

// Every example compiles; those with an output print exactly its lines.
TEST_P(DocsExamplesTest, EveryExampleCompilesAndPrintsWhatThePageSays) {
  const DocPage& page = GetParam();
  const DocExamples examples = ReadPage(page);

  const fs::path folder = GameFolder(page.prefix);
  std::vector<std::string> classes;
  std::vector<const DocExample*> runs;
  std::map<std::string, const DocExample*> by_class;
  for (const DocExample& example : examples.examples) {
    if (example.must_fail) continue;
    if (!by_class.emplace(Lower(example.class_name), &example).second) {
      ADD_FAILURE() << page.file << ":" << example.line << ": a second class named "
                    << example.class_name;
      continue;
    }
    testing::WriteFile(folder / (example.class_name + ".pelka"), example.source);
    classes.push_back(example.class_name);
    if (example.output) runs.push_back(&example);
  }
  ASSERT_FALSE(classes.empty()) << page.file << " has no example";
  std::string driver;
  if (!runs.empty()) {
    driver = kDriverClass;
    testing::WriteFile(folder / (driver + ".pelka"), testing::DriverSource(runs, kExampleFrames));
    classes.push_back(driver);
  }
  testing::WriteFile(folder / (std::string(kLastClass) + ".pelka"),
                     "extends classes.lang.Object;\n");
  classes.push_back(kLastClass);
  testing::WriteFile(folder / "default.pelkaprj", testing::EmptyProjectText());
  testing::WriteFile(folder / "index.cmml", testing::PageText(classes, driver));

  const int frames = runs.empty() ? 3 : static_cast<int>(runs.size()) * (kExampleFrames + 3) + 10;
  const testing::RunResult run = RunGame(folder, frames);
  const ExamplesLog log = ReadExamplesLog(run.output);

  for (const auto& [name, lines] : log.compile_errors) {
    const auto example = by_class.find(Lower(name));
    if (example == by_class.end()) {
      ADD_FAILURE() << page.file << ": the class " << name << " of no example does not compile:\n"
                    << Lines(lines);
    } else {
      ADD_FAILURE() << page.file << ":" << example->second->line
                    << ": the example does not compile:\n"
                    << Lines(lines);
    }
  }
  // (Examples that do not compile keep the page from starting, which the player reports too.)
  if (!log.compile_errors.empty()) return;
  if (!log.other_errors.empty()) {
    ADD_FAILURE() << page.file << ": the game of its examples reports errors:\n"
                  << Lines(log.other_errors) << "the whole log:\n"
                  << run.output;
    return;
  }
  EXPECT_EQ(run.status, 0) << page.file << ": the player ended badly:\n" << run.output;
  if (runs.empty()) return;

  EXPECT_TRUE(log.driver_done) << page.file << ": the examples did not all run:\n" << run.output;
  for (const DocExample* example : runs) {
    const auto printed = log.printed.find(example->class_name);
    if (printed == log.printed.end()) {
      if (log.driver_done) {
        ADD_FAILURE() << page.file << ":" << example->line << ": the example did not run";
      }
      continue;
    }
    if (printed->second != *example->output) {
      ADD_FAILURE() << page.file << ":" << example->line << ": the example prints\n"
                    << Lines(printed->second) << "where the output at line " << example->output_line
                    << " says\n"
                    << Lines(*example->output);
    }
  }
}

// Every example that the page says the player refuses is refused, each alone in its game.
TEST_P(DocsExamplesTest, EveryRefusedExampleIsRefused) {
  const DocPage& page = GetParam();
  const DocExamples examples = ReadPage(page);
  for (const DocExample& example : examples.examples) {
    if (!example.must_fail) continue;
    const fs::path folder = GameFolder(std::string(page.prefix) + "-refused");
    testing::WriteFile(folder / (example.class_name + ".pelka"), example.source);
    testing::WriteFile(folder / "default.pelkaprj", testing::EmptyProjectText());
    testing::WriteFile(folder / "index.cmml", testing::PageText({example.class_name}, ""));
    const testing::RunResult run = RunGame(folder, 3);
    const std::vector<std::string> lines = LogLines(run.output);
    const bool refused = std::any_of(lines.begin(), lines.end(), IsErrorLine);
    EXPECT_TRUE(refused) << page.file << ":" << example.line
                         << ": the example compiles, but the page says the player refuses it:\n"
                         << example.source;
  }
}

// The files of a game: every class source a page names is a named example of the page, and each
// bitmap and memory card it names is made (a sprite sheet, an empty card).
void WriteGameFiles(const fs::path& folder, const DocPage& page, const DocExamples& examples,
                    const DocFile& from) {
  const std::map<std::string, const DocExample*> named = NamedSources(examples);
  for (const DocFile& file : examples.files) {
    if (file.kind == "cmml" && !file.name.empty())
      testing::WriteFile(folder / file.name, file.text);
  }
  for (const DocFile& file : examples.files) {
    for (const std::string& src : testing::TagSources(file.text, "class")) {
      const auto source = named.find(src);
      if (source == named.end()) {
        if (&file == &from) {
          ADD_FAILURE() << page.file << ":" << file.line << ": the page names the class source "
                        << src << ", which no example of the page gives";
        }
        continue;
      }
      testing::WriteFile(folder / src, source->second->source);
    }
    for (const std::string& src : testing::TagSources(file.text, "cpattern"))
      testing::WriteFile(folder / src, testing::SpriteSheetBmp());
    for (const std::string& src : testing::TagSources(file.text, "MemoryCard"))
      testing::WriteFile(folder / src, std::string(68, '\0'));
  }
}

// The lines a game printed: those after "Ready", without the player's own lines about loading
// pages, compiling classes and the fingerprints of files.
std::vector<std::string> PrintedLines(const std::string& log) {
  std::vector<std::string> printed;
  bool ready = false;
  for (const std::string& line : LogLines(log)) {
    if (!ready) {
      ready = line == "Ready";
      continue;
    }
    if (line.starts_with("hashCode ..") || line.starts_with("Loading Page ") ||
        line.starts_with("Compiling "))
      continue;
    printed.push_back(line);
  }
  return printed;
}

// Every page of the page loads as the start page of a game and runs a few frames without an
// error; every project file starts its game, which prints what the output after it says.
TEST_P(DocsExamplesTest, EveryPageAndProjectFileLoads) {
  const DocPage& page = GetParam();
  const DocExamples examples = ReadPage(page);
  int count = 0;
  for (const DocFile& file : examples.files) {
    const fs::path folder =
        GameFolder(std::string(page.prefix) + "-file" + std::to_string(++count));
    WriteGameFiles(folder, page, examples, file);
    int frames = 5;
    if (file.kind == "cmml") {
      testing::WriteFile(folder / "default.pelkaprj", testing::EmptyProjectText());
      testing::WriteFile(folder / "index.cmml", file.text);
    } else {
      testing::WriteFile(folder / "default.pelkaprj", file.text);
      frames = 1200;
    }
    const testing::RunResult run = RunGame(folder, frames);
    EXPECT_EQ(run.status, 0) << page.file << ":" << file.line << "\n" << run.output;
    std::vector<std::string> errors;
    for (const std::string& line : LogLines(run.output)) {
      if (IsErrorLine(line)) errors.push_back(line);
    }
    EXPECT_TRUE(errors.empty()) << page.file << ":" << file.line << ": the " << file.kind
                                << " file reports errors:\n"
                                << Lines(errors) << "the whole log:\n"
                                << run.output;
    if (file.output && PrintedLines(run.output) != *file.output) {
      ADD_FAILURE() << page.file << ":" << file.line << ": the game prints\n"
                    << Lines(PrintedLines(run.output)) << "where the output at line "
                    << file.output_line << " says\n"
                    << Lines(*file.output);
    }
  }
}

std::string PageName(const ::testing::TestParamInfo<DocPage>& info) {
  std::string name = fs::path(info.param.file).stem().string();
  std::replace(name.begin(), name.end(), '-', '_');
  return name;
}

INSTANTIATE_TEST_SUITE_P(Docs, DocsExamplesTest, ::testing::ValuesIn(kPages), PageName);

// The reading of the convention itself: blocks, examples, outputs.
TEST(DocExamplesReading, TellsExamplesOutputsAndOtherBlocksApart) {
  const std::string markdown =
      "Text.\n"
      "\n"
      "    x = 1;\n"
      "\n"
      "    print(x);\n"
      "\n"
      "```output\n"
      "1\n"
      "```\n"
      "\n"
      "```sh\n"
      "pelka --headless\n"
      "```\n"
      "\n"
      "    // Dog.pelka\n"
      "    extends Object;\n"
      "\n"
      "```does-not-compile\n"
      "i++;\n"
      "```\n"
      "\n"
      "```cmml stage.cmml\n"
      "<resourcelist name=\"usr\">\n"
      "</resourcelist>\n"
      "```\n"
      "paragraph\n"
      "    not code: it continues the paragraph\n";
  const DocExamples read = testing::ReadDocExamples(markdown, "T");
  EXPECT_TRUE(read.problems.empty());
  ASSERT_EQ(read.examples.size(), 3u);
  EXPECT_EQ(read.examples[0].line, 3);
  EXPECT_EQ(read.examples[0].class_name, "T0003");
  EXPECT_EQ(read.examples[0].source, "extends classes.game.Char;\nx = 1;\n\nprint(x);\n");
  ASSERT_TRUE(read.examples[0].output.has_value());
  EXPECT_EQ(*read.examples[0].output, std::vector<std::string>{"1"});
  EXPECT_EQ(read.examples[1].class_name, "Dog");
  EXPECT_TRUE(read.examples[1].named);
  EXPECT_EQ(read.examples[1].source, "// Dog.pelka\nextends Object;\n");
  EXPECT_TRUE(read.examples[2].must_fail);
  ASSERT_EQ(read.files.size(), 1u);
  EXPECT_EQ(read.files[0].kind, "cmml");
  EXPECT_EQ(read.files[0].name, "stage.cmml");

  const DocExamples stray = testing::ReadDocExamples("```output\n1\n```\n", "T");
  EXPECT_EQ(stray.problems.size(), 1u);
  const DocExamples apart =
      testing::ReadDocExamples("    print(1);\n\nText between.\n\n```output\n1\n```\n", "T");
  EXPECT_EQ(apart.problems.size(), 1u);
}

// Errors are given to the class that was compiling; what follows the last class is no example's.
TEST(DocExamplesReading, GivesEachCompileErrorToItsClass) {
  const ExamplesLog log = ReadExamplesLog(
      "Ready\n"
      "Compiling A.pelka\n"
      "Compiling B.pelka\n"
      "[message box] 文法エラー:\\game\\B.pelka\n"
      "  at /game/B.pelka:2:3\n"
      "Compiling DocLast.pelka\n"
      "初期化に失敗しました\n"
      "[message box] 初期化に失敗しました\n");
  ASSERT_EQ(log.compile_errors.size(), 1u);
  EXPECT_EQ(log.compile_errors.at("B").size(), 2u);
  EXPECT_EQ(log.other_errors.size(), 1u);
}

}  // namespace
}  // namespace pelka::app
