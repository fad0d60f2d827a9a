#include "compiler/syntax_expectation.h"

#include <algorithm>
#include <iterator>
#include <string_view>
#include <vector>

#include "grammar/rule_node.h"
#include "platform/cp932.h"

namespace pelka::compiler {
namespace {

// How a token kind reads in a message: a keyword or a sign in quotes, the other kinds by what
// they are. Comments are gone before parsing, so they are never what was missing.
std::string KindName(const std::string& kind) {
  if (kind == "NUM") return "a number";
  if (kind == "STRING") return "a string";
  if (kind == "SYMBOL" || kind == "Kanji") return "a name";
  if (kind == "COMM") return {};
  return "'" + kind + "'";
}

// Kinds that one word says better, when the search tried the word's telltale kinds: every token
// that can start an expression or a statement, or follow an operand. The wider group goes first.
struct Group {
  std::string_view word;
  std::vector<std::string_view> telltales;
  std::vector<std::string_view> members;
};

const std::vector<Group>& Groups() {
  static const std::vector<Group> groups = {
      {"a statement",
       {"'while'", "'if'"},
       {"'{'", "'while'", "'if'", "'return'", "'for'", "an expression"}},
      {"an expression",
       {"a name", "a number"},
       {"a name", "a number", "a string", "'('", "'-'", "'!'", "'null'", "'new'", "'constructor'"}},
      {"an operator",
       {"'+'", "'*'"},
       {"'.'", "'('", "'*'", "'/'", "'%'", "'+'", "'-'", "'is'", "'!='", "'=='", "'>='", "'<='",
        "'>'", "'<'", "'&&'", "'||'", "'='", "'+='", "'-='"}},
  };
  return groups;
}

bool Has(const std::vector<std::string>& names, std::string_view name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

// Replaces the members of each group whose telltales are all there by the group's word, in
// place of its first member. Groups are folded from the narrowest, so a statement takes in an
// expression already folded.
void Fold(std::vector<std::string>& names) {
  const auto& groups = Groups();
  for (auto group = groups.rbegin(); group != groups.rend(); ++group) {
    if (!std::all_of(group->telltales.begin(), group->telltales.end(),
                     [&](std::string_view telltale) { return Has(names, telltale); })) {
      continue;
    }
    auto in_group = [&](const std::string& name) {
      return std::find(group->members.begin(), group->members.end(), name) != group->members.end();
    };
    auto first = std::find_if(names.begin(), names.end(), in_group);
    *first = std::string(group->word);
    names.erase(std::remove_if(std::next(first), names.end(), in_group), names.end());
  }
}

int CloserRank(const std::string& name) {
  static const std::string_view closers[] = {"';'", "')'", "'}'", "','"};
  return int(std::find(std::begin(closers), std::end(closers), name) - std::begin(closers));
}

// A token's text as quoted in a message, cut short on a character boundary.
std::string Quoted(std::string_view text) {
  constexpr size_t kShown = 24;
  if (text.size() <= kShown) return "'" + std::string(text) + "'";
  size_t end = 0;
  while (end < text.size()) {
    const size_t next = end + platform::CharLength(text, end);
    if (next > kShown) break;
    end = next;
  }
  return "'" + std::string(text.substr(0, end)) + "...'";
}

}  // namespace

std::string ExpectedText(const grammar::TLexList& tokens) {
  if (tokens.TooDeep || tokens.TooLong) return {};
  std::vector<std::string> names;
  for (const grammar::TRuleNode* kind : tokens.ExpectedKinds) {
    std::string name = KindName(kind->Name);
    if (!name.empty() && !Has(names, name)) names.push_back(std::move(name));
  }
  if (names.empty()) return {};
  Fold(names);
  // Closing signs first, in this order: a missing one is the most common slip.
  std::stable_sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
    return CloserRank(a) < CloserRank(b);
  });
  constexpr size_t kListed = 8;
  const size_t listed = std::min(names.size(), kListed);
  std::string text = "expected ";
  for (size_t i = 0; i < listed; ++i) {
    if (i > 0) text += (i + 1 == listed && names.size() <= kListed) ? " or " : ", ";
    text += names[i];
  }
  if (names.size() > kListed) {
    text += " or one of " + std::to_string(names.size() - kListed) + " more";
  }
  if (tokens.FurthestToken) {
    text += " after " + Quoted(tokens[*tokens.FurthestToken].Text());
  } else {
    text += " at the start";
  }
  return text;
}

}  // namespace pelka::compiler
