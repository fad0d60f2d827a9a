/*
 * Tests how a tag's name chooses the resource kind and how each kind writes itself back. Source
 * paths are resolved when read and written relative to the world's current base folder. Link tags
 * load other files, and repeated files and too deep nesting are refused. Resource files are read
 * with every line ending turned into CR LF, and UTF-8 text is converted to cp932. Most tests parse
 * text with ReadResourceText or LoadLinkedFile on the WorldTest fixture, then compare SaveTag
 * output or console alerts.
 */
#include "resource/resource_kinds.h"

#include <gtest/gtest.h>

#include "platform/cp932.h"
#include "resource/class_resource.h"
#include "resource/cpattern.h"
#include "resource/custom_resource.h"
#include "resource/generator.h"
#include "resource/global_value.h"
#include "resource/resource_list.h"
#include "world_fixture.h"

namespace pelka::resource {
namespace {

using testing::AsFake;
using testing::FakeValue;
using testing::WorldTest;

// The casts are tried in this order and the first match wins, so a type derived from an earlier
// class in the list reports that earlier name. A null resource gives "none", which the tables use
// for tags that make nothing.
std::string KindOf(const TResource* resource) {
  if (!resource) return "none";
  if (dynamic_cast<const TResourceList*>(resource)) return "list";
  if (dynamic_cast<const TClassResource*>(resource)) return "class";
  if (dynamic_cast<const TGlobalValue*>(resource)) return "global";
  if (dynamic_cast<const TfParam*>(resource)) return "param";
  if (dynamic_cast<const TCPat*>(resource)) return "cpattern";
  if (dynamic_cast<const TGenerator*>(resource)) return "generator";
  return "other";
}

// Returns SaveTag's whole output so that one expectation can compare it.
std::vector<std::string> SaveLines(TResource& resource, const std::string& indent = "") {
  std::vector<std::string> lines;
  resource.SaveTag(lines, indent);
  return lines;
}

// One table row: the markup, the KindOf name expected, and the name expected when a resource is
// made.
struct KindCase {
  const char* text;
  const char* kind;
  const char* name;
};

class CreateByTag : public WorldTest, public ::testing::WithParamInterface<KindCase> {};

TEST_P(CreateByTag, MakesTheKindOfTheTag) {
  std::unique_ptr<TResource> resource = ReadResourceText(world, GetParam().text);
  EXPECT_EQ(KindOf(resource.get()), GetParam().kind);
  if (resource) {
    EXPECT_EQ(resource->name(), GetParam().name);
  }
}

// Tag names are matched with their case: resourcelist makes a list but ResourceList makes nothing.
// A classlist also makes a list. The globalvalue row reads its name from a Name attribute. Class
// and generator tags that are left unclosed still make their resources.
INSTANTIATE_TEST_SUITE_P(
    Table, CreateByTag,
    ::testing::Values(KindCase{"<resourcelist name=\"a\"/>", "list", "a"},
                      KindCase{"<classlist name=\"b\"></classlist>", "list", "b"},
                      KindCase{"<class name=\"C\" src=\"c.pelka\">", "class", "C"},
                      KindCase{"<globalvalue Name=\"$g\" value=\"1\"/>", "global", "$g"},
                      KindCase{"<param name=\"title\" value=\"T\"/>", "param", "title"},
                      KindCase{"<cpattern name=\"$chr\" src=\"c.bmp\"/>", "cpattern", "$chr"},
                      KindCase{"<generator name=\"$bat\" className=\"Bat\">", "generator", "$bat"},
                      KindCase{"<ResourceList name=\"x\"/>", "none", ""},
                      KindCase{"<resinst name=\"x\"/>", "none", ""}));

// src holds the resolved path and is written relative to the base folder in effect at save time:
// after the base moves to sub, sub\c.pelka is written as c.pelka. A path beginning with a
// backslash is kept as written, and a list has an empty src.
TEST_F(WorldTest, SourcesResolveAgainstTheBaseFolderAndWriteBackRelative) {
  auto resource = ReadResourceText(world, "<class name=\"C\" src=\"sub\\c.pelka\"/>");
  EXPECT_EQ(resource->src(), Path("sub\\c.pelka"));
  EXPECT_EQ(SaveLines(*resource, "  "),
            (std::vector<std::string>{"  <class name=\"C\" src=\"sub\\c.pelka\"/>"}));
  world.set_base_folder(Path("sub"));
  EXPECT_EQ(SaveLines(*resource),
            (std::vector<std::string>{"<class name=\"C\" src=\"c.pelka\"/>"}));
  auto absolute = ReadResourceText(world, "<class name=\"D\" src=\"\\elsewhere\\d.pelka\"/>");
  EXPECT_EQ(absolute->src(), "\\elsewhere\\d.pelka");
  auto none = ReadResourceText(world, "<resourcelist name=\"L\"/>");
  EXPECT_EQ(none->src(), "");
}

// The children are written one space deeper than the list's own line.
TEST_F(WorldTest, AClassListIsWrittenBackAsAResourceList) {
  auto list = ReadResourceText(
      world, "<classlist name=\"a\"><class name=\"b\" src=\"b.pelka\"/></classlist>");
  EXPECT_EQ(SaveLines(*list),
            (std::vector<std::string>{"<resourcelist name=\"a\">",
                                      " <class name=\"b\" src=\"b.pelka\"/>", "</resourcelist>"}));
}

// What a global writes comes from its value cell, not from the markup. $hp, set to 12, writes 12.
// An object writes an empty value, and so does plain, whose cell nothing set even though its
// markup said 5. A string is written as quoted script text and then escaped twice: a quote becomes
// %22 and then %2522, and a percent sign becomes %25 and then %2525.
TEST_F(WorldTest, EveryKindWritesItsOwnLine) {
  Load(
      "<resourcelist name=\"r\"><resourcelist name=\"usrglobal\"></resourcelist>"
      "<param name=\"title\" value=\"My &quot;game&quot;\"/>"
      "<cpattern name=\"$chr\" src=\"img\\c.bmp\"/>"
      "<globalvalue name=\"$hp\"/><globalvalue name=\"$real\"/><globalvalue name=\"$text\"/>"
      "<globalvalue name=\"plain\" value=\"5\"/>"
      "</resourcelist>");
  // The root finds its own children first, so these globals are the ones in its list.
  host.SetInt(*world.root()->Find("$hp")->ValueCell(), 12);
  FakeValue& text = AsFake(*world.root()->Find("$text")->ValueCell());
  text.kind = FakeValue::kString;
  text.text = "say \"hi\" 100%";
  AsFake(*world.root()->Find("$real")->ValueCell()).kind = FakeValue::kObject;
  EXPECT_EQ(SaveLines(*world.root(), "\t"),
            (std::vector<std::string>{
                "\t<resourcelist name=\"r\">", "\t <resourcelist name=\"usrglobal\">",
                "\t </resourcelist>", "\t <param name=\"title\" value=\"My &quot;game&quot;\"/>",
                "<cpattern name=\"$chr\" src=\"img\\c.bmp\"/>",
                "\t <globalvalue name=\"$hp\" value=\"12\"/>",
                "\t <globalvalue name=\"$real\" value=\"\"/>",
                "\t <globalvalue name=\"$text\" value=\"%2522say %2522hi%2522 100%2525%2522\"/>",
                "\t <globalvalue name=\"plain\" value=\"\"/>", "\t</resourcelist>"}));
}

// A clone carries the value as script text. The string is wrapped in quotes, and its inner quote,
// angle brackets and %22 are left as they are.
TEST_F(WorldTest, AWrittenStringReadsBackAsTheSameScriptText) {
  Load("<resourcelist name=\"r\"><resourcelist name=\"usrglobal\"></resourcelist></resourcelist>");
  FakeValue& text = AsFake(*world.root()->Find("$s")->ValueCell());
  text.kind = FakeValue::kString;
  text.text = "a\"<b>%22";
  auto copy = world.root()->Find("$s")->Clone();
  EXPECT_EQ(static_cast<TGlobalValue&>(*copy).value_text(), "\"a\"<b>%22\"");
}

// The copy has no parent and writes the same lines. Its class keeps the resolved src.
TEST_F(WorldTest, CloneIsADetachedEqualResource) {
  Load(
      "<resourcelist name=\"r\"><resourcelist name=\"usrglobal\"></resourcelist>"
      "<classlist name=\"c\"><class name=\"A\" src=\"a.pelka\"/><param name=\"p\" value=\"v\"/>"
      "</classlist></resourcelist>");
  TResource* original = world.root()->Find("c");
  std::unique_ptr<TResource> copy = original->Clone();
  EXPECT_EQ(copy->parent(), nullptr);
  EXPECT_EQ(SaveLines(*copy), SaveLines(*original));
  EXPECT_EQ(copy->Find("A")->src(), Path("a.pelka"));
  EXPECT_EQ(world.root()->Find("A"), original->Find("A")) << "the copy does not take the alias";
}

// The unknown tag raises one alert that names it, and its sibling after it is still read.
TEST_F(WorldTest, UnknownTagsAreReportedAndSkipped) {
  auto list = ReadResourceText(
      world, "<resourcelist name=\"l\"><Ranking name=\"r\"/><param name=\"p\"/></resourcelist>");
  ASSERT_EQ(KindOf(list.get()), "list");
  auto& children = static_cast<TResourceList&>(*list);
  ASSERT_EQ(children.ChildCount(), 1u);
  EXPECT_EQ(children.ChildAt(0)->name(), "p");
  EXPECT_EQ(console.Alerts(),
            (std::vector<std::string>{"Ranking" + platform::Utf8ToCp932("は不正なタグ名です")}));
}

// A tag whose name matches, case ignored, a class under classes.customres becomes a custom
// resource. When a maker is set, it is called with that class and its result is used. A tag that
// matches no such class makes nothing.
TEST_F(WorldTest, ACustomTagNeedsAClassUnderCustomres) {
  Load(
      "<resourcelist name=\"r\"><classlist name=\"classes\"><classlist name=\"customres\">"
      "<class name=\"Ranking\" src=\"r.pelka\"/></classlist></classlist></resourcelist>");
  // Without a maker it is a TCustomResource; the fake machine gives it no object.
  auto plain = ReadResourceText(world, "<Ranking name=\"r\" browserURL=\"u\"/>");
  ASSERT_NE(dynamic_cast<TCustomResource*>(plain.get()), nullptr);
  EXPECT_EQ(plain->ScriptObject(), nullptr);
  TClassResource* seen = nullptr;
  world.set_custom_resource_maker([&](ResourceWorld& w, const TSGML& element,
                                      TClassResource& cls) -> std::unique_ptr<TResource> {
    seen = &cls;
    return std::make_unique<TResource>(w, element);
  });
  auto custom = ReadResourceText(world, "<Ranking name=\"r\" browserURL=\"u\"/>");
  EXPECT_EQ(seen, world.root()->Find("classes.customres.Ranking"));
  EXPECT_EQ(custom->name(), "r");
  EXPECT_EQ(ReadResourceText(world, "<ranking name=\"r\"/>") != nullptr, true)
      << "the class is found by path, without regard to case";
  EXPECT_EQ(ReadResourceText(world, "<Other name=\"o\"/>"), nullptr);
}

// The link is replaced by the resource of the linked file. The link's own name x is dropped, the
// linked list records the file as its src, and saving writes the linked content inline instead of
// a link tag.
TEST_F(WorldTest, ALinkMakesTheResourceOfTheLinkedFile) {
  WriteFile("sub.cmml",
            "<resourcelist name=\"y\">\n<param name=\"p\" value=\"1\"/>\n</resourcelist>\n");
  auto list = ReadResourceText(
      world, "<resourcelist name=\"top\"><link src=\"sub.cmml\" name=\"x\"/></resourcelist>");
  TResource* linked = list->Find("y");
  ASSERT_NE(linked, nullptr);
  EXPECT_EQ(list->Find("x"), nullptr);
  EXPECT_EQ(linked->src(), Path("sub.cmml"));
  EXPECT_EQ(SaveLines(*list),
            (std::vector<std::string>{"<resourcelist name=\"top\">", " <resourcelist name=\"y\">",
                                      "  <param name=\"p\" value=\"1\"/>", " </resourcelist>",
                                      "</resourcelist>"}));
}

// k.pelka is resolved against the base folder, not against the stage folder that holds the page.
TEST_F(WorldTest, SourcesInLinkedFilesResolveAgainstTheBaseFolderNotTheirOwn) {
  files.CreateFolder(Path("stage"));
  WriteFile("stage\\page.cmml",
            "<resourcelist name=\"page\"><class name=\"K\" src=\"k.pelka\"/></resourcelist>");
  auto linked = LoadLinkedFile(world, "stage\\page.cmml");
  EXPECT_EQ(linked->Find("K")->src(), Path("k.pelka"));
}

// The alert is written before the error is thrown, and the error's message holds the path.
TEST_F(WorldTest, AMissingLinkedFileIsReportedThenRaised) {
  try {
    LoadLinkedFile(world, "gone.cmml");
    FAIL() << "no error";
  } catch (const platform::FileError& error) {
    EXPECT_NE(error.message().find(Path("gone.cmml")), std::string::npos);
  }
  EXPECT_EQ(
      console.Alerts(),
      (std::vector<std::string>{Path("gone.cmml") + platform::Utf8ToCp932("が見つかりません")}));
}

// The name becomes the test's name. The files are written in order, and the first one is the one
// loaded.
struct CycleCase {
  const char* name;
  std::vector<std::pair<std::string, std::string>> files;
};

class LinkCycle : public WorldTest, public ::testing::WithParamInterface<CycleCase> {};

// After the refusal, the open-file set is empty and the creation depth is 0 again, so the failed
// load leaves no state behind.
TEST_P(LinkCycle, IsRefused) {
  files.CreateFolder(Path("d"));
  for (const auto& [name, content] : GetParam().files)
    WriteFile(name, content);
  try {
    LoadLinkedFile(world, GetParam().files.front().first);
    FAIL() << "no error";
  } catch (const platform::Error& error) {
    EXPECT_NE(error.message().find("link cycle"), std::string::npos) << error.message();
  }
  EXPECT_TRUE(world.open_files().empty());
  EXPECT_EQ(world.creation_depth(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Table, LinkCycle,
    ::testing::Values(
        CycleCase{"ToItself", {{"a.res", "<link src=\"a.res\">"}}},
        CycleCase{"ToItselfInAList",
                  {{"a.res", "<resourcelist name=\"a\"><link src=\"a.res\"/></resourcelist>"}}},
        CycleCase{"ThroughAnotherSpelling", {{"a.res", "<link src=\"d\\..\\.\\A.RES\"/>"}}},
        CycleCase{"InACircle",
                  {{"a.res", "<resourcelist name=\"a\"><link src=\"d\\b.res\"/></resourcelist>"},
                   {"d\\b.res", "<resourcelist name=\"b\"><link src=\"c.res\"/></resourcelist>"},
                   {"c.res", "<link src=\"a.res\"/>"}}}),
    [](const auto& info) { return info.param.name; });

// Linking the same file twice is not a cycle when neither link is inside the other: both load.
TEST_F(WorldTest, TheSameFileMayBeLinkedTwiceSideBySide) {
  WriteFile("leaf.res", "<resourcelist name=\"leaf\"/>");
  auto list = ReadResourceText(
      world,
      "<resourcelist name=\"l\"><link src=\"leaf.res\"/><link src=\"leaf.res\"/></resourcelist>");
  EXPECT_EQ(static_cast<TResourceList&>(*list).ChildCount(), 2u);
}

// Wraps inner in depth nested lists. For example, depth 2 gives two opening tags, then inner, then
// two closing tags.
std::string NestedLists(int depth, const std::string& inner) {
  std::string text;
  for (int i = 0; i < depth; ++i)
    text += "<resourcelist name=\"n\">";
  text += inner;
  for (int i = 0; i < depth; ++i)
    text += "</resourcelist>";
  return text;
}

// Depth is counted across files: 40 outer levels plus the 200 in inner.res are accepted, and 100
// plus 200 are refused. After the throw the depth and the open-file set are reset.
TEST_F(WorldTest, ResourcesNestedTooDeepThroughLinksAreRefused) {
  WriteFile("inner.res", NestedLists(200, ""));
  EXPECT_NO_THROW(ReadResourceText(world, NestedLists(40, "<link src=\"inner.res\"/>")));
  EXPECT_THROW(ReadResourceText(world, NestedLists(100, "<link src=\"inner.res\"/>")),
               platform::Error);
  EXPECT_EQ(world.creation_depth(), 0);
  EXPECT_TRUE(world.open_files().empty());
}

// LF, CR LF and a lone CR each become CR LF, and a last line without a line ending gets one. An
// empty file stays empty.
TEST_F(WorldTest, ResourceFilesReadAsCrLfLines) {
  WriteFile("lines.txt", "a\nb\r\nc\rd");
  EXPECT_EQ(ReadResourceFile(world, Path("lines.txt")), "a\r\nb\r\nc\r\nd\r\n");
  WriteFile("empty.txt", "");
  EXPECT_EQ(ReadResourceFile(world, Path("empty.txt")), "");
  WriteFile("blank.txt", "\n\n");
  EXPECT_EQ(ReadResourceFile(world, Path("blank.txt")), "\r\n\r\n");
}

// Text that reads as UTF-8, with or without a byte-order mark, is converted and the mark is
// dropped. Bytes that are not valid UTF-8 are kept unchanged.
TEST_F(WorldTest, ResourceFilesInUtf8ReadAsCp932) {
  struct Case {
    const char* name;
    std::string bytes;
    std::string text;
  } cases[] = {
      {"utf8 with a byte-order mark",
       "\xEF\xBB\xBF"
       "a\n\xE3\x81\x82\n",
       "a\r\n\x82\xA0\r\n"},
      {"utf8 without a mark", "a\n\xE3\x81\x82\n", "a\r\n\x82\xA0\r\n"},
      {"cp932 stays as it is", "a\n\x82\xA0\x95\x5C\n", "a\r\n\x82\xA0\x95\x5C\r\n"},
  };
  for (const Case& c : cases) {
    WriteFile("source.txt", c.bytes);
    EXPECT_EQ(ReadResourceFile(world, Path("source.txt")), c.text) << c.name;
  }
}

// The same conversion applies to a file reached through LoadLinkedFile.
TEST_F(WorldTest, ALinkedPageInUtf8ReadsAsCp932) {
  WriteFile("page.cmml",
            "<resourcelist name=\"y\">\n<param name=\"p\" value=\"\xE3\x81\x82\"/>\n"
            "</resourcelist>\n");
  auto linked = LoadLinkedFile(world, "page.cmml");
  ASSERT_NE(linked, nullptr);
  EXPECT_EQ(SaveLines(*linked), (std::vector<std::string>{"<resourcelist name=\"y\">",
                                                          " <param name=\"p\" value=\"\x82\xA0\"/>",
                                                          "</resourcelist>"}));
}

// An empty file throws TagError. Binary bytes around "<" and ">" form a tag with no name, which
// makes no resource. A file one byte over kMaxResourceFileSize throws FileError, and so does a
// folder.
TEST_F(WorldTest, DamagedResourceFilesGiveMessages) {
  WriteFile("empty.res", "");
  EXPECT_THROW(LoadLinkedFile(world, "empty.res"), TagError);
  WriteFile("binary.res", std::string("\x00\x01\xff<\x00>", 6));
  EXPECT_EQ(LoadLinkedFile(world, "binary.res"), nullptr) << "a nameless tag names no kind";
  WriteFile("huge.res", std::string(kMaxResourceFileSize + 1, ' '));
  EXPECT_THROW(LoadLinkedFile(world, "huge.res"), platform::FileError);
  files.CreateFolder(Path("folder.res"));
  EXPECT_THROW(LoadLinkedFile(world, "folder.res"), platform::FileError);
}

}  // namespace
}  // namespace pelka::resource
