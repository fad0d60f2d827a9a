#pragma once
// A large generated game for timing compilation against compiled class files: three pages of 100
// classes each, about 100 lines per class, the first 30 of them a chain of subclasses. Each page's
// driver opens the next page; the last one writes "done" and ends the game.
#include <filesystem>
#include <fstream>
#include <string>

namespace pelka::bench {

inline constexpr int kBigGamePages = 3;
inline constexpr int kBigGameClassesPerPage = 100;
inline constexpr int kBigGameChain = 30;

// A class of about 100 lines: functions of arithmetic, branches, loops and calls, then a main body.
inline std::string BigGameClass(int number) {
  const std::string parent =
      number > 0 && number < kBigGameChain ? "C" + std::to_string(number - 1) : "classes.game.Char";
  std::string source = "extends " + parent + ";\n";
  for (int f = 0; f < 12; ++f) {
    const std::string name = "f" + std::to_string(number) + "_" + std::to_string(f);
    source += "function " + name + "(a, b) {\n";
    source += "  var t, i;\n";
    source += "  t = a * " + std::to_string(f + 2) + " + b;\n";
    source += "  i = 0;\n";
    source += "  while (i < 3) { t = t + i * b; i = i + 1; }\n";
    source += "  if (t > 100) t = t - 50; else t = t + " + std::to_string(f) + ";\n";
    source += "  return t + m" + std::to_string(f % 4) + ";\n";
    source += "}\n";
  }
  source += "m0 = 1; m1 = 2; m2 = 3; m3 = 4;\n";
  source +=
      "x = f" + std::to_string(number) + "_0(1, 2) + f" + std::to_string(number) + "_11(3, 4);\n";
  source += "while (x > 0) { x = x - 1; update(); }\n";
  return source;
}

inline void WriteText(const std::filesystem::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

// Writes the game into `folder`, which it empties first.
inline void MakeBigGame(const std::filesystem::path& folder) {
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  WriteText(folder / "default.pelkaprj",
            "<resourcelist name>\n <resourcelist name=\"pages\">\n </resourcelist>\n"
            "</resourcelist>\n");
  for (int page = 0; page < kBigGamePages; ++page) {
    const std::string file = page == 0 ? "index.cmml" : "p" + std::to_string(page + 1) + ".cmml";
    const std::string driver = "Driver" + std::to_string(page + 1);
    std::string text =
        "<resourcelist name=\"usr\">\n <resourcelist name=\"patterns\">\n </resourcelist>\n"
        " <resourcelist name=\"classes\">\n";
    for (int i = 0; i < kBigGameClassesPerPage; ++i) {
      const int number = page * kBigGameClassesPerPage + i;
      const std::string name = "C" + std::to_string(number);
      text += "  <class name=\"" + name + "\" src=\"" + name + ".pelka\"/>\n";
      WriteText(folder / (name + ".pelka"), BigGameClass(number));
    }
    text += "  <class name=\"" + driver + "\" src=\"" + driver + ".pelka\"/>\n";
    text += " </resourcelist>\n <resourcelist name=\"gen\">\n";
    text += "  <generator className=\"" + driver + "\" name=\"$driver\"/>\n";
    text += " </resourcelist>\n</resourcelist>\n";
    WriteText(folder / file, text);
    const std::string next = "p" + std::to_string(page + 2) + ".cmml";
    WriteText(folder / (driver + ".pelka"),
              page + 1 < kBigGamePages
                  ? "extends classes.game.Char;\nupdate();\nopenPage(\"" + next + "\");\n"
                  : "extends classes.game.Char;\nprint(\"done\");\nexitGame();\n");
  }
}

}  // namespace pelka::bench
