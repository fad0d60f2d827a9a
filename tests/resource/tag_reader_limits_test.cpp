// The reader takes tags of up to TagReader::kMaxAttributes attributes and elements holding up to
// TagReader::kMaxChildren elements, and refuses one more with a Tag Error that says which limit.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "recording_console.h"
#include "resource/tag_reader.h"

namespace pelka::resource {
namespace {

using testing::RecordingConsole;

std::string TagOfAttributes(size_t count) {
  std::string text = "<a";
  for (size_t i = 0; i < count; ++i)
    text += " x" + std::to_string(i) + "=\"\"";
  return text + "/>";
}

// Every attribute has the same name: the settings replace each other, yet each one is read.
std::string TagOfOneAttributeRepeated(size_t count) {
  std::string text = "<a";
  for (size_t i = 0; i < count; ++i)
    text += " x=\"" + std::to_string(i % 10) + "\"";
  return text + "/>";
}

std::string ElementOfChildren(size_t count) {
  std::string text = "<a>";
  for (size_t i = 0; i < count; ++i)
    text += "<b/>";
  return text + "</a>";
}

// `count` elements in all, in groups that each stay within the limit of children.
std::string TextOfElements(size_t count) {
  std::string text = "<r>";
  for (size_t left = count - 1; left > 0;) {
    const size_t group = std::min<size_t>(left, 200'000);
    text += "<g>";
    for (size_t i = 1; i < group; ++i)
      text += "<b/>";
    text += "</g>";
    left -= group;
  }
  return text + "</r>";
}

// The children sit one level down: the limit holds for every element, not only the outermost.
std::string NestedElementOfChildren(size_t count) {
  return "<r><c/>" + ElementOfChildren(count) + "</r>";
}

struct LimitCase {
  const char* name;
  std::string (*text)(size_t);
  size_t limit;
  const char* refusal;
};

class ReaderLimit : public ::testing::TestWithParam<LimitCase> {};

TEST_P(ReaderLimit, TakesTheLimitAndRefusesOneMore) {
  RecordingConsole console;
  TagReader reader(console);
  EXPECT_NO_THROW(reader.ReadTagDocument(GetParam().text(GetParam().limit)));
  try {
    reader.ReadTagDocument(GetParam().text(GetParam().limit + 1));
    ADD_FAILURE() << "one more was taken";
  } catch (const TagError& error) {
    EXPECT_EQ(error.message(), GetParam().refusal);
  }
  EXPECT_TRUE(console.lines.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Table, ReaderLimit,
    ::testing::Values(LimitCase{"Attributes", TagOfAttributes, TagReader::kMaxAttributes,
                                "Tag Error: a tag holds more than 100000 attributes"},
                      LimitCase{"RepeatedAttribute", TagOfOneAttributeRepeated,
                                TagReader::kMaxAttributes,
                                "Tag Error: a tag holds more than 100000 attributes"},
                      LimitCase{"Children", ElementOfChildren, TagReader::kMaxChildren,
                                "Tag Error: an element holds more than 250000 elements"},
                      LimitCase{"ChildrenOfANestedElement", NestedElementOfChildren,
                                TagReader::kMaxChildren,
                                "Tag Error: an element holds more than 250000 elements"},
                      LimitCase{"ElementsOfAText", TextOfElements, TagReader::kMaxElements,
                                "Tag Error: a text holds more than 1000000 elements"}),
    [](const auto& info) { return info.param.name; });

TEST(ReaderLimit, ADuplicateAttributeReplacesTheEarlierAndMovesToTheEnd) {
  RecordingConsole console;
  TagReader reader(console);
  std::string text = "<a";
  for (int i = 0; i < 40; ++i)
    text += " x" + std::to_string(i) + "=\"" + std::to_string(i) + "\"";
  text += " x3=\"again\" x17=\"again\" x3=\"last\"/>";
  const auto replaced = reader.ReadTagDocument(text);
  ASSERT_EQ(replaced->AttrCount(), 40);
  EXPECT_EQ(replaced->AttrName(0), "x0");
  EXPECT_EQ(replaced->AttrName(3), "x4") << "x3 left its place";
  EXPECT_EQ(replaced->AttrName(38), "x17");
  EXPECT_EQ(replaced->AttrValue(38), "again");
  EXPECT_EQ(replaced->AttrName(39), "x3");
  EXPECT_EQ(replaced->AttrValue(39), "last");
  EXPECT_EQ(replaced->GetAttr("X3"), "last");
}

}  // namespace
}  // namespace pelka::resource
