// Custom resources on the real machine: how the object is made for each path, string fields
// stored and saved, initialisation by onInit, the resource and CMML natives, and what scripts
// hold once a custom resource is gone.
#include "resource/custom_resource.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/error.h"
#include "resource/machine_host.h"
#include "resource/script_refs.h"
#include "vm/messages.h"
#include "world_fixture.h"

namespace pelka::resource {
namespace {

// Adds helpers that reach custom resources under the list "usr" and expose their script objects to
// evaluated text through globals.
class CustomResourceTest : public testing::ScriptWorldTest {
 protected:
  // Boots with `resources` inside the list "usr".
  void BootWith(const std::string& resources) {
    Boot("<resourcelist name=\"usr\">" + resources + "</resourcelist>");
  }
  TCustomResource& Custom(const std::string& name) {
    // dynamic_cast gives null for a resource that is not a custom resource, and the expectation
    // then records the name.
    auto* custom = dynamic_cast<TCustomResource*>(world.root()->Find("usr." + name));
    EXPECT_NE(custom, nullptr) << name;
    return *custom;
  }
  // Puts the resource's object into the global `global`.
  void Hold(const std::string& name, const std::string& global = "$o") {
    // The ASSERTs return only from Hold, so a caller continues and its Value checks fail instead.
    auto* object = dynamic_cast<MachineValue*>(Custom(name).ScriptObject());
    ASSERT_NE(object, nullptr);
    // Once the record sits in the global, Value and Eval text can use it, as "$o" by default.
    ASSERT_TRUE(SetTempGlobal(host, global, object->record()));
  }
  std::vector<std::string> Saved(TResource& resource) {
    std::vector<std::string> lines;
    // SaveTag appends the saved text to the vector, so an empty result means the resource saved
    // nothing.
    resource.SaveTag(lines, "  ");
    return lines;
  }
};

TEST_F(CustomResourceTest, AMemoryCardIsMadeWithoutItsConstructor) {
  BootWith("<MemoryCard name=\"card\" src=\"save.dat\"/>");
  Hold("card");
  // The log stays empty because no constructor ran. Front is only read when the expectation fails.
  EXPECT_TRUE(Log().empty()) << Log().front();
  EXPECT_EQ(Value("$o._generator"), "TCustomResource");
  EXPECT_EQ(Value("$o.url()"), Path("save.dat"));
  EXPECT_EQ(Value("$o.resName()"), "card");
  EXPECT_EQ(Value("$o.fullPath()"), "usr.card");
}

TEST_F(CustomResourceTest, ARankingWithABrowserUrlIsConstructed) {
  BootWith(
      "<Ranking name=\"r\" browserURL=\"http://x/?a=1&amp;b\"><entry score=\"10\"/></Ranking>"
      "<Ranking name=\"plain\" browserURL=\"\"/>");
  // Only the Ranking with a browser address logs a construction line. The address arrives exactly
  // as written in the tag, with "&amp;" undecoded.
  EXPECT_EQ(Log(), (std::vector<std::string>{"ranking http://x/?a=1&amp;b"}));
  Hold("r");
  EXPECT_EQ(Value("$o.resName()"), "r");
  EXPECT_EQ(Value("$o.elem.tagName()"), "Ranking");
  // elem gives the tag as an element, so attributes of its children can be read by index.
  EXPECT_EQ(Value("$o.elem.items().get(0).attr(\"score\")"), "10");
  // Without a browser address it is made like any other custom resource.
  Hold("plain");
  // An empty browserURL counts as none: no element is kept and elem reads null.
  EXPECT_EQ(Value("$o.elem"), "null");
  EXPECT_EQ(Value("$o.resName()"), "plain");
  EXPECT_EQ(Custom("plain").element(), nullptr);
}

TEST_F(CustomResourceTest, StringFieldsAreReadFromResinst) {
  BootWith(
      "<Page name=\"p\"><resinst type=\"string\" name=\"title\" value=\"a%22b\"/>"
      "<resinst type=\"integer\" name=\"n\" value=\"5\"/>"
      "<resinst type=\"string\" name=\"missing\" value=\"x\"/>"
      "<resinst name=\"TITLE\" value=\"untyped\"/></Page>");
  Hold("p");
  // The string value is decoded, so %22 becomes a double quote.
  EXPECT_EQ(Value("$o.title"), "a\"b");
  // An integer-typed resinst sets no field; only string resinst entries are read.
  EXPECT_EQ(Value("$o.n"), "null");
}

// One resinst child for the string field only; the tag is the class's name.
TEST_F(CustomResourceTest, SavesItsStringFields) {
  BootWith("<Page name=\"p\" src=\"p.cmml\"/>");
  Hold("p");
  // fill() gives the string field title the value "A" that the saved resinst shows below.
  ASSERT_EQ(Eval("$o.fill();"), 0);
  EXPECT_EQ(Saved(Custom("p")),
            (std::vector<std::string>{"<Page name=\"p\" src=\"p.cmml\">\r\n"
                                      " <resinst type=\"string\" name=\"title\" value=\"A\"/>"
                                      "</Page>"}));
}

TEST_F(CustomResourceTest, APageTagIsSavedAsItsClass) {
  // A lower-case page tag is written back with the class name Page.
  BootWith("<page name=\"$page_x\" src=\"x.cmml\"/>");
  EXPECT_EQ(Saved(Custom("$page_x")),
            (std::vector<std::string>{"<Page name=\"$page_x\" src=\"x.cmml\"/>"}));
}

// Texts with a double quote, < or > (and the codes themselves) are encoded and read back.
TEST_F(CustomResourceTest, SavedTextsReadBack) {
  BootWith("<Page name=\"p\"/>");
  Hold("p");
  // Includes text holding the codes themselves and the empty string, so encoding must be undone
  // exactly once.
  const std::vector<std::string> texts = {"say \"hi\"", "<b>x</b>", "100%", "%22 %3c", ""};
  for (const std::string& text : texts) {
    SCOPED_TRACE(text);
    ASSERT_TRUE(SetTempGlobal(host, "$t", vm::ObjectValue(vm::NewString(machine, text))));
    ASSERT_EQ(Eval("$o.title = $t;"), 0);
    // The clone reads the saved text back into a new object of its own, which the next lines
    // inspect.
    std::unique_ptr<TResource> copy = Custom("p").Clone();
    ASSERT_NE(dynamic_cast<TCustomResource*>(copy.get()), nullptr);
    auto* object = dynamic_cast<MachineValue*>(copy->ScriptObject());
    ASSERT_NE(object, nullptr);
    ASSERT_TRUE(SetTempGlobal(host, "$copy", object->record()));
    EXPECT_EQ(Value("$copy.title"), text);
    // Identical saved text shows that encoding after a round trip is stable.
    EXPECT_EQ(Saved(*copy), Saved(Custom("p")));
  }
}

// answer is script text assigned to $answer for the probe's onInit to return, and counted holds
// the expected counters.
struct InitCase {
  const char* answer;
  TInitContext counted;
};

class CustomResourceInit : public CustomResourceTest,
                           public ::testing::WithParamInterface<InitCase> {};

TEST_P(CustomResourceInit, CountsWhatOnInitAnswers) {
  BootWith("<Probe name=\"probe\"/>");
  ASSERT_EQ(Eval(std::string("$answer = ") + GetParam().answer + ";"), 0);
  TInitContext context;
  // One step runs onInit once and adds its answer's kind to the context's counters.
  Custom("probe").InitStep(context);
  EXPECT_EQ(Log(), (std::vector<std::string>{"onInit probe"}));
  EXPECT_EQ(context.pending, GetParam().counted.pending);
  EXPECT_EQ(context.done, GetParam().counted.done);
  EXPECT_EQ(context.failed, GetParam().counted.failed);
  // The temporary global used for onInit's answer is back at 0 after the step.
  EXPECT_EQ(Value("$_tmp_val1"), "0");
}

// Answers 0, 1 and null count pending, 2 and 2.5 count done, 3 counts failed, 7 and -1 count
// nothing, and a raised error counts failed.
INSTANTIATE_TEST_SUITE_P(Table, CustomResourceInit,
                         ::testing::Values(InitCase{"0", {1, 0, 0}}, InitCase{"1", {1, 0, 0}},
                                           InitCase{"2", {0, 1, 0}}, InitCase{"3", {0, 0, 1}},
                                           InitCase{"2.5", {0, 1, 0}}, InitCase{"7", {0, 0, 0}},
                                           InitCase{"-1", {0, 0, 0}}, InitCase{"null", {1, 0, 0}},
                                           // An onInit that raises fails.
                                           InitCase{"\"raise\"", {0, 0, 1}}));

// A class that its short name does not reach leaves the resource without an object: nothing is
// counted and nothing saved.
TEST_F(CustomResourceTest, AClassWithoutShortNameMakesNoObject) {
  WriteFile("Ghost.pelka", "extends classes.customres.CustomResource;\r\n");
  Boot();
  // The class is added with the alias switch off, then the switch is turned back on.
  world.set_alias_switch(false);
  TResource* customres = world.root()->Find("classes.customres");
  customres->AddChild(ReadResourceText(world, "<class name=\"Ghost\" src=\"Ghost.pelka\"/>"));
  world.set_alias_switch(true);
  ASSERT_TRUE(customres->Init());
  std::unique_ptr<TResource> ghost = ReadResourceText(world, "<Ghost name=\"g\"/>");
  ASSERT_NE(dynamic_cast<TCustomResource*>(ghost.get()), nullptr);
  // The resource is built, but its script value holds no object.
  EXPECT_FALSE(host.HoldsObject(*ghost->ScriptObject()));
  TInitContext context;
  ghost->InitStep(context);
  EXPECT_EQ(context.pending + context.done + context.failed, 0);
  EXPECT_TRUE(Saved(*ghost).empty());
}

TEST_F(CustomResourceTest, CMMLNativesReadAndChangeTheElement) {
  BootWith("<Ranking name=\"r\" browserURL=\"u\" a=\"1\"/>");
  Hold("r");
  ASSERT_EQ(Eval("$c = $o.elem;"), 0);
  EXPECT_EQ(Value("$c.items().size()"), "0");
  // A child <item/> on an element without children.
  ASSERT_EQ(Eval("$item = $c.add(\"item\");"), 0);
  EXPECT_EQ(Value("$item.tagName()"), "item");
  EXPECT_EQ(Value("$c.items().size()"), "1");
  EXPECT_EQ(Value("$c.items().get(0).tagName()"), "item");
  ASSERT_EQ(Eval("$c.setAttr(\"a\", 2); $c.setAttr(\"b\", \"x\"); $c.setTagName(\"Top\");"), 0);
  // Attribute lookup ignores case, since "A" finds "a". The integer 2 reads back as the text "2".
  EXPECT_EQ(Value("$c.attr(\"A\")"), "2");
  // A missing attribute reads as the empty string, not 0.
  EXPECT_EQ(Value("$c.attr(\"none\")"), "");
  EXPECT_EQ(Value("$c.tagName()"), "Top");
  ASSERT_EQ(Eval("$item.add(\"deep\"); $c.add(\"second\");"), 0);
  // Each child line is indented one space more than its parent.
  EXPECT_EQ(Custom("r").element()->ToTagText(""),
            "<Top name=\"r\" browserURL=\"u\" a=\"2\" b=\"x\">\r\n <item>\r\n  <deep/> </item> "
            "<second/></Top>");
  // A tag the reader refuses adds nothing.
  std::string deep = "a>";
  // A tag text the reader refuses: "a>" followed by 300 opening tags.
  for (int i = 0; i < 300; ++i)
    deep += "<a>";
  // add answers 0 on refusal, and the element keeps its two children.
  EXPECT_EQ(Value("$c.add(\"" + deep + "\")"), "0");
  EXPECT_EQ(Value("$c.items().size()"), "2");
}

// What scripts add to a kept element: elements and text up to their limits, then the CMML
// out-of-memory error; text given back by a replacement may be taken again.
TEST_F(CustomResourceTest, WhatScriptsAddIsBounded) {
  BootWith("<Ranking name=\"r\" browserURL=\"u\"/>");
  TCustomResource& ranking = Custom("r");
  const std::string out_of_memory = vm::MsgOutOfMemory("classes.lang.CMML");
  // Each added element draws one from the element budget, and exactly the limit may be taken.
  for (size_t i = 0; i < TCustomResource::kMaxAddedElements; ++i)
    ranking.TakeElement(1);
  try {
    ranking.TakeElement(1);
    ADD_FAILURE() << "one element more was taken";
  } catch (const platform::Error& error) {
    // The error carries the same text a script sees for CMML running out of memory.
    EXPECT_EQ(error.message(), out_of_memory);
  }

  // Text is counted in bytes: these two calls use the budget to the last byte, so one more throws.
  ranking.TakeText(TCustomResource::kMaxAddedTextBytes - 10);
  ranking.TakeText(10);
  EXPECT_THROW(ranking.TakeText(1), platform::Error);
  // GiveText returns bytes to the budget, and exactly those 100 may be taken again before the next
  // byte fails.
  ranking.GiveText(100);
  ranking.TakeText(100);
  EXPECT_THROW(ranking.TakeText(1), platform::Error);
}

// Elements added inside each other stop where markup stops nesting, and the element stays whole.
TEST_F(CustomResourceTest, ScriptNestingStopsAtTheMarkupDepth) {
  BootWith("<Ranking name=\"r\" browserURL=\"u\"/>");
  Hold("r");
  ASSERT_EQ(Eval("$c = $o.elem; $n = 0;"), 0);
  // The loop only ends when add raises, so Eval reports failure, and $n counts the additions that
  // completed.
  EXPECT_NE(Eval("while (1) { $c = $c.add(\"e\"); $n = $n + 1; }"), 0);
  EXPECT_EQ(Value("$n"), "254");
  ASSERT_FALSE(Alerts().empty());
  EXPECT_EQ(Alerts().back(), "Tag Error: elements nested more than 256 deep");
  // The deepest element added before the error is still in the saved text, so the tree was not cut
  // short.
  EXPECT_NE(Custom("r").element()->ToTagText("").find("<e/>"), std::string::npos);
}

TEST_F(CustomResourceTest, GetSubResHandsOutTheChildren) {
  BootWith(
      "<resourcelist name=\"inner\"><MemoryCard name=\"card\"/><param name=\"p\" value=\"1\"/>"
      "<generator className=\"x\" name=\"$g\"/><resourcelist name=\"empty\"/></resourcelist>");
  // Making the list's object leaves it in the temporary global $_2, which the script reads next.
  world.root()->Find("usr.inner")->ScriptObject();
  ASSERT_EQ(Eval("$b = $_2; $list = $b.subRes(); $cr = new classes.customres.CustomResource();"),
            0);
  // Every kind of child is handed out, in tag order: a custom resource, a param, a generator and a
  // nested list.
  EXPECT_EQ(Value("$list.size()"), "4");
  const std::vector<std::string> names = {"card", "p", "$g", "empty"};
  for (size_t i = 0; i < names.size(); ++i) {
    EXPECT_EQ(Value("$cr.nameOf($list.get(" + std::to_string(i) + "))"), names[i]);
  }
  EXPECT_EQ(Value("$cr.pathOf($list.get(0))"), "usr.inner.card");
  world.root()->Find("usr.inner.empty")->ScriptObject();
  ASSERT_EQ(Eval("$e = $_2.subRes();"), 0);
  EXPECT_EQ(Value("$e.size()"), "0");
  // Not a list.
  world.root()->Find("usr.inner.p")->ScriptObject();
  // subRes on a resource that is not a list answers 0 instead of a list.
  EXPECT_EQ(Value("$_2.subRes()"), "0");
}

// Anything else than a live reference of the right kind makes every native answer 0 and change
// nothing.
TEST_F(CustomResourceTest, ForgedReferencesAreAnsweredWithZero) {
  BootWith("<Ranking name=\"r\" browserURL=\"u\"/><MemoryCard name=\"card\"/>");
  Hold("r");
  // These are values of other kinds from script: internal cells, a class, a string's body, and the
  // resource object itself.
  ASSERT_EQ(Eval("$c = $o.elem; $cells = $log._x; $class = Char; $s = \"s\"; $body = $s._body;"
                 "$cr = new classes.customres.CustomResource(); $bi = new BuiltInResource(0);"
                 "$fake = new CMML(0);"),
            0);
  const std::vector<std::string> forged = {"0", "null", "\"s\"", "$class", "$cells", "$body", "$o"};
  for (const std::string& value : forged) {
    SCOPED_TRACE(value);
    for (const char* call : {"$cr.nameOf", "$cr.urlOf", "$cr.pathOf", "$bi.subResOf"})
      EXPECT_EQ(Value(std::string(call) + "(" + value + ")"), "0") << call;
    // Writing a forged value into _e of a CMML built by script makes the natives below see it as
    // their element.
    ASSERT_EQ(Eval("$fake._e = " + value + ";"), 0);
    for (const char* call :
         {"$fake.tagName()", "$fake.attr(\"browserURL\")", "$fake.add(\"x\")", "$fake.items()"}) {
      EXPECT_EQ(Value(call), "0") << call;
    }
    // The setters run without error, and the final tag text shows they changed nothing.
    ASSERT_EQ(Eval("$fake.setAttr(\"z\", 1); $fake.setTagName(\"Forged\");"), 0);
  }
  // An element is no resource.
  for (const char* call : {"$cr.nameOf($c._e)", "$bi.subResOf($c._e)"})
    EXPECT_EQ(Value(call), "0") << call;
  // The element is unchanged after every forged call.
  EXPECT_EQ(Custom("r").element()->ToTagText(""), "<Ranking name=\"r\" browserURL=\"u\"/>");
}

// The object's onDestroy still reaches its element; afterwards every reference a script kept
// designates nothing.
TEST_F(CustomResourceTest, ReferencesDieWithTheResource) {
  BootWith("<Ranking name=\"r\" browserURL=\"u\"><entry/></Ranking>");
  Hold("r");
  ASSERT_EQ(Eval("$c = $o.elem; $entry = $c.items().get(0); $kept = $o._generator;"
                 "$cr = new classes.customres.CustomResource();"),
            0);
  // Removal runs the object's onDestroy while the element still exists, as the log's second line
  // shows.
  world.root()->Find("usr")->RemoveChild(&Custom("r"));
  EXPECT_EQ(Log(), (std::vector<std::string>{"ranking u", "destroy Ranking"}));
  // The element reference a script kept now reads nil.
  EXPECT_EQ(Value("$c._e"), "nil");
  for (const char* call : {"$c.tagName()", "$c.attr(\"browserURL\")", "$c.add(\"x\")", "$c.items()",
                           "$entry.tagName()", "$cr.nameOf($kept)"}) {
    EXPECT_EQ(Value(call), "0") << call;
  }
  // The setters still return status 0 and quietly do nothing.
  EXPECT_EQ(Eval("$c.setAttr(\"a\", 1); $entry.setTagName(\"x\");"), 0);
}

}  // namespace
}  // namespace pelka::resource
