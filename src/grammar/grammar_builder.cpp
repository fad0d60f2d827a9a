/*
 * Turns a grammar written as indented lines, one item per line with its children one space deeper,
 * into a tree of rule nodes, then resolves references and, for a lexical grammar, the bytes each
 * rule can begin with. TreeBuilder::Build comes first; LinkTree points each reference at the
 * top-level rule of its name, and ComputeFirstSets follows Link and reads First sets, which only a
 * lexical build creates. In a syntax grammar each node also gets a prototype from the OnCreateList
 * handler, and literals link into the lexical tree.
 */
#include "grammar/grammar_builder.h"

#include <stdexcept>

#include "grammar/messages.h"
#include "grammar/result_list.h"
#include "grammar/yup.h"

namespace pelka::grammar {
namespace {

size_t DepthOf(const std::string& line) {
  size_t depth = 0;
  while (depth < line.size() && line[depth] == ' ')
    ++depth;
  return depth;
}

// Reads "$hh" style digits; false when they are missing, not hexadecimal or beyond a byte.
bool ParseHexByte(const std::string& digits, uint8_t& value) {
  // At most eight digits keep the running total within 32 bits before the byte check; leading
  // zeros pass, so "$00ff" reads as 255.
  if (digits.empty() || digits.size() > 8) return false;
  unsigned result = 0;
  for (char c : digits) {
    unsigned digit;
    if (c >= '0' && c <= '9') {
      digit = c - '0';
    } else if (c >= 'a' && c <= 'f') {
      digit = c - 'a' + 10;
    } else if (c >= 'A' && c <= 'F') {
      digit = c - 'A' + 10;
    } else {
      return false;
    }
    result = result * 16 + digit;
  }
  if (result > 0xff) return false;
  value = static_cast<uint8_t>(result);
  return true;
}

// A range bound: a quote and a character, or "$" and hexadecimal digits; 0 when missing.
uint8_t ReadBound(const std::string& text) {
  // A quote takes the next byte as it is, so "'a" gives the byte of 'a'; since 0 also means
  // missing, a bound of byte 0 reads as missing.
  if (text.size() >= 2 && text[0] == '\'') return static_cast<uint8_t>(text[1]);
  uint8_t value = 0;
  if (!text.empty() && text[0] == '$' && ParseHexByte(text.substr(1), value)) return value;
  return 0;
}

}  // namespace

// Only the first line and the lines nested under it are read; RuleIndex numbers the top-level
// rules by position from 0.
std::unique_ptr<TRuleNode> TreeBuilder::Build() {
  size_t index = 0;
  // An empty grammar still yields a root linked to itself and, when lexical, an empty First set,
  // so later passes find the fields they read.
  if (lines.empty()) {
    auto root = std::make_unique<TRuleNode>();
    root->Link = root.get();
    if (lexical()) root->First = std::make_unique<TFirst>();
    return root;
  }
  std::unique_ptr<TRuleNode> root = BuildNode(index);
  for (size_t i = 0; i < root->Children.size(); ++i)
    root->Children[i]->RuleIndex = int32_t(i);
  return root;
}

// The two lines after a range line, one level deeper, hold its low and high bounds; BuildNode
// still builds them as ordinary children.
void TreeBuilder::ReadRange(TRuleNode& node, size_t index, size_t depth) {
  uint8_t bounds[2] = {0, 0};
  for (size_t k = 0; k < 2; ++k) {
    size_t at = index + 1 + k;
    if (at >= lines.size()) continue;
    const std::string& line = lines[at];
    bounds[k] = ReadBound(line.size() > depth + 1 ? line.substr(depth + 1) : std::string());
  }
  if (bounds[0] == 0 || bounds[1] == 0) report(kBadRangeBound);
  node.Low = bounds[0];
  node.High = bounds[1];
  // b is unsigned, so a High of 255 ends the loop at 256 instead of wrapping; Low above High adds
  // nothing, and bounds 'a and 'z add 26 bytes.
  for (unsigned b = node.Low; b <= node.High && node.Low <= node.High; ++b) {
    node.First->Add(static_cast<uint8_t>(b));
  }
}

std::unique_ptr<TRuleNode> TreeBuilder::BuildNode(size_t& index) {
  const std::string& line = lines[index];
  const size_t depth = DepthOf(line);
  const std::string item = line.substr(depth);

  auto node = std::make_unique<TRuleNode>();
  node->Link = node.get();
  node->Id = next_id_++;
  if (lexical()) node->First = std::make_unique<TFirst>();

  const char mark = item.empty() ? '\0' : item[0];
  if (mark == '\'') {
    node->Kind = TRuleKind::Literal;
    node->Name = item.substr(1);
    if (lexical()) {
      if (!node->Name.empty()) node->First->Add(static_cast<uint8_t>(node->Name[0]));
    } else {
      // A syntax literal names a token kind: it links to the lexical rule of that name, or stays
      // linked to itself with a report when none exists.
      TRuleNode* target = nullptr;
      for (const auto& rule : lex_tree->Children) {
        if (rule->Name == node->Name) {
          target = rule.get();
          break;
        }
      }
      if (target) {
        node->Link = target;
      } else {
        report(node->Name + kNotLinked);
      }
    }
  } else if (mark == '$' && lexical()) {
    node->Kind = TRuleKind::Literal;
    uint8_t value = 0;
    if (!ParseHexByte(item.substr(1), value)) {
      report("'" + item + "' is not a hexadecimal byte");
    }
    // After a bad digit string the byte is 0 and the build goes on.
    node->Name = std::string(1, static_cast<char>(value));
    node->First->Add(value);
  } else if (mark == '-' && lexical()) {
    node->Kind = TRuleKind::Range;
    node->Name = item.substr(1);
    ReadRange(*node, index, depth);
  } else if (mark == '|') {
    node->Kind = TRuleKind::Alternation;
    node->Name = item.substr(1);
  } else if (mark == '[' || mark == '{') {
    node->Kind = TRuleKind::Sequence;
    // "[]" marks an optional item (0 or 1), "{" a repeat (0 or more), and "[" followed by anything
    // else repeats 1 or more times; the first two characters are the marker, the rest the name.
    const bool optional = mark == '[' && item.size() >= 2 && item[1] == ']';
    node->MinCount = (optional || mark == '{') ? 0 : 1;
    node->MaxCount = optional ? 1 : kUnbounded;
    node->Name = item.size() > 2 ? item.substr(2) : std::string();
    // These can match nothing, so a match of anything that starts with them can begin anywhere.
    if (lexical() && node->MinCount == 0) node->First->AddAll();
  } else {
    node->Kind = TRuleKind::Reference;
    node->Name = item;
  }

  if (!lexical()) {
    // A syntax node cannot go without a prototype, so a missing handler or empty instance stops
    // the build with an error instead of a report.
    if (!on_create_list || !*on_create_list) throw GrammarError(kNoOnCreateList);
    TResListGetter getter;
    getter.Name = node->Name;
    (*on_create_list)(getter);
    if (!getter.Instance) {
      throw GrammarError("OnCreateList gave no instance for '" + node->Name + "'");
    }
    node->Prototype = std::move(getter.Instance);
  }

  ++index;
  // Children are the lines exactly one level deeper before the next line at this depth or
  // shallower; each recursive call consumes its child's whole subtree, leaving index on the next
  // sibling.
  size_t count = 0;
  for (size_t i = index; i < lines.size(); ++i) {
    const size_t d = DepthOf(lines[i]);
    if (d <= depth) break;
    if (d == depth + 1) ++count;
  }
  for (size_t k = 0; k < count && index < lines.size(); ++k) {
    node->Children.push_back(BuildNode(index));
  }
  return node;
}

void LinkTree(TRuleNode& root) {
  std::vector<TRuleNode*> pending{&root};
  while (!pending.empty()) {
    TRuleNode* node = pending.back();
    pending.pop_back();
    if (node->Kind == TRuleKind::Reference) {
      TRuleNode* found = nullptr;
      for (const auto& rule : root.Children) {
        if (rule->Name == node->Name) {
          found = rule.get();
          break;
        }
      }
      // An unknown name, or a top-level reference naming itself, becomes a sequence matched
      // exactly once over its own children, linked to itself.
      if (found == nullptr || found == node) {
        node->Kind = TRuleKind::Sequence;
        node->MinCount = node->MaxCount = 1;
        node->Link = node;
      } else {
        node->Link = found;
      }
    }
    for (const auto& child : node->Children)
      pending.push_back(child.get());
  }
}

namespace {

bool VisitFirst(TRuleNode& node) {
  bool changed = false;
  // After the first child whose set grew, the rest wait for the next pass, which ComputeFirstSets
  // repeats until nothing changes.
  for (const auto& child : node.Children) {
    if (VisitFirst(*child)) {
      changed = true;
      break;
    }
  }
  switch (node.Kind) {
    case TRuleKind::Alternation:
      for (const auto& child : node.Children)
        changed |= node.First->Union(*child->First);
      break;
    case TRuleKind::Reference:
      changed |= node.First->Union(*node.Link->First);
      break;
    case TRuleKind::Sequence:
      // A sequence begins where its first child begins; sequences with a zero minimum already hold
      // every byte from the build.
      if (!node.Children.empty()) changed |= node.First->Union(*node.Children[0]->First);
      break;
    case TRuleKind::Literal:
    case TRuleKind::Range:
      break;
  }
  return changed;
}

}  // namespace

void ComputeFirstSets(TRuleNode& root) {
  bool changed = true;
  // Sets only grow and hold at most 256 bytes, so the passes end.
  while (changed) {
    changed = false;
    for (const auto& rule : root.Children)
      changed |= VisitFirst(*rule);
  }
}

}  // namespace pelka::grammar
