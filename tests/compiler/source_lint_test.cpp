// The lint of class sources: which constructs it warns about, where, and which legitimate uses
// of names it leaves alone.
#include "compiler/source_lint.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "compiler_fixture.h"
#include "platform/source_text.h"

namespace pelka::compiler {
namespace {

// What lies beyond the source: a kernel-like class Sprite with the methods update and draw, a
// parent that assigns fromParent, an object field hp set somewhere, the global $known, and the
// missing file gone.wav for playSound and new SoundEffect, and the song text song.mml for
// playMusic.
class FakeWorld : public LintWorld {
 public:
  // The lint asks about names in lowercase, so every check compares against lowercase spellings
  // while the sources write fromParent, Sprite or playSound.
  bool IsClassName(const std::string& name) override { return name == "sprite"; }
  bool MemberAssignedElsewhere(const std::string& name) override { return name == "fromparent"; }
  bool MemberAssignedAnywhere(const std::string& name) override { return name == "hp"; }
  bool GlobalAssigned(const std::string& name) override { return name == "$known"; }
  bool MethodDefined(const std::string& name) override {
    // print and playsound count as defined, so calls to them in the cases give no method finding;
    // update and draw let o.update() and o.DRAW() pass.
    return name == "update" || name == "draw" || name == "print" || name == "playsound";
  }
  // Only a file-taking callee with gone.wav is missing, so here.wav passes and print("gone.wav")
  // is never asked about.
  bool NamesMissingFile(const std::string& callee, const std::string& file) override {
    return (callee == "playsound" || callee == "soundeffect") && file == "gone.wav";
  }
  bool NamesSongText(const std::string& callee, const std::string& file) override {
    return callee == "playmusic" && file == "song.mml";
  }
};

// Maps each kind to the short word used in the expected strings; "?" is reached only for a value
// outside the enumerators.
const char* KindName(LintKind kind) {
  switch (kind) {
    case LintKind::kNameStatement:
      return "statement";
    case LintKind::kUnassignedMember:
      return "member";
    case LintKind::kUnassignedLocal:
      return "local";
    case LintKind::kUnassignedGlobal:
      return "global";
    case LintKind::kUndefinedMethod:
      return "method";
    case LintKind::kMissingFile:
      return "file";
    case LintKind::kSongText:
      return "song-text";
  }
  return "?";
}

// Each finding as "kind name line:column".
std::vector<std::string> Lint(const std::string& source) {
  ParsedClass parsed = ParseClassSource(testing::Language(), source);
  // A source that fails to parse fails the case and yields no findings, so the null tree is never
  // walked.
  EXPECT_NE(parsed.tree, nullptr) << "does not parse: " << source;
  if (!parsed.tree) return {};
  FakeWorld world;
  std::vector<std::string> found;
  for (const LintFinding& finding : LintClassSource(*parsed.tree, world)) {
    // Turns the finding's offset into a 1-based line and column: in "o = 1;\no.draw;" the name
    // draw at offset 9 becomes 2:3.
    const platform::LineColumn at = platform::LineColumnAt(source, finding.position);
    found.push_back(std::string(KindName(finding.kind)) + " " + finding.name + " " +
                    std::to_string(at.line) + ":" + std::to_string(at.column));
  }
  return found;
}

struct LintCase {
  const char* source;
  std::vector<std::string> findings;
};

TEST(SourceLintTest, FindsLikelyMistakesAndLeavesLegitimateUsesAlone) {
  // A finding is reported once, at the first read, even when the name is read again. Assignment
  // anywhere in the class suppresses it, before or after the read and in any letter case. Locals
  // are judged per function. Only a single string literal is checked as a file: "gone" + ".wav" is
  // not. The file's column is that of the opening quote.
  const LintCase cases[] = {
      // A statement that is only a name does nothing.
      {"update;", {"statement update 1:1"}},
      {"break;", {"statement break 1:1"}},
      {"x = 1;\nx;", {"statement x 2:1"}},
      {"o = 1;\no.draw;", {"statement draw 2:3"}},
      {"update();", {}},
      {"(update);", {"member update 1:2"}},
      // Members read but given a value nowhere.
      {"y = scroe;", {"member scroe 1:5"}},
      {"y = q;\nz = q + q;", {"member q 1:5"}},
      {"score = 0;\ny = score;", {}},
      {"y = score;\nscore = 0;", {}},
      {"Score = 1;\ny = SCORE;", {}},
      {"y = fromParent;", {}},
      {"y = Sprite;", {}},
      {"this.w = 1;\ny = w;", {}},
      {"y = this.v;", {"member v 1:10"}},
      {"x += 1;", {}},
      {"for (e in $known) print(e);", {}},
      {"function f() { var a; return a; }", {"local a 1:30"}},
      {"function f() { var a; for (a in $known) print(a); }", {}},
      {"function f() { var A; a = 1; return A; }", {}},
      {"function f(a) { return a; }", {}},
      {"function f() { var a; a = 1; }\nfunction g() { var a; return a; }", {"local a 2:30"}},
      // Globals.
      {"y = $unknown;", {"global $unknown 1:5"}},
      {"$g = 1;\ny = $g;", {}},
      {"y = $known;", {}},
      {"setGlobal(\"$viaString\", 1);\ny = $viaString;", {}},
      // Methods called on a value.
      {"o = new Sprite();\no.jump();", {"method jump 2:3"}},
      {"o = 1;\no.update();\no.DRAW();", {}},
      {"function jump() { }\no = 1;\no.jump();", {}},
      {"native jump;\no = 1;\no.jump();", {}},
      // Members of another object.
      {"o = 1;\ny = o.nothing;", {"member nothing 2:7"}},
      {"o = 1;\ny = o.hp;", {}},
      {"o = 1;\no.z = 1;\ny = o.z;", {}},
      {"o = 1;\nfor (o.z in $known) print(1);\ny = o.z;", {}},
      // Files named by calls that take one.
      {"playSound(\"gone.wav\");", {"file gone.wav 1:11"}},
      {"playSound(\"here.wav\");", {}},
      {"o = 1;\no.playSound(\"gone.wav\");", {"file gone.wav 2:13"}},
      {"s = new SoundEffect(\"gone.wav\");", {"file gone.wav 1:21"}},
      {"print(\"gone.wav\");", {}},
      {"playSound(\"gone\" + \".wav\");", {}},
      // A song's text where its compiled file belongs.
      {"playMusic(\"song.mml\", 1);", {"song-text song.mml 1:11"}},
      // Names inside arguments, conditions and nested blocks are read too.
      {"if (a) { while (b) print(c(d)); }", {"member a 1:5", "member b 1:17", "member d 1:28"}},
  };
  // The whole ordered list is compared, so an extra, missing or reordered finding fails the case.
  for (const LintCase& c : cases) {
    SCOPED_TRACE(c.source);
    EXPECT_EQ(Lint(c.source), c.findings);
  }
}

TEST(SourceLintTest, MessagesNameTheNameAndSuggestTheCall) {
  ParsedClass parsed = ParseClassSource(testing::Language(), "update;\nbreak;\ny = scroe;");
  ASSERT_NE(parsed.tree, nullptr);
  FakeWorld world;
  const std::vector<LintFinding> findings = LintClassSource(*parsed.tree, world);
  // Findings come in source order, so the three indices match the three statements.
  ASSERT_EQ(findings.size(), 3u);
  EXPECT_EQ(findings[0].message,
            "a statement that is only the name 'update' does nothing; did you mean update()?");
  // A name that is not a defined method gets no call suggestion.
  EXPECT_EQ(findings[1].message, "a statement that is only the name 'break' does nothing");
  EXPECT_NE(findings[2].message.find("'scroe'"), std::string::npos);
}

TEST(SourceLintTest, NestingOfAnyDepthIsWalkedWithoutRecursion) {
  // Far deeper than the code generator follows.
  const int depth = 4000;
  // Four thousand nested parentheses around one name; a recursive walk this deep could exhaust the
  // stack.
  std::string source = "y = " + std::string(depth, '(') + "z" + std::string(depth, ')') + ";";
  // "y = " is four columns, so z sits at column 5 plus the depth, 4005 here.
  EXPECT_EQ(Lint(source), std::vector<std::string>{"member z 1:" + std::to_string(5 + depth)});
}

// One expected set per set of ClassNames, written lowercase the way the collector stores names.
struct NamesCase {
  const char* source;
  std::string parent;
  std::set<std::string> methods;
  std::set<std::string> members_assigned;
  std::set<std::string> assigned_after_value;
  std::set<std::string> globals_assigned;
};

// Copies into an ordered set so the comparison ignores the order of the NameSet.
std::set<std::string> Sorted(const NameSet& names) {
  return {names.begin(), names.end()};
}

TEST(SourceLintTest, CollectsWhatAClassSaysAboutNames) {
  // The parent keeps its spelling, while method, member and global names are lowercased.
  // Parameters and var locals are not members, but a bare assignment, this.Hp += and a for-in
  // variable are. o.Life is an assignment through another value. A string argument counts as a
  // global only when it reads as one name, and reads alone collect nothing.
  const NamesCase cases[] = {
      {"extends classes.game.Char;\nx = 1;", "classes.game.Char", {}, {"x"}, {}, {}},
      {"function Move() { }\nnative _N;\nconstructor C() { }", "", {"move", "_n", "c"}, {}, {}, {}},
      {"function f(a) { var b; a = 1; b = 2; Speed = 3; this.Hp += 1; }",
       "",
       {"f"},
       {"speed", "hp"},
       {},
       {}},
      {"for (e in list) print(e);\no.Life = 1;\n$Score = 1;", "", {}, {"e"}, {"life"}, {"$score"}},
      {"y = x;\ny = o.v;\ny = $g;\nprint(\"$named\", \"$ not a name\");",
       "",
       {},
       {"y"},
       {},
       {"$named"}},
  };
  for (const NamesCase& c : cases) {
    SCOPED_TRACE(c.source);
    ParsedClass parsed = ParseClassSource(testing::Language(), c.source);
    ASSERT_NE(parsed.tree, nullptr);
    const ClassNames names = CollectClassNames(*parsed.tree);
    EXPECT_EQ(names.parent, c.parent);
    EXPECT_EQ(Sorted(names.methods), c.methods);
    EXPECT_EQ(Sorted(names.members_assigned), c.members_assigned);
    EXPECT_EQ(Sorted(names.assigned_after_value), c.assigned_after_value);
    EXPECT_EQ(Sorted(names.globals_assigned), c.globals_assigned);
  }
}

}  // namespace
}  // namespace pelka::compiler
