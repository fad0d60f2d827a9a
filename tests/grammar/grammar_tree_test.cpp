// Building grammar texts into rule trees: kinds, names, counts, links, first sets and faults.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "grammar/grammar_fixture.h"
#include "grammar/messages.h"
#include "grammar/yup.h"

namespace pelka::grammar {
namespace {

using testing::CreateNamed;
using testing::MakeYup;

// Looks only at the direct children of root and returns the first rule with that name, or nullptr
// when none has it; nested items are never searched.
const TRuleNode* Rule(const TRuleNode* root, const std::string& name) {
  for (const auto& rule : root->Children) {
    if (rule->Name == name) return rule.get();
  }
  return nullptr;
}

// Walks every byte value from 0 to 255 and appends each one the set contains, so the result is
// always in ascending byte order; a set holding 'c', 'a' and 'b' gives "abc".
std::string Bytes(const TFirst& first) {
  std::string out;
  for (int b = 0; b < 256; ++b) {
    if (first.Contains(uint8_t(b))) out += char(b);
  }
  return out;
}

// The default syntax text "G\n@\n" is a grammar with no rules, so tests can look at the lexical
// tree alone.
std::unique_ptr<TYup> Built(const std::string& lexical, const std::string& syntax = "G\n@\n") {
  auto yup = std::make_unique<TYup>();
  yup->SetLexNode(SplitLines(lexical));
  yup->SetGramNode(SplitLines(syntax));
  yup->SetOnCreateList(CreateNamed);
  // The trees are built on the first Lex call, not by the setters; before it LexTree() is null, as
  // the last-changes test checks, so this empty Lex is what builds them.
  yup->Lex("");
  return yup;
}

// min_count and max_count are compared only for the Sequence cases.
struct ItemCase {
  const char* item;
  TRuleKind kind;
  const char* name;
  int32_t min_count;
  int32_t max_count;
};

// As the cases show, "[]" gives 0..1, any other marker starting with '[' gives 1..kUnbounded, and
// one starting with '{' gives 0..kUnbounded; the character after the bracket always belongs to the
// marker, so "[x" has no name while "{xName" is named "Name".
TEST(GrammarTree, ItemMarkersSelectKindNameAndCounts) {
  const ItemCase cases[] = {
      {"[]Extends", TRuleKind::Sequence, "Extends", 0, 1},
      {"[}Digits", TRuleKind::Sequence, "Digits", 1, kUnbounded},
      {"[x", TRuleKind::Sequence, "", 1, kUnbounded},
      {"{}", TRuleKind::Sequence, "", 0, kUnbounded},
      {"[}", TRuleKind::Sequence, "", 1, kUnbounded},
      {"{xName", TRuleKind::Sequence, "Name", 0, kUnbounded},
      {"|Sentence", TRuleKind::Alternation, "Sentence", 1, 1},
      {"'while", TRuleKind::Literal, "while", 1, 1},
      {"Later", TRuleKind::Reference, "Later", 1, 1},
  };
  for (const ItemCase& c : cases) {
    SCOPED_TRACE(c.item);
    // The item sits inside a rule so that linking leaves references alone.
    auto yup = Built(std::string("L\n R\n  ") + c.item + "\n Later\n  'q\n@\n");
    // Children[0] of the root is rule R, and its Children[0] is the item under test.
    const TRuleNode& node = *yup->LexTree()->Children[0]->Children[0];
    EXPECT_EQ(node.Kind, c.kind);
    EXPECT_EQ(node.Name, c.name);
    if (c.kind == TRuleKind::Sequence) {
      EXPECT_EQ(node.MinCount, c.min_count);
      EXPECT_EQ(node.MaxCount, c.max_count);
    }
  }
}

// Each extra leading space makes a line a child of the line above, so A gets 'x, the alternation
// and 'w. The alternation keeps 'y and 'z, and 'w goes back to A.
TEST(GrammarTree, ChildrenFollowIndentationAndTheTerminatorEndsTheText) {
  auto yup = Built("L\n A\n  'x\n  |\n   'y\n   'z\n  'w\n B\n  'v\n@\n C\n");
  const TRuleNode* root = yup->LexTree();
  ASSERT_EQ(root->Children.size(), 2u);
  const TRuleNode* a = root->Children[0].get();
  ASSERT_EQ(a->Children.size(), 3u);
  EXPECT_EQ(a->Children[1]->Kind, TRuleKind::Alternation);
  EXPECT_EQ(a->Children[1]->Children.size(), 2u);
  EXPECT_EQ(a->Children[2]->Name, "w");
  EXPECT_EQ(root->Children[1]->Name, "B");
  // Everything after "@", here rule C, is never read.
  EXPECT_EQ(Rule(root, "C"), nullptr);
}

TEST(GrammarTree, TextWithoutTerminatorStillBuilds) {
  // The text stops after the range's first bound; building still ends with both rules, and the
  // missing second bound is the only fault.
  auto yup = Built("L\n A\n  'x\n B\n  -\n   'a");
  const TRuleNode* root = yup->LexTree();
  ASSERT_EQ(root->Children.size(), 2u);
  // The range's second bound line does not exist.
  ASSERT_EQ(yup->Faults().size(), 1u);
  EXPECT_EQ(yup->Faults()[0], std::string(kBugFound) + kBadRangeBound);
}

// "$20" stands for the single byte 0x20, a space. A range's first set runs from its low bound to
// its high bound inclusive.
TEST(GrammarTree, DollarItemIsOneByteAndRangesCoverTheirBounds) {
  auto yup = Built(
      "L\n"
      " S\n  $20\n"
      " Lower\n  -\n   'a\n   'z\n"
      " Lead\n  -\n   $80\n   $9f\n"
      " Back\n  -\n   'z\n   'a\n"
      "@\n");
  const TRuleNode* root = yup->LexTree();
  EXPECT_EQ(Rule(root, "S")->Children[0]->Name, " ");
  EXPECT_EQ(Bytes(*Rule(root, "S")->First), " ");
  const TRuleNode& lower = *Rule(root, "Lower")->Children[0];
  EXPECT_EQ(lower.Kind, TRuleKind::Range);
  EXPECT_EQ(lower.Low, 'a');
  EXPECT_EQ(lower.High, 'z');
  EXPECT_EQ(Bytes(*lower.First), "abcdefghijklmnopqrstuvwxyz");
  EXPECT_EQ(lower.Children.size(), 2u);  // the bound lines are still children
  // From 0x80 to 0x9f inclusive: 0x9f - 0x80 + 1 = 32 bytes.
  EXPECT_EQ(Rule(root, "Lead")->First->Count(), 32u);
  EXPECT_TRUE(Rule(root, "Lead")->First->Contains(0x80));
  EXPECT_TRUE(Rule(root, "Lead")->First->Contains(0x9f));
  // Bounds in falling order give an empty first set and no fault.
  EXPECT_EQ(Rule(root, "Back")->First->Count(), 0u);
  EXPECT_TRUE(yup->Faults().empty());
}

// The bounds are, in turn, a bare name with no quote, "$" with one hex digit, "$" with no hex
// digits, and an empty line. Each must be reported exactly once, and the rule After must still be
// built.
TEST(GrammarTree, BadRangeBoundsAreReportedAndBuildingGoesOn) {
  const char* bounds[][2] = {{"a", "'z"}, {"'a", "$0"}, {"$zz", "'z"}, {"'a", ""}};
  for (const auto& pair : bounds) {
    SCOPED_TRACE(std::string(pair[0]) + " " + pair[1]);
    std::vector<std::string> shown;
    TYup yup;
    yup.SetLexNode({"L", " R", "  -", std::string("   ") + pair[0], std::string("   ") + pair[1],
                    " After", "  'q", "@"});
    yup.SetGramNode({"G", "@"});
    yup.SetOnCreateList(CreateNamed);
    yup.SetOnFault([&](const std::string& text) { shown.push_back(text); });
    yup.Lex("");
    // The fault handler gets the message behind a fixed byte prefix, unlike the text read back
    // from Faults().
    const std::string expected = std::string("\x83\x6f\x83\x4f\x94\xad\x90\xb6:") + kBadRangeBound;
    EXPECT_EQ(std::count(shown.begin(), shown.end(), expected), 1);
    EXPECT_NE(Rule(yup.LexTree(), "After"), nullptr);
  }
}

// The checks below show how linking treats each kind of item. Rule NUM has no marker, so it links
// to itself. Inside it, Digit links to the top-level rule of that name. The name com1 matches no
// rule, so it becomes a self-linked sequence. Nothing matches no rule and has no children, so it
// becomes an empty sequence.
TEST(GrammarTree, ReferencesLinkToRulesOrBecomeGroups) {
  auto yup = Built(
      "L\n"
      " NUM\n  [}\n   Digit\n"
      " COMM\n  |\n   com1\n    '//\n   com2\n    '/*\n  Nothing\n"
      " *Stop\n"
      " -Digit\n  '0\n  '9\n"
      "@\n");
  const TRuleNode* root = yup->LexTree();
  const TRuleNode* num = Rule(root, "NUM");
  // A depth-1 rule without marker links to itself and becomes a sequence matched once.
  EXPECT_EQ(num->Kind, TRuleKind::Sequence);
  EXPECT_EQ(num->Link, num);
  EXPECT_EQ(num->MinCount, 1);
  EXPECT_EQ(num->MaxCount, 1);
  const TRuleNode& digit_ref = *num->Children[0]->Children[0];
  EXPECT_EQ(digit_ref.Kind, TRuleKind::Reference);
  EXPECT_EQ(digit_ref.Link, Rule(root, "Digit"));
  const TRuleNode& com1 = *Rule(root, "COMM")->Children[0]->Children[0];
  EXPECT_EQ(com1.Kind, TRuleKind::Sequence);
  EXPECT_EQ(com1.Link, &com1);
  const TRuleNode& nothing = *Rule(root, "COMM")->Children[1];
  EXPECT_EQ(nothing.Kind, TRuleKind::Sequence);
  EXPECT_TRUE(nothing.Children.empty());
}

// The expected first sets come from the grammar. NUM takes its set through its first child's link
// to Digit. WORD unites its three alternatives. SEQ uses only its first child, 'p. EMPTY has no
// children and gets an empty set.
TEST(GrammarTree, FirstSetsFollowFirstChildrenAlternativesAndLinks) {
  auto yup = Built(
      "L\n"
      " NUM\n  [}\n   Digit\n"
      " WORD\n  |\n   '_\n   Digit\n   -\n    'a\n    'c\n"
      " OPT\n  []\n   'x\n  'y\n"
      " MANY\n  {}\n   'x\n"
      " SEQ\n  'p\n  'q\n"
      " EMPTY\n"
      " *Stop\n"
      " -Digit\n  '0\n  '9\n"
      "@\n");
  const TRuleNode* root = yup->LexTree();
  EXPECT_EQ(Bytes(*Rule(root, "NUM")->First), "0123456789");
  EXPECT_EQ(Bytes(*Rule(root, "WORD")->First), "0123456789_abc");
  // The optional first child may match nothing, so the set holds all 256 bytes rather than 'x plus
  // 'y.
  EXPECT_EQ(Rule(root, "OPT")->First->Count(), 256u);
  EXPECT_EQ(Rule(root, "MANY")->First->Count(), 256u);
  EXPECT_EQ(Bytes(*Rule(root, "SEQ")->First), "p");
  EXPECT_EQ(Rule(root, "EMPTY")->First->Count(), 0u);
}

// A quoted syntax item links to the lexical rule with that name. "let" resolves to the literal
// rule at the top of the tiny lexical grammar. "missing" finds no rule, links to itself and is
// reported once. "$20" makes no fault, so one message in all.
TEST(GrammarTree, SyntaxLiteralsLinkToLexicalRulesByName) {
  std::vector<std::string> shown;
  TYup yup;
  yup.SetLexNode(SplitLines(testing::kTinyLexical));
  yup.SetGramNode({"G", " S", "  'NUM", "  'let", "  'missing", "  $20", "@"});
  yup.SetOnCreateList(CreateNamed);
  yup.SetOnFault([&](const std::string& text) { shown.push_back(text); });
  yup.Lex("");
  const TRuleNode& s = *yup.GramTree()->Children[0];
  EXPECT_EQ(s.Children[0]->Link, Rule(yup.LexTree(), "NUM"));
  EXPECT_EQ(s.Children[1]->Link, Rule(yup.LexTree(), "let"));
  EXPECT_EQ(s.Children[2]->Link, s.Children[2].get());
  // "$" means nothing in the syntax grammar: a reference to no rule.
  EXPECT_EQ(s.Children[3]->Kind, TRuleKind::Sequence);
  EXPECT_EQ(s.Children[3]->Name, "$20");
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0], std::string(kBugFound) + "missing is not linked.");
}

