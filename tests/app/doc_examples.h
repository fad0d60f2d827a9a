#pragma once
// The examples of a markdown page of docs/, as the pages state their convention: a script example
// is a block indented by four spaces; one whose first line is a comment naming a file
// ("// Dog.pelka") is that whole class source, any other is the body of a game object (it follows
// "extends classes.game.Char;"). A fenced block tagged "output" right after an example holds the
// lines it prints; one tagged "does-not-compile" a script that the player must refuse; "cmml" and
// "pelkaprj" blocks, optionally followed by a file name ("```cmml title.cmml"), are a page and a
// project file. An "output" block may also follow a project file, or a shell block ("sh"): then
// it is what the game of the page's project file default.pelkaprj prints. An output block follows
// the block before it directly, with no text between them. Every other block (shell lines, plain
// text) is no example.
//
// The games made of them: every example of a page becomes a class of one page of one game, so
// that one run of the player compiles them all; the examples with an output are run one after
// another by a driver object, which prints a marker line before each, so that each example's
// lines can be told apart.
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "resource/project_manager.h"
#include "resource/text_util.h"

namespace pelka::app::testing {

// One fenced or indented block of a markdown page.
struct DocBlock {
  int line = 0;          // the line of the block's first line of text, from 1
  bool fenced = false;   // fenced, else indented by four spaces
  std::string info;      // a fenced block's tag: the first word after the fence
  std::string argument;  // the rest of the fence line: a file name for pages and projects
  std::vector<std::string> lines;
  bool after_text = false;  // text stands between the block before it and this one
};

inline std::string JoinDocLines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines)
    text += line + "\n";
  return text;
}

// The blocks of a markdown text, in order. An indented block starts at a line indented by four
// spaces after a blank line (or at the top), and runs over indented and blank lines; its trailing
// blank lines are dropped. `unclosed` is set to the line of a fence that is never closed.
inline std::vector<DocBlock> ReadDocBlocks(const std::string& markdown, int* unclosed = nullptr) {
  std::vector<DocBlock> blocks;
  std::istringstream in(markdown);
  std::string line;
  int number = 0;
  bool in_fence = false;
  bool in_indented = false;
  bool after_blank = true;
  bool text_since_block = false;
  while (std::getline(in, line)) {
    ++number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (in_fence) {
      if (line.starts_with("```")) {
        in_fence = false;
        after_blank = false;
      } else {
        blocks.back().lines.push_back(line);
      }
      continue;
    }
    if (line.starts_with("```")) {
      in_indented = false;
      in_fence = true;
      DocBlock block;
      block.line = number + 1;
      block.fenced = true;
      block.after_text = text_since_block;
      text_since_block = false;
      std::istringstream words(line.substr(3));
      words >> block.info;
      std::getline(words >> std::ws, block.argument);
      blocks.push_back(block);
      if (unclosed) *unclosed = number;
      continue;
    }
    const bool blank = line.find_first_not_of(" \t") == std::string::npos;
    const bool indented = line.starts_with("    ");
    if (in_indented && (blank || indented)) {
      blocks.back().lines.push_back(blank ? std::string() : line.substr(4));
      continue;
    }
    in_indented = false;
    if (indented && !blank && after_blank) {
      DocBlock block;
      block.line = number;
      block.after_text = text_since_block;
      text_since_block = false;
      block.lines.push_back(line.substr(4));
      blocks.push_back(block);
      in_indented = true;
      continue;
    }
    after_blank = blank;
    if (!blank) text_since_block = true;
  }
  for (DocBlock& block : blocks) {
    while (!block.fenced && !block.lines.empty() && block.lines.back().empty())
      block.lines.pop_back();
  }
  if (unclosed && !in_fence) *unclosed = 0;
  return blocks;
}

// One script example of a page.
struct DocExample {
  int line = 0;            // where it starts in the page
  std::string class_name;  // its class: the named file's, else the page's prefix and the line
  std::string source;      // the whole class source
  bool named = false;      // a whole class source that named its file
  bool must_fail = false;  // a "does-not-compile" block
  std::optional<std::vector<std::string>> output;  // the lines it prints, when the page says
  int output_line = 0;
};

// A page or project file given whole in a page.
struct DocFile {
  int line = 0;
  std::string kind;  // "cmml" or "pelkaprj"
  std::string name;  // the file name after the tag, or empty
  std::string text;
  std::optional<std::vector<std::string>> output;  // what the game prints, for a project
  int output_line = 0;
};

