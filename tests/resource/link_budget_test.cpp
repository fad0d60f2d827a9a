// The links of one load read at most kMaxLinkedFilesPerLoad files and kMaxLinkedBytesPerLoad
// bytes in all, a file linked twice counting twice, and the load makes at most
// kMaxResourcesPerLoad resources; the next load starts afresh.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "resource/resource_kinds.h"
#include "world_fixture.h"

namespace pelka::resource {
namespace {

using testing::WorldTest;
using Files = std::vector<std::pair<std::string, std::string>>;

// Builds a list named `name` whose body holds `count` links to `target`, one per CRLF line; a
// count of zero gives a list with no links.
std::string Links(const std::string& name, const std::string& target, int count) {
  std::string text = "<resourcelist name=\"" + name + "\">\r\n";
  for (int i = 0; i < count; ++i)
    text += "<link src=\"" + target + "\"/>\r\n";
  return text + "</resourcelist>\r\n";
}

// l0.res links l1.res twice, which links l2.res twice, and so on: 2^(levels+1) - 1 reads.
Files FanOut(int levels) {
  // Each level file links the next twice, so level k is read 2^k times once l0.res is linked:
  // FanOut(8) reads 511 files, within 1000, while FanOut(12) reads 8191.
  Files files;
  for (int level = 0; level < levels; ++level) {
    files.emplace_back("l" + std::to_string(level) + ".res",
                       Links("l", "l" + std::to_string(level + 1) + ".res", 2));
  }
  files.emplace_back("l" + std::to_string(levels) + ".res", "<resourcelist name=\"end\"/>");
  return files;
}

// The page links leaf.res `count` times: count + 1 files.
Files SameLeaf(int count) {
  return {{"l0.res", Links("page", "leaf.res", count)}, {"leaf.res", "<param name=\"p\"/>"}};
}

// The page links a file of one MiB `count` times.
Files BigLeaf(int count) {
  return {{"l0.res", Links("page", "big.res", count)},
          {"big.res", "<param name=\"p\"/>" + std::string(1024 * 1024, ' ')}};
}

// The page links a file of `params` resources `count` times.
Files ManyResources(int count, int params) {
  std::string big = "<resourcelist name=\"big\">";
  // Params go into parts of at most 200000. For 500000 the parts hold 200000, 200000 and 100000,
  // so each read of big.res makes 500000 params and four lists. Two reads make 1000008, which is
  // past 1000000.
  for (int left = params; left > 0; left -= 200'000) {
    big += "<resourcelist name=\"part\">";
    for (int i = 0; i < std::min(left, 200'000); ++i)
      big += "<param/>";
    big += "</resourcelist>";
  }
  return {{"l0.res", Links("page", "big.res", count)}, {"big.res", big + "</resourcelist>"}};
}

// One row of the table: `name` becomes the test's name, and `refusal` must appear somewhere in the
// error's message.
struct BudgetCase {
  const char* name;
  Files files;
  const char* refusal;  // nullptr: the load succeeds
};

class LinkBudget : public WorldTest, public ::testing::WithParamInterface<BudgetCase> {};

// Whether the load succeeds or is refused, it must leave no file open, the creation depth back at
// zero and no alert, since a refusal comes only as the thrown error.
TEST_P(LinkBudget, BoundsOneLoad) {
  for (const auto& [name, content] : GetParam().files)
    WriteFile(name, content);
  if (!GetParam().refusal) {
    EXPECT_NE(ReadResourceText(world, "<link src=\"l0.res\"/>"), nullptr);
  } else {
    try {
      ReadResourceText(world, "<link src=\"l0.res\"/>");
      // ADD_FAILURE rather than FAIL lets the test go on to the checks below.
      ADD_FAILURE() << "no error";
    } catch (const platform::Error& error) {
      // Only a substring is matched because the message begins with the path of the file that
      // crossed the budget.
      EXPECT_NE(error.message().find(GetParam().refusal), std::string::npos) << error.message();
    }
  }
  EXPECT_TRUE(world.open_files().empty());
  EXPECT_EQ(world.creation_depth(), 0);
  EXPECT_TRUE(console.Alerts().empty());
}

// Each text starts with a space, as it follows the path of the offending file.
constexpr const char* kTooManyFiles =
    " is one linked file more than the 1000 that one load may read";
constexpr const char* kTooManyBytes = " brings the linked files of one load past 64 MiB";
constexpr const char* kTooManyResources = "one load makes more than 1000000 resources";

// SameLeaf(999) reads exactly 1000 files, and BigLeaf(63) reads 63 copies of just over one MiB:
// each is the largest load of its kind that still fits.
INSTANTIATE_TEST_SUITE_P(
    Table, LinkBudget,
    ::testing::Values(BudgetCase{"FanOutOfThirteenLevels", FanOut(12), kTooManyFiles},
                      BudgetCase{"FanOutWithinTheBudget", FanOut(8), nullptr},
                      BudgetCase{"OneFileLinkedOnceTooOften", SameLeaf(1000), kTooManyFiles},
                      BudgetCase{"OneFileLinkedUpToTheBudget", SameLeaf(999), nullptr},
                      BudgetCase{"BigFilesPastTheBytes", BigLeaf(64), kTooManyBytes},
                      BudgetCase{"BigFilesWithinTheBytes", BigLeaf(63), nullptr},
                      BudgetCase{"ResourcesPastTheBudget", ManyResources(2, 500'000),
                                 kTooManyResources}),
    [](const auto& info) { return info.param.name; });

// bomb.res links l0.res twice, so its load reads 1 + 2 × (1 + 999) = 2001 files and is refused.
// l0.res alone reads exactly 1000 files, which still fits after the refusal and on every later
// load.
TEST_F(WorldTest, EachLoadOfLinksHasABudgetOfItsOwn) {
  for (const auto& [name, content] : SameLeaf(999))
    WriteFile(name, content);
  WriteFile("bomb.res", Links("bomb", "l0.res", 2));
  EXPECT_THROW(LoadLinkedFile(world, "bomb.res"), platform::Error);
  EXPECT_NE(LoadLinkedFile(world, "l0.res"), nullptr);
  EXPECT_NE(ReadResourceText(world, "<link src=\"l0.res\"/>"), nullptr);
  EXPECT_NE(LoadLinkedFile(world, "l0.res"), nullptr);
}

TEST_F(WorldTest, TheFileOverTheBudgetIsNamed) {
  for (const auto& [name, content] : SameLeaf(1000))
    WriteFile(name, content);
  try {
    LoadLinkedFile(world, "l0.res");
    FAIL() << "no error";
  } catch (const platform::Error& error) {
    // SameLeaf(1000) reads 1001 files, and the 1001st is the last read of leaf.res, so the message
    // is exactly that file's full path followed by the text.
    EXPECT_EQ(error.message(), Path("leaf.res") + kTooManyFiles);
  }
}

}  // namespace
}  // namespace pelka::resource
