/*
 * Tests how TPatternList numbers patterns across the sets added to it. Sets are numbered in the
 * order they are added, empty sets take no numbers, and the same set added twice is numbered
 * twice. Numbers outside the range locate to -1 and size to zero. It also checks the report made
 * when a pattern is found in set 201, and when TPatRects sets its surface's colour key.
 */
#include "graphics/pattern_list.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace pelka::graphics {
namespace {

// Element i is {i, 0, 2i + 1, 2i + 3}, keyed i, so its size is i + 1 by 2i + 3; for example,
// element 2 is 3 by 7.
std::unique_ptr<TPatRects> SetOf(int count) {
  auto set = std::make_unique<TPatRects>();
  for (int i = 0; i < count; ++i)
    set->Elements.push_back({i, 0, i + 1 + i, 2 * i + 3, i});
  return set;
}

class PatternList : public testing::Test {
 protected:
  // Sets of 3, 0 and 2 patterns: numbers 0 to 2 in the first, 3 and 4 in the third.
  void SetUp() override {
    for (int count : {3, 0, 2}) {
      sets_.push_back(SetOf(count));
      list_.AddPatternSet(sets_.back().get());
    }
  }
  std::vector<std::unique_ptr<TPatRects>> sets_;
  TPatternList list_;
};

TEST_F(PatternList, Locate) {
  using L = TPatternList::Location;
  struct Case {
    int64_t n;
    L at;
  };
  // Pattern 3 skips the empty set 1 and is the first element of set 2. Any number outside 0 to 4,
  // however far, gives {-1, -1}.
  const Case cases[] = {{0, {0, 0}},           {2, {0, 2}},          {3, {2, 0}},
                        {4, {2, 1}},           {5, {-1, -1}},        {-1, {-1, -1}},
                        {INT64_MIN, {-1, -1}}, {1LL << 40, {-1, -1}}};
  for (const Case& c : cases) {
    L at = list_.Locate(c.n);
    EXPECT_EQ(at.set, c.at.set) << c.n;
    EXPECT_EQ(at.index, c.at.index) << c.n;
  }
  EXPECT_EQ(list_.PatternCount(), 5);
}

TEST_F(PatternList, PatternSize) {
  EXPECT_EQ(list_.PatternSize(0), (Size{1, 3}));
  EXPECT_EQ(list_.PatternSize(2), (Size{3, 7}));
  // Pattern 4 is element 1 of the third set, 2 by 5.
  EXPECT_EQ(list_.PatternSize(4), (Size{2, 5}));
  EXPECT_EQ(list_.PatternSize(5), (Size{0, 0}));
  EXPECT_EQ(list_.PatternSize(-3), (Size{0, 0}));
}

TEST_F(PatternList, TruncateAt) {
  list_.TruncateAt(99);  // no such pattern: nothing happens
  EXPECT_EQ(list_.SetCount(), 3);
  list_.TruncateAt(4);  // the set holding pattern 4 and every later one go
  // Truncation drops whole sets: pattern 3 shares set 2 with pattern 4, so only 3 patterns are
  // left.
  EXPECT_EQ(list_.SetCount(), 2);
  EXPECT_EQ(list_.PatternCount(), 3);
  list_.TruncateAt(0);
  EXPECT_EQ(list_.SetCount(), 0);
  EXPECT_EQ(list_.Locate(0).set, -1);
}

TEST_F(PatternList, TheSameSetTwiceNumbersItTwice) {
  list_.AddPatternSet(sets_[0].get());
  // 3 + 0 + 2 + 3 = 8 patterns; pattern 6 is element 1 of the re-added first set.
  EXPECT_EQ(list_.PatternCount(), 8);
  TPatternList::Found found = list_.Lookup(6);
  EXPECT_EQ(found.set, sets_[0].get());
  EXPECT_EQ(found.element, &sets_[0]->Elements[1]);
}

TEST(PatternListReport, ASetBeyondThe200thIsReported) {
  std::vector<std::unique_ptr<TPatRects>> sets;
  TPatternList list;
  std::vector<std::string> reports;
  list.set_report([&](const std::string& text) { reports.push_back(text); });
  // 202 sets of one pattern each, so pattern n lies in set n.
  for (int i = 0; i < 202; ++i) {
    sets.push_back(SetOf(1));
    list.AddPatternSet(sets.back().get());
  }
  EXPECT_EQ(list.Locate(200).set, 200);
  EXPECT_TRUE(reports.empty());
  EXPECT_EQ(list.Locate(201).set, 201);
  // Locating pattern 200 makes no report; locating pattern 201 makes one.
  EXPECT_EQ(reports, (std::vector<std::string>{"201??"}));
}

TEST(PatternSet, UseColorKeySetsTheKeyOnlyWhenItChanges) {
  TPatRects set;
  set.Surface = Surface(2, 2);
  TPatElem red{1, 1, 2, 2, 0x0000FF};
  TPatElem green{1, 1, 2, 2, 0x00FF00};
  EXPECT_EQ(set.CurrentKey, -2);
  EXPECT_FALSE(set.Surface.has_color_key());
  set.UseColorKey(red);
  EXPECT_EQ(set.CurrentKey, 0x0000FF);
  EXPECT_EQ(set.Surface.color_key(), 0x0000FFu);
  // Changed behind the set's back: the same element does not set the key again.
  set.Surface.SetColorKey(0x123456);
  set.UseColorKey(red);
  EXPECT_EQ(set.Surface.color_key(), 0x123456u);
  set.UseColorKey(green);
  EXPECT_EQ(set.Surface.color_key(), 0x00FF00u);
  EXPECT_EQ(set.CurrentKey, 0x00FF00);
}

}  // namespace
}  // namespace pelka::graphics