struct DocExamples {
  std::vector<DocExample> examples;
  std::vector<DocFile> files;
  std::vector<std::string> problems;  // blocks that break the convention, with their lines
};

// The class a whole source names by its first line ("// Dog.pelka" names Dog), or empty.
inline std::string NamedClass(const std::vector<std::string>& lines) {
  if (lines.empty() || !lines[0].starts_with("// ")) return {};
  std::string name;
  size_t i = 3;
  while (i < lines[0].size() &&
         (std::isalnum(static_cast<unsigned char>(lines[0][i])) || lines[0][i] == '_')) {
    name += lines[0][i++];
  }
  if (name.empty() || lines[0].compare(i, 6, ".pelka") != 0) return {};
  return name;
}

// The examples of a page whose fragments are named `prefix` and their line ("K0123").
inline DocExamples ReadDocExamples(const std::string& markdown, const std::string& prefix) {
  DocExamples result;
  int unclosed = 0;
  const std::vector<DocBlock> blocks = ReadDocBlocks(markdown, &unclosed);
  if (unclosed)
    result.problems.push_back("line " + std::to_string(unclosed) + ": a fence is not closed");
  // What an output block may follow: the block before it, when it is an example or a project.
  enum class Last { kNone, kExample, kProject, kShell } last = Last::kNone;
  // The output after a shell line is what the page's game prints: the game of its project file
  // default.pelkaprj.
  std::optional<std::vector<std::string>> game_output;
  int game_output_line = 0;
  for (const DocBlock& block : blocks) {
    const std::string text = JoinDocLines(block.lines);
    if (!block.fenced || block.info == "does-not-compile") {
      DocExample example;
      example.line = block.line;
      example.must_fail = block.fenced;
      example.class_name = NamedClass(block.lines);
      example.named = !example.class_name.empty();
      if (example.named) {
        example.source = text;
      } else {
        char number[16];
        std::snprintf(number, sizeof number, "%04d", block.line);
        example.class_name = prefix + number;
        example.source = "extends classes.game.Char;\n" + text;
      }
      result.examples.push_back(example);
      last = example.must_fail ? Last::kNone : Last::kExample;
      continue;
    }
    if (block.after_text) last = Last::kNone;
    if (block.info == "output") {
      std::optional<std::vector<std::string>>* output = nullptr;
      int* output_line = nullptr;
      if (last == Last::kExample) {
        output = &result.examples.back().output;
        output_line = &result.examples.back().output_line;
      } else if (last == Last::kShell) {
        output = &game_output;
        output_line = &game_output_line;
      } else if (last == Last::kProject) {
        output = &result.files.back().output;
        output_line = &result.files.back().output_line;
      }
      if (output == nullptr || output->has_value()) {
        result.problems.push_back("line " + std::to_string(block.line) +
                                  ": an output block follows no example");
      } else {
        *output = block.lines;
        *output_line = block.line;
      }
      last = Last::kNone;
      continue;
    }
    last = block.info == "sh" ? Last::kShell : Last::kNone;
    if (block.info == "cmml" || block.info == "pelkaprj") {
      result.files.push_back({block.line, block.info, block.argument, text, std::nullopt, 0});
      if (block.info == "pelkaprj") last = Last::kProject;
    }
  }
  if (game_output) {
    DocFile* project = nullptr;
    for (DocFile& file : result.files) {
      if (file.kind == "pelkaprj" && file.name == "default.pelkaprj") project = &file;
    }
    if (project == nullptr || project->output) {
      result.problems.push_back("line " + std::to_string(game_output_line) +
                                ": the output of a shell line, but no one project file "
                                "default.pelkaprj to run");
    } else {
      project->output = game_output;
      project->output_line = game_output_line;
    }
  }
  return result;
}

// The text of the lines: each with its CR LF line end, as the player writes its files.
// A project file listing no pages, as the player makes one.
inline std::string EmptyProjectText() {
  return resource::JoinLines(resource::TPrjManager::NewProjectLines());
}

// The marker line the driver prints before running the example of class `name`.
inline std::string DriverMarker(const std::string& name) {
  return "@@doc-example " + name;
}
inline const char* DriverEnd() {
  return "@@doc-examples-done";
}