// The handler runs once for every syntax node, root first and then each node before its children.
// This happens during the first Lex only, so the second Lex adds no names. The unnamed "{}" passes
// an empty name, which CreateNamed turns into "_".
TEST(GrammarTree, EverySyntaxNodeGetsAPrototypeOnce) {
  std::vector<std::string> names;
  TYup yup;
  yup.SetLexNode(SplitLines(testing::kTinyLexical));
  yup.SetGramNode({"G", " []Opt", "  'ID", "  {}", "   '+", " |Alt", "  Opt", "@"});
  yup.SetOnCreateList([&](TResListGetter& p) {
    names.push_back(p.Name);
    CreateNamed(p);
  });
  yup.Lex("a");
  yup.Lex("b");
  const std::vector<std::string> expected = {"G", "Opt", "ID", "", "+", "Alt", "Opt"};
  EXPECT_EQ(names, expected);
  EXPECT_STREQ(yup.GramTree()->Children[0]->Prototype->ClassName(), "Opt");
}

// Building a syntax grammar with no OnCreateList handler throws GrammarError carrying
// kNoOnCreateList. The same object builds and lexes normally once a handler is set.
TEST(GrammarTree, SyntaxGrammarWithoutHandlerCannotBeBuilt) {
  TYup yup;
  yup.SetLexNode(SplitLines(testing::kTinyLexical));
  yup.SetGramNode(SplitLines(testing::kTinySyntax));
  try {
    yup.Lex("a");
    FAIL() << "no exception";
  } catch (const GrammarError& e) {
    EXPECT_STREQ(e.what(), kNoOnCreateList);
  }
  yup.SetOnCreateList(CreateNamed);
  EXPECT_EQ(yup.Lex("a")->Count(), 1u);
}

