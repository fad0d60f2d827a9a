#pragma once
// The command strings of the regular-expression service, taken apart: "/expr/flags" and
// "m/expr/flags" for matching and splitting, "s/expr/replacement/flags" for substitution. With a
// leading m or s, one of ! # , : ; | ~ may stand in for the slash.
#include <string>
#include <vector>

namespace pelka::platform {

// One piece of a replacement: literal bytes, or text taken from the match.
struct ReplacementPiece {
  enum class Kind { kLiteral, kGroup, kPrematch, kPostmatch };
  Kind kind = Kind::kLiteral;
  std::string text;  // kLiteral
  int group = 0;     // kGroup; 0 is the whole match
};

struct RegExpCommand {
  bool substitution = false;
  // The expression between the delimiters, and as rewritten for the engine.
  std::string source;
  std::string expression;
  std::vector<ReplacementPiece> replacement;
  bool global = false;
  bool caseless = false;
  bool multiline = false;
  bool dot_all = false;
  bool extended = false;
};

// Throws EBRegExpError when the command is malformed.
RegExpCommand ParseRegExpCommand(const std::string& command);

}  // namespace pelka::platform