// The driver's class: it makes each example with an output in turn, lets it run until it leaves
// the game (at most `frame_limit` frames), printing a marker line before each, and then ends the
// game.
inline std::string DriverSource(const std::vector<const DocExample*>& runs, int frame_limit) {
  std::string source =
      "extends classes.game.Char;\n"
      "function runExample(o, name) {\n"
      "  var n;\n"
      "  print(\"" +
      DriverMarker("\" + name + \"") +
      "\");\n"
      "  appear(o);\n"
      "  n = 0;\n"
      "  while (alive(o) && n < " +
      std::to_string(frame_limit) +
      ") {\n"
      "    update();\n"
      "    n = n + 1;\n"
      "  }\n"
      "  if (alive(o)) erase(o);\n"
      "  update();\n"
      "}\n";
  for (const DocExample* example : runs) {
    source += "runExample(new " + example->class_name + "(), \"" + example->class_name + "\");\n";
  }
  source += "print(\"" + std::string(DriverEnd()) + "\");\nexitGame();\n";
  return source;
}

// The page that lists `classes` (in order, each from the file of its name) and, when `driver` is
// not empty, makes one object of that class.
inline std::string PageText(const std::vector<std::string>& classes, const std::string& driver) {
  std::vector<std::string> lines = {"<resourcelist name=\"usr\">",
                                    " <resourcelist name=\"patterns\">", " </resourcelist>",
                                    " <resourcelist name=\"classes\">"};
  for (const std::string& name : classes)
    lines.push_back("  <class name=\"" + name + "\" src=\"" + name + ".pelka\"/>");
  lines.push_back(" </resourcelist>");
  lines.push_back(" <resourcelist name=\"gen\">");
  if (!driver.empty())
    lines.push_back("  <generator className=\"" + driver + "\" name=\"$docDriver\"/>");
  lines.push_back(" </resourcelist>");
  lines.push_back("</resourcelist>");
  return resource::JoinLines(lines);
}

// A 24-bit bitmap of 76 by 24 pixels on a black background with four magenta frames, each around
// a 14 by 14 pattern: a file that every page of the examples may cut patterns from.
inline std::string SpriteSheetBmp() {
  constexpr int kWidth = 76;
  constexpr int kHeight = 24;
  constexpr int kRow = kWidth * 3;  // a multiple of 4
  std::vector<unsigned char> pixels(kRow * kHeight, 0);
  auto set = [&](int x, int y, unsigned char r, unsigned char g, unsigned char b) {
    unsigned char* p = &pixels[(kHeight - 1 - y) * kRow + x * 3];
    p[0] = b;
    p[1] = g;
    p[2] = r;
  };
  for (int k = 0; k < 4; ++k) {
    const int left = 2 + k * 18;
    for (int y = 2; y < 18; ++y) {
      for (int x = left; x < left + 16; ++x) {
        const bool edge = y == 2 || y == 17 || x == left || x == left + 15;
        if (edge) {
          set(x, y, 255, 0, 255);
        } else {
          set(x, y, static_cast<unsigned char>(64 * k), 200, 255);
        }
      }
    }
  }
  std::string file = "BM";
  auto u32 = [&](uint32_t v) {
    for (int i = 0; i < 4; ++i)
      file += static_cast<char>((v >> (8 * i)) & 0xFF);
  };
  auto u16 = [&](uint16_t v) {
    file += static_cast<char>(v & 0xFF);
    file += static_cast<char>(v >> 8);
  };
  u32(54 + pixels.size());
  u32(0);
  u32(54);
  u32(40);
  u32(kWidth);
  u32(kHeight);
  u16(1);
  u16(24);
  u32(0);
  u32(pixels.size());
  u32(2835);
  u32(2835);
  u32(0);
  u32(0);
  file.append(pixels.begin(), pixels.end());
  return file;
}

// The `src` values of the tags named `tag` in a markup text (`<class name="A" src="A.pelka"/>`).
inline std::vector<std::string> TagSources(const std::string& markup, const std::string& tag) {
  std::vector<std::string> sources;
  const std::string open = "<" + tag;
  for (size_t at = markup.find(open); at != std::string::npos; at = markup.find(open, at + 1)) {
    const size_t end = markup.find('>', at);
    const std::string element = markup.substr(at, end == std::string::npos ? end : end - at);
    const size_t src = element.find(" src=\"");
    if (src == std::string::npos) continue;
    const size_t value = src + 6;
    sources.push_back(element.substr(value, element.find('"', value) - value));
  }
  return sources;
}

}  // namespace pelka::app::testing