// After the trees are built, SetLexNode no longer changes anything. The tree pointer stays the
// same, and "a b" still yields two ID tokens from the tiny grammar, not the new 'zzz rule.
TEST(GrammarTree, LaterChangesToTheTextsHaveNoEffect) {
  auto yup = MakeYup(testing::kTinyLexical, testing::kTinySyntax);
  const TRuleNode* first = yup->LexTree();
  yup->Lex("a");
  const TRuleNode* built = yup->LexTree();
  EXPECT_EQ(first, nullptr);
  yup->SetLexNode({"L", " 'zzz", "@"});
  auto tokens = yup->Lex("a b");
  EXPECT_EQ(yup->LexTree(), built);
  EXPECT_EQ(tokens->Count(), 2u);
}

// "\r\n", "\n" and "\r" each end a line. An empty line in the middle is kept, but a final break
// adds no empty last line, and empty text gives no lines at all.
TEST(GrammarTree, SplitLinesAcceptsEveryLineBreak) {
  EXPECT_EQ(SplitLines("a\r\nb\nc\rd"), (std::vector<std::string>{"a", "b", "c", "d"}));
  EXPECT_EQ(SplitLines("a\n\nb\n"), (std::vector<std::string>{"a", "", "b"}));
  EXPECT_TRUE(SplitLines("").empty());
}

}  // namespace
}  // namespace pelka::grammar
