// Generators on the real machine: the tag, construction and set-up during initialisation, the
// saved tag, field values changed by the object, the creation of all of a page's objects, and
// what happens to references when a generator goes.
#include "resource/generator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/error.h"
#include "resource/generate_all.h"
#include "resource/script_refs.h"
#include "resource/sgml.h"
#include "world_fixture.h"

namespace pelka::resource {
namespace {

using testing::Cp;

constexpr const char* kBat =
    "extends classes.game.Char;\r\n"
    "constructor Bat(x, y) { $log.add(\"new \" + x + \" \" + y); }\r\n"
    "function setGenerator(g) { $log.add(\"setGenerator hp=\" + hp); _generator = g; }\r\n"
    "function onSaveToGen() { _n_setGenAttr(_generator, \"hp\", hp); }\r\n";

class GeneratorTest : public testing::ScriptWorldTest {
 protected:
  // Boots with the class Bat and a page whose "gen" list holds `generators`.
  void BootWith(const std::string& generators, const std::string& more_classes = "") {
    WriteFile("Bat.pelka", kBat);
    Boot(
        "<resourcelist name=\"usr\"><classlist name=\"classes\">"
        "<class name=\"Bat\" src=\"Bat.pelka\"/>" +
        more_classes + "</classlist><resourcelist name=\"gen\">" + generators +
        "</resourcelist></resourcelist>");
  }
  TGenerator& Generator(const std::string& name) {
    auto* generator = dynamic_cast<TGenerator*>(world.root()->Find("usr.gen." + name));
    EXPECT_NE(generator, nullptr) << name;
    return *generator;
  }
  std::vector<std::string> Saved(TResource& resource) {
    std::vector<std::string> lines;
    resource.SaveTag(lines, "  ");
    return lines;
  }
  static std::vector<std::string> Fields(const TGenerator& generator) {
    std::vector<std::string> fields;
    for (const TGenerator::Entry& entry : generator.field_values())
      fields.push_back(entry.name + "=" + entry.text);
    return fields;
  }
  bool HasNote(const std::string& text) {
    const std::vector<std::string> notes = Notes();
    return std::find(notes.begin(), notes.end(), text) != notes.end();
  }
  // Raises the error that initialising `path` raises, or "" when it completes.
  std::string InitError(const std::string& path) {
    try {
      world.root()->Find(path)->Init();
    } catch (const platform::Error& error) {
      return error.message();
    }
    return "";
  }
};

TEST_F(GeneratorTest, ReadsItsTag) {
  BootWith(
      "<generator CLASSNAME=\"Bat\" name=\"$b\" src=\"b.txt\" inst_hp=\"3\" const_y=\"2\" "
      "Inst_mp=\"&quot;\" const_x=\"1\" other=\"9\"/>");
  const TGenerator& generator = Generator("$b");
  EXPECT_EQ(generator.class_name(), "Bat");
  EXPECT_EQ(generator.src(), Path("b.txt"));
  EXPECT_EQ(generator.state(), TGenerator::kSetUp);
  EXPECT_EQ(Fields(generator), (std::vector<std::string>{"hp=3", "mp=&quot;"}));
  ASSERT_EQ(generator.constants().size(), 2u);
  EXPECT_EQ(generator.constants()[0].name, "y");
  EXPECT_EQ(generator.constants()[1].name, "x");
  EXPECT_EQ(generator.constants()[1].text, "1");
}

// The Bat generator: $bat1=new Bat(100,null); then $bat1.hp=3; before setGenerator($_tmp_gen)
// and onGenerate(). A field the class does not declare is left out.
TEST_F(GeneratorTest, InitialisationConstructsThenSetsUp) {
  BootWith(
      "<generator className=\"Bat\" name=\"$bat1\" const_x=\"100\" inst_hp=\"3\" "
      "inst_nofield=\"1\"/>");
  TGenerator& generator = Generator("$bat1");

  TInitContext first;
  generator.InitStep(first);
  EXPECT_EQ(generator.state(), TGenerator::kConstructed);
  EXPECT_EQ(first.pending, 1);
  EXPECT_EQ(Log(), (std::vector<std::string>{"new 100 null"}));

  TInitContext second;
  generator.InitStep(second);
  EXPECT_EQ(generator.state(), TGenerator::kSetUp);
  EXPECT_EQ(second.done, 1);
  EXPECT_EQ(Log(),
            (std::vector<std::string>{"new 100 null", "setGenerator hp=3", "generate null"}));
  EXPECT_EQ(Value("$bat1.hp"), "3");
  EXPECT_EQ(Value("$bat1._generator"), "TGenerator");
  EXPECT_EQ(Value("$_tmp_gen"), "TGenerator");
  EXPECT_TRUE(Alerts().empty()) << Alerts().front();

  // A later pass constructs the object again.
  TInitContext third;
  generator.InitStep(third);
  EXPECT_EQ(third.pending, 1);
  EXPECT_EQ(Log().back(), "new 100 null");
}

TEST_F(GeneratorTest, InitCompletesTheGeneratorsOfAList) {
  BootWith(
      "<generator className=\"Bat\" name=\"$a\" inst_id=\"1\"/>"
      "<generator className=\"Bat\" name=\"$b\" const_y=\"\" const_X=\"7\" inst_id=\"2\"/>");
  EXPECT_EQ(InitError("usr.gen"), "");
  EXPECT_EQ(Log(), (std::vector<std::string>{"new null null", "new 7 null", "setGenerator hp=null",
                                             "generate 1", "setGenerator hp=null", "generate 2"}));
}

struct MissingClassCase {
  const char* class_name;
};

class GeneratorWithoutClass : public GeneratorTest,
                              public ::testing::WithParamInterface<MissingClassCase> {};

// A generator naming no class shows a message box and fails the initialisation; a "$" name is
// never looked up, so no global value comes of it.
TEST_P(GeneratorWithoutClass, FailsInitialisation) {
  const std::string class_name = GetParam().class_name;
  BootWith("<generator className=\"" + class_name + "\" name=\"$g\"/>");
  EXPECT_EQ(InitError("usr.gen"), Cp("初期化に失敗しました"));
  EXPECT_EQ(Generator("$g").state(), TGenerator::kClassMissing);
  ASSERT_FALSE(Alerts().empty());
  EXPECT_EQ(Alerts().front(),
            Cp("クラス") + class_name + Cp("はありません。オブジェクトの作成を中止します"));
  EXPECT_EQ(world.user_globals()->FindChild("$ghost"), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Table, GeneratorWithoutClass,
                         ::testing::Values(MissingClassCase{""}, MissingClassCase{"Nope"},
                                           MissingClassCase{"$ghost"}, MissingClassCase{"usr"},
                                           MissingClassCase{"usr.gen"}));

TEST_F(GeneratorTest, AClassNotCompiledRaises) {
  WriteFile("Late.pelka", "extends Object;\r\n");
  BootWith("<generator className=\"usr.late.Late\" name=\"$g\"/>");
  world.root()->Find("usr")->AddChild(ReadResourceText(
      world, "<classlist name=\"late\"><class name=\"Late\" src=\"Late.pelka\"/></classlist>"));
  EXPECT_EQ(InitError("usr.gen"),
            "usr.late.Late" + Cp("はコンパイルされていないので、オブジェクトを生成できません"));
}

TEST_F(GeneratorTest, AFailingScriptCountsFailed) {
  WriteFile("Bad.pelka", "extends classes.game.Char;\r\nfunction onGenerate() { $none.x(); }\r\n");
  BootWith("<generator className=\"Bad\" name=\"$g\"/>", "<class name=\"Bad\" src=\"Bad.pelka\"/>");
  EXPECT_EQ(InitError("usr.gen"), Cp("初期化に失敗しました"));
  EXPECT_EQ(Generator("$g").state(), TGenerator::kFailed);
}

TEST_F(GeneratorTest, SavesFieldValuesBeforeConstants) {
  BootWith("<generator className=\"Bat\" name=\"$bat1\" const_x=\"100\" inst_hp=\"3\"/>");
  ASSERT_EQ(InitError("usr.gen"), "");
  TGenerator& generator = Generator("$bat1");
  EXPECT_EQ(Saved(generator),
            (std::vector<std::string>{"<generator className=\"Bat\" name=\"$bat1\" inst_hp=\"3\" "
                                      "const_x=\"100\"/>"}));
  // The object stores its state first.
  ASSERT_EQ(Eval("$bat1.hp = 7;"), 0);
  EXPECT_EQ(Saved(generator),
            (std::vector<std::string>{"<generator className=\"Bat\" name=\"$bat1\" inst_hp=\"7\" "
                                      "const_x=\"100\"/>"}));
}

TEST_F(GeneratorTest, SavesItsSourceRelative) {
  BootWith("<generator className=\"Bat\" name=\"$b\" src=\"img\\b.txt\"/>");
  EXPECT_EQ(
      Saved(Generator("$b")),
      (std::vector<std::string>{"<generator className=\"Bat\" name=\"$b\" src=\"img\\b.txt\"/>"}));
}

// Field texts are script source: a string keeps its quotes, written encoded, and the saved tag
// reads back to a generator that sets the same text.
TEST_F(GeneratorTest, AStringFieldIsWrittenEncodedAndReadsBack) {
  BootWith("<generator className=\"Bat\" name=\"$bat1\" inst_hp=\"3\"/>");
  ASSERT_EQ(InitError("usr.gen"), "");
  struct Case {
    const char* value;     // as a script literal
    const char* saved;     // the attribute as written
    const char* readback;  // the object's value after the copy is set up
  };
  const Case cases[] = {
      {"\"say \\\"hi\\\"\"", "%22say \\%22hi\\%22%22", "say \"hi\""},
      {"\"<b>\"", "%22%3cb%3e%22", "<b>"},
      {"\"100%\"", "%22100%25%22", "100%"},
      // Text holding a code itself is encoded twice, so that the reader's two decodings undo it.
      {"\"%22\"", "%2522%252522%2522", "%22"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    // The copy of the case before took $bat1 over; the generator makes it again.
    TInitContext again;
    Generator("$bat1").InitStep(again);
    Generator("$bat1").InitStep(again);
    ASSERT_EQ(Eval(std::string("$bat1.hp = ") + c.value + ";"), 0);
    std::vector<std::string> lines = Saved(Generator("$bat1"));
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], std::string("<generator className=\"Bat\" name=\"$bat1\" inst_hp=\"") +
                            c.saved + "\"/>");
    std::unique_ptr<TResource> copy = Generator("$bat1").Clone();
    auto* generator = dynamic_cast<TGenerator*>(copy.get());
    ASSERT_NE(generator, nullptr);
    EXPECT_EQ(Fields(*generator), Fields(Generator("$bat1")));
    TInitContext context;
    generator->InitStep(context);
    generator->InitStep(context);
    EXPECT_EQ(context.failed, 0);
    EXPECT_EQ(Value("$bat1.hp"), c.readback);
  }
}

TEST_F(GeneratorTest, SetGenAttrReplacesTheEntryAtTheEnd) {
  BootWith("<generator className=\"Bat\" name=\"$bat1\" inst_hp=\"3\" inst_mp=\"1\"/>");
  ASSERT_EQ(InitError("usr.gen"), "");
  struct Case {
    const char* call;
    std::vector<std::string> fields;
  };
  const Case cases[] = {
      {"_n_setGenAttr($bat1._generator, \"hp\", 9);", {"mp=1", "hp=9"}},
      {"_n_setGenAttr($bat1._generator, \"MP\", \"x\");", {"hp=9", "MP=\"x\""}},
      {"_n_setGenAttr($bat1._generator, \"hp\", 1.5);", {"MP=\"x\"", "hp=1.5"}},
      {"_n_setGenAttr($bat1._generator, \"hp\", null);", {"MP=\"x\"", "hp=null"}},
      {"_n_setGenAttr($bat1._generator, \"hp\", \"\");", {"MP=\"x\"", "hp=\"\""}},
      {"$bat1.changeAttr($bat1._generator, \"hp\", \"2+3\");", {"MP=\"x\"", "hp=2+3"}},
      {"$bat1.changeAttr($bat1._generator, \"hp\", \"\");", {"MP=\"x\""}},
      // Too few arguments do nothing.
      {"_n_setGenAttr($bat1._generator, \"mp\");", {"MP=\"x\""}},
      // A name the tag could not carry is not taken.
      {"_n_setGenAttr($bat1._generator, \"a b\", 1);", {"MP=\"x\""}},
      {"_n_setGenAttr($bat1._generator, \"x\\\"/><class\", 1);", {"MP=\"x\""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.call);
    ASSERT_EQ(Eval(c.call), 0);
    EXPECT_EQ(Fields(Generator("$bat1")), c.fields);
  }
}

// Whatever else the first argument holds, _n_setGenAttr changes nothing and _changeAttr raises.
TEST_F(GeneratorTest, ANonGeneratorIsNeverTakenForOne) {
  BootWith("<generator className=\"Bat\" name=\"$bat1\" inst_hp=\"3\"/>");
  ASSERT_EQ(InitError("usr.gen"), "");
  ASSERT_EQ(Eval("$cells = $log._x; $class = Char; $s = \"s\"; $body = $s._body;"), 0);
  // A host reference to a resource: "$_1" holds it while the resource's object is made.
  world.root()->Find("usr")->ScriptObject();
  ASSERT_EQ(Eval("$res = $_1;"), 0);
  ASSERT_EQ(Value("$res"), "TResource");
  const std::vector<std::string> values = {
      "0", "null", "\"s\"", "$class", "$cells", "$body", "$res", "$bat1",
  };
  for (const std::string& value : values) {
    SCOPED_TRACE(value);
    EXPECT_EQ(Eval("_n_setGenAttr(" + value + ", \"hp\", 5);"), 0);
    EXPECT_EQ(Fields(Generator("$bat1")), (std::vector<std::string>{"hp=3"}));
    const size_t alerts = Alerts().size();
    EXPECT_EQ(Eval("$bat1.changeAttr(" + value + ", \"hp\", \"5\");"), 2);
    ASSERT_EQ(Alerts().size(), alerts + 1);
    EXPECT_EQ(Alerts().back(), "invalid generator at chattr");
  }
}

// The object no longer refers to its generator once that is gone; a reference kept elsewhere
// designates nothing.
TEST_F(GeneratorTest, DestructionClearsTheObjectsReference) {
  BootWith(
      "<generator className=\"Bat\" name=\"$bat1\" inst_hp=\"3\"/>"
      "<generator className=\"Bat\" name=\"$bat2\" inst_hp=\"4\"/>");
  ASSERT_EQ(InitError("usr.gen"), "");
  ASSERT_EQ(Eval("$kept = $bat1._generator; $bat2._generator = $bat1._generator;"), 0);
  TResource* gen = world.root()->Find("usr.gen");
  gen->RemoveChild(&Generator("$bat1"));
  EXPECT_EQ(Value("$bat1._generator"), "null");
  EXPECT_EQ(Value("$kept"), "nil");
  EXPECT_EQ(Eval("_n_setGenAttr($kept, \"hp\", 5);"), 0);
  EXPECT_EQ(Eval("$bat1.changeAttr($kept, \"hp\", \"5\");"), 2);
  // Only a reference to the generator that went is cleared.
  gen->RemoveChild(&Generator("$bat2"));
  EXPECT_EQ(Value("$bat2._generator"), "nil");
}

class GenerateAllTest : public GeneratorTest {
 protected:
  void Generate() { ASSERT_EQ(Eval("$boot = new classes.lang.Boot(); $boot.run();"), 0); }
};

// The second object's set-up fails while running; the first and third still come into being and
// are set up and appear.
TEST_F(GenerateAllTest, AFailingStatementDoesNotStopTheOthers) {
  WriteFile("Bad.pelka", "extends classes.game.Char;\r\nfunction onGenerate() { $none.x(); }\r\n");
  BootWith(
      "<generator className=\"Bat\" name=\"$a\" const_x=\"5\" inst_id=\"1\"/>"
      "<generator className=\"Bad\" name=\"$b\" inst_id=\"2\"/>"
      "<generator className=\"Bat\" name=\"$c\" inst_id=\"3\" inst_hp=\"%22x%22\"/>",
      "<class name=\"Bad\" src=\"Bad.pelka\"/>");
  Generate();
  EXPECT_EQ(Log(), (std::vector<std::string>{"new null null", "new null null",
                                             "setGenerator hp=null", "generate 1", "appear 1",
                                             "setGenerator hp=x", "generate 3", "appear 3"}));
  EXPECT_EQ(Value("$a._generator"), "TGenerator");
  EXPECT_EQ(Value("$c._generator"), "TGenerator");
  EXPECT_EQ(Value("$c.hp"), "x");
  EXPECT_EQ(Value("$b.id"), "2");
  EXPECT_TRUE(HasNote("pnt42"));
  // The generators each got their own.
  ASSERT_EQ(Eval("_n_setGenAttr($c._generator, \"hp\", 8);"), 0);
  EXPECT_EQ(Fields(Generator("$c")), (std::vector<std::string>{"id=3", "hp=8"}));
  EXPECT_EQ(Fields(Generator("$a")), (std::vector<std::string>{"id=1"}));
  for (const char* name : {"$a", "$b", "$c"})
    EXPECT_EQ(Generator(name).state(), TGenerator::kConstructed);
}

TEST_F(GenerateAllTest, MissingAndUncompiledClassesAreReportedAndSkipped) {
  WriteFile("Late.pelka", "extends Object;\r\n");
  BootWith(
      "<generator className=\"Nope\" name=\"$n\"/>"
      "<generator className=\"usr.late.Late\" name=\"$l\"/>"
      "<generator className=\"Bat\" name=\"$a\" inst_id=\"1\"/>");
  world.root()->Find("usr")->AddChild(ReadResourceText(
      world, "<classlist name=\"late\"><class name=\"Late\" src=\"Late.pelka\"/></classlist>"));
  ASSERT_EQ(Eval("$l = new Bat(0, 0);"), 0);
  Generate();
  EXPECT_EQ(Alerts(),
            (std::vector<std::string>{"$n" + Cp("のクラス") + "Nope" +
                                      Cp("はありません。オブジェクトの作成を中止します")}));
  EXPECT_TRUE(
      HasNote("usr.late.Late" + Cp("はコンパイルされていないので、オブジェクトを生成できません")));
  // The object already in $l is not set up.
  EXPECT_EQ(Log(), (std::vector<std::string>{"new 0 0", "new null null", "setGenerator hp=null",
                                             "generate 1", "appear 1"}));
  EXPECT_EQ(Generator("$n").state(), TGenerator::kClassMissing);
  EXPECT_EQ(Generator("$l").state(), TGenerator::kClassMissing);
}

TEST_F(GenerateAllTest, DesignModeCollectsTheObjects) {
  BootWith("<generator className=\"Bat\" name=\"$a\" inst_id=\"1\"/>");
  ASSERT_EQ(Eval("$_design_mode = 1;"), 0);
  Generate();
  EXPECT_EQ(Log(),
            (std::vector<std::string>{"new null null", "setGenerator hp=null", "generate 1"}));
  EXPECT_EQ(Value("$chars.get(0).id"), "1");
}

TEST_F(GenerateAllTest, NothingHappensWithoutAGeneratorList) {
  Boot();
  const size_t lines = console.lines.size();
  Generate();
  world.root()->Find("usr")->AddChild(
      ReadResourceText(world, "<globalvalue name=\"gen\" value=\"1\"/>"));
  Generate();
  EXPECT_TRUE(Log().empty());
  EXPECT_EQ(console.lines.size(), lines);
}

struct AttrValueCase {
  const char* text;
  const char* written;
};

class EncodeAttrValueTable : public ::testing::TestWithParam<AttrValueCase> {};

// Written once where that reads back, twice where the text holds a code.
TEST_P(EncodeAttrValueTable, ReadsBackThroughTheReader) {
  const std::string text = GetParam().text;
  EXPECT_EQ(EncodeAttrValue(text), GetParam().written);
  EXPECT_EQ(DecodeTagText(DecodeTagText(EncodeAttrValue(text))), text);
}

INSTANTIATE_TEST_SUITE_P(
    Table, EncodeAttrValueTable,
    ::testing::Values(AttrValueCase{"", ""}, AttrValueCase{"plain", "plain"},
                      AttrValueCase{"\"q\"", "%22q%22"}, AttrValueCase{"a<b>c", "a%3cb%3ec"},
                      AttrValueCase{"50%", "50%25"}, AttrValueCase{"%3c", "%25253c"},
                      AttrValueCase{"%%22", "%2525%252522"}, AttrValueCase{"%2", "%252"}));

}  // namespace
}  // namespace pelka::resource
