/*
 * Checks TSGML elements and the tag text codec. The tests cover attribute order and case rules,
 * child lists, the writer's indentation and line breaks, EncodeTagText and DecodeTagText, and
 * TagValue's double-decoding round trip. Dump prints the name, then the attributes in parentheses,
 * then the children in braces.
 */
#include "resource/sgml.h"

#include <gtest/gtest.h>

#include "markup_dump.h"

namespace pelka::resource {
namespace {

using testing::Dump;

TEST(SgmlElement, SetAttrMovesAnExistingEntryToTheEnd) {
  TSGML element("a");
  element.SetAttr("a", "1");
  element.SetAttr("b", "2");
  element.SetAttr("c", "3");
  // Setting "b" again drops its old entry and appends it after "c"; GetAttr("B") still finds it,
  // since reads ignore case.
  element.SetAttr("b", "9");
  EXPECT_EQ(Dump(element), "a(a=1 c=3 b=9)");
  EXPECT_EQ(element.GetAttr("B"), "9");
  EXPECT_EQ(element.AttrCount(), 3);
  EXPECT_EQ(element.AttrName(2), "b");
}

TEST(SgmlElement, SetAttrReplacesOnlyTheExactNameWhileGetAttrIgnoresCase) {
  TSGML element("a");
  // "X" and "x" are different exact names, so both entries stay and reading "x" returns the
  // earlier "X".
  element.SetAttr("X", "1");
  element.SetAttr("x", "2");
  EXPECT_EQ(Dump(element), "a(X=1 x=2)");
  EXPECT_EQ(element.GetAttr("x"), "1") << "the first entry matching without case wins";
  EXPECT_EQ(element.GetAttr("missing"), "");
}

TEST(SgmlElement, AddSubItemCreatesTheChildList) {
  TSGML element("a");
  // There is no child list before the first AddSubItem, yet SubItems still reads as empty.
  EXPECT_FALSE(element.HasSubItemList());
  EXPECT_TRUE(element.SubItems().empty());
  element.AddSubItem(std::make_unique<TSGML>("b"));
  element.AddSubItem(std::make_unique<TSGML>("c"));
  EXPECT_EQ(Dump(element), "a{b c}");
}

TEST(SgmlWriter, ElementWithAttributesAndChildren) {
  TSGML root("root");
  root.SetAttr("a", "1");
  root.AddSubItem(std::make_unique<TSGML>("b"));
  root.AddSubItem(std::make_unique<TSGML>("c"));
  // A line break follows the opening tag, and each child is indented one blank more than the
  // element. Nothing breaks the line between the last child and the closing tag.
  EXPECT_EQ(root.ToTagText(""), "<root a=\"1\">\r\n <b/> <c/></root>");
}

TEST(SgmlWriter, NestedChildrenTakeOneMoreBlankEachAndNoLineBreakAfterClosing) {
  TSGML root("r");
  auto middle = std::make_unique<TSGML>("m");
  middle->AddSubItem(std::make_unique<TSGML>("leaf"));
  root.AddSubItem(std::move(middle));
  // Traced with indent "\t": r gets "\t", m gets "\t ", and leaf gets "\t  ". The closing tags
  // reuse each element's own indent with no line break before them.
  EXPECT_EQ(root.ToTagText("\t"), "\t<r>\r\n\t <m>\r\n\t  <leaf/>\t </m>\t</r>");
}

TEST(SgmlWriter, EmptyAndMissingChildListsWriteAlike) {
  TSGML missing("a");
  TSGML empty("a");
  // An empty child list still writes the self-closing form.
  empty.CreateSubItems();
  EXPECT_EQ(missing.ToTagText(""), "<a/>");
  EXPECT_EQ(empty.ToTagText(""), "<a/>");
}

TEST(SgmlWriter, ValuesAreWrittenAsStored) {
  TSGML element("a");
  element.SetAttr("v", "50%");
  EXPECT_EQ(element.ToTagText(" "), " <a v=\"50%\"/>");
}

struct CodingCase {
  const char* plain;
  const char* encoded;
};

class TagTextCoding : public ::testing::TestWithParam<CodingCase> {};

TEST_P(TagTextCoding, EncodesAndDecodes) {
  EXPECT_EQ(EncodeTagText(GetParam().plain), GetParam().encoded);
  EXPECT_EQ(DecodeTagText(GetParam().encoded), GetParam().plain);
}

// "%" is escaped first, so "%3c" encodes to "%253c" and decodes back. The double-byte pair
// "\x83\x5c" passes through unchanged.
INSTANTIATE_TEST_SUITE_P(Table, TagTextCoding,
                         ::testing::Values(CodingCase{"", ""}, CodingCase{"plain", "plain"},
                                           CodingCase{"%", "%25"}, CodingCase{"\"", "%22"},
                                           CodingCase{"<", "%3c"}, CodingCase{">", "%3e"},
                                           CodingCase{"<a href=\"x\">", "%3ca href=%22x%22%3e"},
                                           CodingCase{"%3c", "%253c"}, CodingCase{"%%", "%25%25"},
                                           CodingCase{"\x83\x5c", "\x83\x5c"}));

struct DecodeCase {
  const char* text;
  const char* decoded;
};

class TagTextDecoding : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(TagTextDecoding, DecodesInReverseOrderAndOnlyLowerCase) {
  EXPECT_EQ(DecodeTagText(GetParam().text), GetParam().decoded);
}

// Only lowercase hex escapes decode, so "%3C%3E%2f" stays as it is. One pass removes one level:
// "%25253c" becomes "%253c". The incomplete "%3" and a trailing "%" are left alone.
INSTANTIATE_TEST_SUITE_P(Table, TagTextDecoding,
                         ::testing::Values(DecodeCase{"%3C%3E%2f", "%3C%3E%2f"},
                                           DecodeCase{"%253c", "%3c"},
                                           DecodeCase{"%25253c", "%253c"},
                                           DecodeCase{"%2522", "%22"}, DecodeCase{"%3", "%3"},
                                           DecodeCase{"100%", "100%"}));

TEST(TagValue, RoundTripsThroughTheReadersDoubleDecoding) {
  for (const char* text : {"plain", "a\"b", "50%25", "%2522", "<x>", "%"}) {
    // TagValue's output must come back to the original after two DecodeTagText passes, e.g. for
    // "%2522".
    EXPECT_EQ(DecodeTagText(DecodeTagText(TagValue(text))), text) << text;
  }
  EXPECT_EQ(TagValue("plain text 12"), "plain text 12");
}

}  // namespace
}  // namespace pelka::resource
