// A game from a stranger calls every native of the kernel, from inside a class of its own that
// extends the native's class (as only such a class may), with no arguments, too many, sizes far
// past anything sane, negative ones, nulls, objects, strings that name places outside the game and
// a string of a megabyte. The game is made here from the kernel's own sources, so a native added to
// the kernel is tried too. Each call runs in an object of its own: a call may stop its object with
// a message, but the player stays alive, keeps its memory ceiling, ends at its frame limit and
// writes nothing outside the game's folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "player_run.h"

namespace pelka::app {
namespace {

namespace fs = std::filesystem;
using testing::GameLines;
using testing::ReadFile;
using testing::RunPlayer;
using testing::WriteFile;

// The natives that end the player or leave the page are left out: they would end the run that
// tries the others. Ending and page switches have games of their own.
const std::set<std::string> kLeftOut = {"System._n_exit", "System._n_openIDE", "Page._n_open"};

// What each call passes; `$big` is a string of a megabyte the driver makes first.
const std::vector<std::string> kArgumentSets = {
    "",
    "2000000000, 2000000000, 2000000000, 2000000000, 2000000000, 2000000000, 2000000000, "
    "2000000000, 2000000000",
    "-2000000000, -2000000000, -2000000000, -2000000000, -2000000000, -2000000000, -2000000000, "
    "-2000000000, -2000000000",
    "null, null, null, null, null, null, null, null, null",
    "this, new Array(), this, this, this, this, this, this, this",
    "\"..\\\\outside.txt\", \"/tmp/pelka-every-native-outside\", \"..\", \"\", \"%%%%\", "
    "\"\\\\\", \"a\", \"b\", \"c\"",
    "$big, $big, $big, $big, $big, $big, $big, $big, $big",
    "0, -1, 0.5, -0.5, 0, -1, 0.5, 2147483647, -2147483647",
    "1, \"x\", null, this, -1, 2000000000, 0, \"\", new Array()",
};

// What follows a live handle of the native's own kind: the natives that take one are tried with a
// real one too, and everything after it wrong.
const std::vector<std::string> kAfterLiveHandle = {
    "",
    ", 2000000000, 2000000000, 2000000000, 2000000000, 2000000000, 2000000000, 2000000000, "
    "2000000000",
    ", -2000000000, -2000000000, -2000000000, -2000000000, -2000000000, -2000000000, "
    "-2000000000, -2000000000",
    ", null, null, null, null, null, null, null, null",
    ", this, new Array(), this, this, this, this, this, this",
    ", $big, $big, $big, $big, $big, $big, $big, $big",
    ", 0, -1, 0.5, -0.5, 2147483647, -2147483647, \"\", \"..\\\\outside.txt\"",
};

// How an object of the class makes a live handle for its natives, for the classes whose natives
// take one first: the class's own way of making one, called as its constructor calls it.
const std::map<std::string, std::string> kLiveHandle = {
    {"Array", "native_init()"},
    {"Process", "native_init(this, \"idle\")"},
    {"Panel", "_n_init(16, 16)"},
    {"BinReader", "_n_init(\"AAAAAAAA\")"},
    {"BinWriter", "_n_init()"},
    {"FileReader", "_n_FileReader(0, \"index.cmml\")"},
    {"FileWriter", "_n_FileWriter(0, \"written.txt\")"},
    {"ResourceReader", "_n_init()"},
    {"ResourceWriter", "_n_init()"},
    {"SoundEffect", "_n_loadSE(\"none.wav\")"},
};

struct KernelClass {
  std::string name;  // as the resource tree names it: classes.lang.Array
  std::string short_name;
  std::vector<std::string> natives;
};

// The kernel's classes that declare natives, read from the kernel's resource file and sources.
std::vector<KernelClass> KernelClassesWithNatives() {
  const fs::path kernel = fs::path(PELKA_SOURCE_DIR) / "kernel";
  std::istringstream tree(ReadFile(kernel / "resource.pelkares"));
  const std::regex list_open(R"re(<classlist name="([^"]+)")re");
  const std::regex entry(R"re(<class name="([^"]+)" src="kernel\\([^"]+)")re");
  const std::regex native(R"(^native\s+([A-Za-z_0-9]+)\s*;)");
  std::vector<std::string> path;
  std::vector<KernelClass> classes;
  std::string line;
  std::smatch match;
  while (std::getline(tree, line)) {
    if (std::regex_search(line, match, list_open)) {
      path.push_back(match[1]);
    } else if (line.find("</classlist>") != std::string::npos) {
      path.pop_back();
    } else if (std::regex_search(line, match, entry)) {
      KernelClass type;
      type.short_name = match[1];
      for (const std::string& part : path)
        type.name += part + ".";
      type.name += type.short_name;
      std::string source = match[2];
      std::replace(source.begin(), source.end(), '\\', '/');
      std::istringstream lines(ReadFile(kernel / source));
      std::string source_line;
      while (std::getline(lines, source_line)) {
        if (std::regex_search(source_line, match, native) &&
            !kLeftOut.count(type.short_name + "." + match[1].str()))
          type.natives.push_back(match[1]);
      }
      if (!type.natives.empty()) classes.push_back(type);
    }
  }
  return classes;
}

std::string CallerName(const KernelClass& type) {
  return "Call" + type.short_name;
}

// The argument lists each native of the class is called with.
std::vector<std::string> ArgumentLists(const KernelClass& type) {
  std::vector<std::string> lists = kArgumentSets;
  const auto live = kLiveHandle.find(type.short_name);
  if (live != kLiveHandle.end()) {
    for (const std::string& rest : kAfterLiveHandle)
      lists.push_back("live" + rest);
  }
  return lists;
}

// A class that extends `type` and makes, in each object, the call that its calledNative and
// argumentSet name. Its own constructor leaves the kernel class's
// unmade, so that its natives meet an object with nothing set up as well as a live handle.
std::string CallerSource(const KernelClass& type) {
  const std::vector<std::string> lists = ArgumentLists(type);
  std::string source = "extends " + type.name + ";\n";
  source += "constructor " + CallerName(type) + "() {\n}\n";
  source += "function idle() {\n  return 0;\n}\n";
  const auto live = kLiveHandle.find(type.short_name);
  if (live != kLiveHandle.end())
    source += "if (argumentSet >= " + std::to_string(kArgumentSets.size()) +
              ") live = " + live->second + ";\n";
  for (size_t n = 0; n < type.natives.size(); ++n) {
    source += "if (calledNative == " + std::to_string(n) + ") {\n";
    for (size_t a = 0; a < lists.size(); ++a) {
      source += "  if (argumentSet == " + std::to_string(a) + ") " + type.natives[n] + "(" +
                lists[a] + ");\n";
    }
    source += "}\n";
  }
  return source;
}

// The driver: for each kernel class in turn, one object per native and argument list, each batch
// given two frames and then erased, so objects left waiting never crowd out the next batch. The
// page's generators run again when Boot's generate is called; a driver made so ends at once.
std::string DriverSource(const std::vector<KernelClass>& classes) {
  std::string source =
      "extends classes.game.Char;\n"
      "function make(kind) {\n";
  for (size_t k = 0; k < classes.size(); ++k)
    source +=
        "  if (kind == " + std::to_string(k) + ") return new " + CallerName(classes[k]) + "();\n";
  source +=
      "}\n"
      "function batch(kind, natives, lists) {\n"
      "  var made, n, a, o;\n"
      "  made = new Array();\n"
      "  n = 0;\n"
      "  while (n < natives) {\n"
      "    a = 0;\n"
      "    while (a < lists) {\n"
      "      o = make(kind);\n"
      "      o.calledNative = n;\n"
      "      o.argumentSet = a;\n"
      "      appear(o);\n"
      "      made.add(o);\n"

      "      a = a + 1;\n"
      "    }\n"
      "    n = n + 1;\n"
      "  }\n"
      "  return made;\n"
      "}\n"
      "if ($driving == 1) die();\n"
      "$driving = 1;\n"
      "calls = 0;\n"
      "$big = \"x\";\n"
      "while ($big.length() < 1000000) $big = $big + $big;\n";
  for (size_t k = 0; k < classes.size(); ++k) {
    source += "print(\"calling " + classes[k].name + "\");\n";
    source += "made = batch(" + std::to_string(k) + ", " +
              std::to_string(classes[k].natives.size()) + ", " +
              std::to_string(ArgumentLists(classes[k]).size()) + ");\n";
    source += "calls = calls + made.size();\nwait(2);\nfor (o in made) erase(o);\nupdate();\n";
  }
  return source + "print(\"made \" + calls + \" calls\");\nprint(\"still running\");\n";
}

TEST(EveryNativeTest, HostileCallsStopOnlyTheirObject) {
  const std::vector<KernelClass> classes = KernelClassesWithNatives();
  size_t calls = 0;
  for (const KernelClass& type : classes)
    calls += type.natives.size() * ArgumentLists(type).size();
  // The kernel's main classes are all found, each with its natives.
  ASSERT_GT(classes.size(), 20u);

  // top/game is the game; nothing else may appear in top.
  const fs::path top = fs::path(::testing::TempDir()) / "pelka-every-native";
  const fs::path game = top / "game";
  fs::remove_all(top);
  fs::remove_all("/tmp/pelka-every-native-outside");
  fs::create_directories(game);
  WriteFile(game / "default.pelkaprj",
            "<resourcelist name>\n <resourcelist name=\"pages\">\n </resourcelist>\n"
            "</resourcelist>\n");
  std::string page =
      "<resourcelist name=\"usr\">\n <resourcelist name=\"patterns\">\n </resourcelist>\n"
      " <resourcelist name=\"classes\">\n  <class name=\"Driver\" src=\"Driver.pelka\"/>\n";
  for (const KernelClass& type : classes) {
    page += "  <class name=\"" + CallerName(type) + "\" src=\"" + CallerName(type) + ".pelka\"/>\n";
    WriteFile(game / (CallerName(type) + ".pelka"), CallerSource(type));
  }
  page +=
      " </resourcelist>\n <resourcelist name=\"gen\">\n"
      "  <generator className=\"Driver\" name=\"$driver\"/>\n </resourcelist>\n"
      "</resourcelist>\n";
  WriteFile(game / "index.cmml", page);
  WriteFile(game / "Driver.pelka", DriverSource(classes));

  std::string log;
  long peak_kib = 0;
  const int frames = static_cast<int>(classes.size()) * 4 + 20;
  ASSERT_EQ(RunPlayer("--headless --frames " + std::to_string(frames) + " --log - '" +
                          game.string() + "'",
                      log, &peak_kib),
            0)
      << log;
  const std::string lines = GameLines(log, game);
  EXPECT_NE(lines.find("made " + std::to_string(calls) + " calls\nstill running\n"),
            std::string::npos)
      << lines;
  EXPECT_EQ(log.find("Decref failed"), std::string::npos) << log;
  EXPECT_LT(peak_kib, 1536L * 1024) << "KiB of resident memory at the most";
  for (const fs::directory_entry& entry : fs::directory_iterator(top))
    EXPECT_EQ(entry.path(), game) << "written outside the game";
  EXPECT_FALSE(fs::exists("/tmp/pelka-every-native-outside"));
}

}  // namespace
}  // namespace pelka::app
