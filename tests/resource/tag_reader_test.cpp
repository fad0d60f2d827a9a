/*
 * Checks TagReader on single documents: a table of inputs against the expected dump and console
 * alerts, the plain "Tag Error" raised when a text holds no complete tag, resuming a read through
 * ParseElement's position, round trips through ToTagText, the nesting depth limit, and how the
 * profiler counts reads. Each test makes its own RecordingConsole, so the alerts compared are only
 * those of that test's reader.
 */
#include "resource/tag_reader.h"

#include <gtest/gtest.h>

#include "markup_dump.h"
#include "platform/headless/headless_backend.h"
#include "recording_console.h"
#include "services/time_analyzer.h"

namespace pelka::resource {
namespace {

using testing::Dump;
using testing::RecordingConsole;

// `dump` is Dump's text: the tag name, attributes in parentheses, child elements in braces, with
// "a{}" for empty content and plain "a" for a tag with no content at all; `alerts` are the
// console's alert lines in order.
struct ReadCase {
  const char* name;
  std::string text;
  std::string dump;
  std::vector<std::string> alerts;
};

class TagReading : public ::testing::TestWithParam<ReadCase> {};

TEST_P(TagReading, ReadsTheFirstElement) {
  RecordingConsole console;
  TagReader reader(console);
  // Only the first element is returned; text before it and anything after its end are ignored.
  const std::unique_ptr<TSGML> element = reader.ReadTagDocument(GetParam().text);
  EXPECT_EQ(Dump(*element), GetParam().dump);
  EXPECT_EQ(console.Alerts(), GetParam().alerts);
}

// Each alert starts with this prefix, followed by the unread rest of the text or by nothing.
const std::string kInvalid = "invalid Tag : ";

// A leaf tag (class, globalvalue, link, generator, cpattern, compared with case) takes no content
// even without a slash, so a later closing tag ends the enclosing list and drops the siblings
// after it. Values are percent-decoded twice: "%253c" becomes "%3c" and then "<". Only
// double-quoted values count, a name is the word run just before "=", and the first ">" ends a tag
// even inside a value.
INSTANTIATE_TEST_SUITE_P(
    Table, TagReading,
    ::testing::Values(
        ReadCase{"SelfClosingWithAttributes", "<a x=\"1\" y=\"2\"/>", "a(x=1 y=2)", {}},
        ReadCase{"ClosingNameIsNotCompared", "<a><b/></c>", "a{b}", {}},
        ReadCase{"EmptyContent", "<a></a>", "a{}", {}},
        ReadCase{"ClosingTagWithoutName", "<a><b/></>", "a{b}", {}},
        ReadCase{"LeafWithoutSlashHasNoContent",
                 "<list><globalvalue name=\"$x\" value=\"0\"><b/></list>",
                 "list{globalvalue(name=$x value=0) b}",
                 {}},
        ReadCase{"LeafClosingTagClosesTheEnclosingList",
                 "<list><class src=\"a\"></class><b/></list>",
                 "list{class(src=a)}",
                 {}},
        ReadCase{"EveryLeafName",
                 "<r><class><globalvalue><link><generator><cpattern></r>",
                 "r{class globalvalue link generator cpattern}",
                 {}},
        ReadCase{
            "LeafNamesCompareWithCase", "<CLASS src=\"a\"><b/></CLASS>", "CLASS(src=a){b}", {}},
        ReadCase{"ValueDecodedTwice", "<a v=\"%253c\" w=\"%2522\"/>", "a(v=< w=\")", {}},
        ReadCase{"UnquotedAndSingleQuotedValuesIgnored", "<a y=3 z='4' w=\"5\"/>", "a(w=5)", {}},
        ReadCase{"RepeatedNameKeepsTheLastValue", "<a x=\"1\" x=\"2\"/>", "a(x=2)", {}},
        ReadCase{"AttributesWithoutBlanksBetween", "<a x=\"\"y=\"2\"/>", "a(x= y=2)", {}},
        ReadCase{"NameIsTheWordRunBeforeTheEquals", "<a b-c=\"1\" =\"e\"/>", "a(c=1 =e)", {}},
        ReadCase{"BlankAroundEqualsIsNoAttribute", "<a x = \"1\"/>", "a", {}},
        ReadCase{"QuoteWithoutEndIsNoAttribute", "<a x=\"1/>", "a", {}},
        ReadCase{"NameStopsAtFirstNonWordByte",
                 "<a1_B\x83\x5c x=\"\x83\x5c\"/>",
                 "a1_B(x=\x83\x5c)",
                 {}},
        ReadCase{"TextAroundIsIgnored", "junk\r\n<a>\r\n text <b/>\r\n</a> <c/>", "a{b}", {}},
        ReadCase{"GreaterThanInsideValueEndsTheTag", "<a b=\"x>y\"/>", "a{}", {kInvalid + "y\"/>"}},
        ReadCase{"SlashBeforeBlankIsNotSelfClosing", "<a/ ><b/></a>", "a{b}", {}},
        ReadCase{"CommentReadsAsNamelessElement", "<a><!-- c --><b/></a>", "a{{b}}", {kInvalid}},
        ReadCase{"UnclosedElement", "<a>", "a{}", {kInvalid}},
        ReadCase{"TruncatedInsideNesting", "<a><b>text", "a{b{}}", {kInvalid + "text", kInvalid}},
        ReadCase{"ClosingTagAlone", "</x> <y/>", "{y}", {kInvalid}},
        ReadCase{"RunOfLessThansIsOneTag", "<<<a>", "{}", {kInvalid}},
        ReadCase{"LessThanWithoutGreaterInContent", "<a><b", "a{}", {kInvalid + "<b"}}),
    [](const auto& info) { return info.param.name; });

TEST(TagReader, NoTagRaisesTagError) {
  RecordingConsole console;
  TagReader reader(console);
  // None of these holds a "<" followed by a ">", so each one must raise exactly "Tag Error" and
  // not an alert.
  for (const char* text : {"", "no tags here", "<unterminated", "> <"}) {
    try {
      reader.ReadTagDocument(text);
      ADD_FAILURE() << "no error for: " << text;
    } catch (const TagError& error) {
      EXPECT_EQ(error.message(), "Tag Error") << text;
    }
  }
}

TEST(TagReader, ParseElementLeavesThePositionAfterTheElement) {
  RecordingConsole console;
  TagReader reader(console);
  const std::string text = "<a/>x<link src=\"s\"><b><c/></b>tail";
  // `position` is read and advanced. After "<a/>" it is 4, at the "x". The link element is a leaf
  // and ends at its own ">", so the next call starts at "<b>". The last call finds no tag in
  // "tail" and throws.
  size_t position = 0;
  EXPECT_EQ(Dump(*reader.ParseElement(text, position)), "a");
  EXPECT_EQ(position, 4u);
  EXPECT_EQ(Dump(*reader.ParseElement(text, position)), "link(src=s)");
  EXPECT_EQ(text.substr(position), "<b><c/></b>tail");
  EXPECT_EQ(Dump(*reader.ParseElement(text, position)), "b{c}");
  EXPECT_EQ(text.substr(position), "tail");
  EXPECT_THROW(reader.ParseElement(text, position), TagError);
}

TEST(TagReader, ReadingAndWritingAgree) {
  RecordingConsole console;
  TagReader reader(console);
  // Empty content is written back as a self-closing tag, while the blanks and CRLF between
  // children survive a read and a write unchanged.
  EXPECT_EQ(reader.ReadTagDocument("<a x=\"1\" y=\"2\"/>")->ToTagText(""), "<a x=\"1\" y=\"2\"/>");
  EXPECT_EQ(reader.ReadTagDocument("<a></a>")->ToTagText(""), "<a/>");
  const std::string written = "<root a=\"1\">\r\n <b/> <c/></root>";
  EXPECT_EQ(reader.ReadTagDocument(written)->ToTagText(""), written);
}

// Builds `depth` opening tags followed by as many closing ones, so every element is closed
// properly.
std::string Nested(int depth) {
  std::string text;
  for (int i = 0; i < depth; ++i)
    text += "<a>";
  for (int i = 0; i < depth; ++i)
    text += "</a>";
  return text;
}

TEST(TagReader, FollowsNestingUpToTheLimitAndRefusesDeeper) {
  RecordingConsole console;
  TagReader reader(console);
  // Exactly kMaxDepth levels are accepted, and one level more is refused.
  EXPECT_NO_THROW(reader.ReadTagDocument(Nested(TagReader::kMaxDepth)));
  EXPECT_THROW(reader.ReadTagDocument(Nested(TagReader::kMaxDepth + 1)), TagError);
  std::string unclosed;
  // The unclosed run must be refused by the depth check alone, with no "invalid Tag" alert from
  // content that ran out.
  for (int i = 0; i < 100000; ++i)
    unclosed += "<a>";
  EXPECT_THROW(reader.ReadTagDocument(unclosed), TagError);
  EXPECT_TRUE(console.Alerts().empty()) << "refused before any content was read to its end";
  // The refusal leaves the reader as it was.
  EXPECT_EQ(Dump(*reader.ReadTagDocument("<a><b/></a>")), "a{b}");
}

TEST(TagReader, MeasuresTheOutermostReadOnce) {
  platform::VirtualClock clock;
  // The virtual clock stands in for time, so only the pass count is checked.
  services::TTimeAnalyzer profiler(clock);
  profiler.ResetSections();
  RecordingConsole console;
  // The profiler is optional; this reader reports to it.
  TagReader reader(console, &profiler);
  reader.ReadTagDocument("<a><b><c/></b></a>");
  // The nested b and c inside the one document add no passes, so three elements count as one pass.
  EXPECT_EQ(profiler.Value(platform::kSectionReadTag, services::TTimeAnalyzer::kPasses), 1);
  EXPECT_THROW(reader.ReadTagDocument(Nested(TagReader::kMaxDepth + 1)), TagError);
  // A read refused for its depth still counts its pass.
  EXPECT_EQ(profiler.Value(platform::kSectionReadTag, services::TTimeAnalyzer::kPasses), 2);
}

}  // namespace
}  // namespace pelka::resource
