// Lexing and parsing speed of the script language's front end.
//
//   bench_grammar [repetitions]
//
// Prints tokens per second for a realistic class of about 500 lines, and the parse time of a
// statement whose calls nest 1 to 12 deep, for the engine's parser and for a plain backtracking
// parser that matches a failed alternative's sub-results again (the peer in the same run); then
// the lex time of texts full of unclosed comments and strings, and the time for deep nesting.

#include <cstdio>
#include <cstdlib>
#include <string>

#include "compiler/front_end.h"
#include "grammar/reference_parser.h"
#include "timing.h"

namespace {

using pelka::bench::Clock;
using pelka::bench::Seconds;
using pelka::compiler::MakeLanguageGrammar;
using pelka::grammar::TYup;

// One method of a game object; n makes names and constants differ from method to method.
std::string Method(int n) {
  const std::string id = std::to_string(n);
  return "// Moves the object and reacts to what it touches (" + id +
         ").\n"
         "function step" +
         id +
         "(dx, dy, other) {\n"
         "  var nx, ny, hit, i;\n"
         "  nx = x + dx * speed" +
         id + "; ny = y + dy * speed" + id +
         ";\n"
         "  if (nx < 0 || nx >= 560 - width) { dx = -dx; nx = x; } else x = nx;\n"
         "  if (!(ny < 0) && ny < 384 - height) y = ny;\n"
         "  hit = other.collide(x, y, width, height, classes.scr.Sprite);\n"
         "  for (i in items) {\n"
         "    if (i is classes.game.Item && i.owner == this) i.follow(x + 4, y - 8);\n"
         "  }\n"
         "  while (count > 0 && hit != null) {\n"
         "    count -= 1;\n"
         "    score = score + max(1, min(hit.value * 2, 100)) % 7;\n"
         "    print(\"\x83\x58\x83\x52\x83\x41: \" + score + \"\\n\");\n"
         "  }\n"
         "  /* draw after moving */\n"
         "  _n_draw(pattern + frame / 4, x, y, " +
         id +
         ".5);\n"
         "  return hit;\n"
         "}\n";
}

std::string RealisticClass() {
  std::string source =
      "extends classes.game.Actor;\n"
      "native _n_draw;\n"
      "native _n_sound;\n";
  for (int n = 0; n < 26; ++n)
    source += Method(n);
  source +=
      "constructor create(px, py) {\n"
      "  x = px; y = py; items = new classes.lang.Array(); count = 3;\n"
      "}\n"
      "while (1) { step0(1, 0, player); process.wait(1); }\n";
  return source;
}

std::string NestedCalls(int depth) {
  std::string text = "x = ";
  for (int i = 0; i < depth; ++i)
    text += "f" + std::to_string(i) + "(a, ";
  text += "b";
  for (int i = 0; i < depth; ++i)
    text += ")";
  return text + ";";
}

void LexAndParse(TYup& yup, const std::string& source, int repetitions) {
  size_t lines = 0;
  for (char c : source)
    lines += c == '\n';
  size_t tokens = 0;
  Clock::time_point start = Clock::now();
  for (int i = 0; i < repetitions; ++i)
    tokens = yup.Lex(source)->Count();
  const double lex = Seconds(start);

  auto kept = yup.Lex(source);
  kept->RemoveKind("COMM");
  const size_t parsed_tokens = kept->Count();
  start = Clock::now();
  for (int i = 0; i < repetitions; ++i) {
    if (!yup.Parse(*kept)) {
      std::printf("the class does not parse\n");
      std::exit(1);
    }
  }
  const double parse = Seconds(start);
  std::printf("class of %zu lines, %zu bytes, %zu tokens (%zu without comments), %d times\n", lines,
              source.size(), tokens, parsed_tokens, repetitions);
  std::printf("  lex:   %8.3f ms per class, %6.2f M tokens/s, %6.1f MB/s\n",
              lex * 1000 / repetitions, tokens * repetitions / lex / 1e6,
              source.size() * repetitions / lex / 1e6);
  std::printf("  parse: %8.3f ms per class, %6.2f M tokens/s\n", parse * 1000 / repetitions,
              parsed_tokens * repetitions / parse / 1e6);
}

// Median-free but steady enough: the inner loop repeats until 20 ms have passed.
double TimePerParse(TYup& yup, pelka::grammar::TLexList& tokens, bool plain) {
  int runs = 0;
  const Clock::time_point start = Clock::now();
  do {
    bool ok;
    if (plain) {
      pelka::grammar::testing::ReferenceParser reference(*yup.GramTree(), tokens);
      ok = reference.Run() != nullptr;
    } else {
      ok = yup.Parse(tokens) != nullptr;
    }
    if (!ok) {
      std::printf("nested calls do not parse\n");
      std::exit(1);
    }
    ++runs;
  } while (Seconds(start) < 0.02);
  return Seconds(start) / runs;
}

void NestingLevels(TYup& yup) {
  std::printf("nested calls \"x = f0(a, f1(a, ... b));\": parse time per nesting level\n");
  std::printf("  depth  tokens   engine (us)  ratio    plain (us)  ratio\n");
  double last_engine = 0, last_plain = 0;
  for (int depth = 1; depth <= 12; ++depth) {
    auto tokens = yup.Lex(NestedCalls(depth));
    const double engine = TimePerParse(yup, *tokens, false) * 1e6;
    const double plain = TimePerParse(yup, *tokens, true) * 1e6;
    std::printf("  %5d  %6zu  %12.2f  %5.2f  %12.2f  %5.2f\n", depth, tokens->Count(), engine,
                last_engine > 0 ? engine / last_engine : 0.0, plain,
                last_plain > 0 ? plain / last_plain : 0.0);
    last_engine = engine;
    last_plain = plain;
  }
}

// Texts that make a lexer without memory of its repetitions scan to the end again and again.
void UnclosedTexts(TYup& yup) {
  std::printf("1 MB of unclosed openers: lex time\n");
  for (const char* piece : {"/* ", "\"\\", "\"a"}) {
    std::string text;
    while (text.size() < 1000000)
      text += piece;
    const Clock::time_point start = Clock::now();
    const size_t tokens = yup.Lex(text)->Count();
    std::printf("  %-6s %8.1f ms, %zu tokens\n", piece, Seconds(start) * 1000, tokens);
  }
}

void DeepNesting(TYup& yup) {
  std::printf("10,000 nested parentheses and calls: lex and parse time\n");
  for (const char* open : {"(", "f("}) {
    std::string text = "x = ";
    for (int i = 0; i < 10000; ++i)
      text += open;
    text += "1" + std::string(10000, ')') + ";";
    const Clock::time_point start = Clock::now();
    const bool parsed = pelka::compiler::ParseClassSource(yup, text).tree != nullptr;
    std::printf("  %-6s %8.1f ms%s\n", open, Seconds(start) * 1000, parsed ? "" : " (no tree)");
  }
}

}  // namespace

int main(int argc, char** argv) {
  const int repetitions = argc > 1 ? std::atoi(argv[1]) : 200;
  auto yup = MakeLanguageGrammar();
  const Clock::time_point start = Clock::now();
  yup->Lex("");
  std::printf("building the grammar trees: %.3f ms\n", Seconds(start) * 1000);
  LexAndParse(*yup, RealisticClass(), repetitions > 0 ? repetitions : 1);
  NestingLevels(*yup);
  UnclosedTexts(*yup);
  DeepNesting(*yup);
  return 0;
}
