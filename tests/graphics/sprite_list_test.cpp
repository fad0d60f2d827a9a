/*
 * Tests TSpriteList, which takes ownership of sprites, reorders them by depth when drawing so that
 * larger depths are painted first and lie behind, frees them on ClearAll and reports which owners'
 * sprites meet a query rectangle. Bounds are measured on the surface passed in. The free function
 * Overlaps is tested with empty, touching and full-range rectangles.
 */
#include "graphics/sprite_list.h"

#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>
#include <vector>

namespace pelka::graphics {
namespace {

// Shorthand for a TRectSprite owned by owner.
std::unique_ptr<TfSprite> Box(OwnerId owner, int32_t left, int32_t top, int32_t right,
                              int32_t bottom, Colour colour, int32_t depth) {
  return std::make_unique<TRectSprite>(owner, left, top, right, bottom, colour, depth);
}

// Drawing order is 5, then 0, then -5. Pixel (3,3) lies in all three boxes and shows 0x11. Pixel
// (4,4) lies outside the first two, whose right and bottom edges at 4 are excluded.
TEST(SpriteList, LargerDepthsAreDrawnFirstAndLieBehind) {
  TSpriteList list;
  list.AddSprite(Box(1, 0, 0, 4, 4, 0x11, -5));
  list.AddSprite(Box(2, 0, 0, 4, 4, 0x22, 5));
  list.AddSprite(Box(3, 2, 2, 6, 6, 0x33, 0));
  Surface s(8, 8);
  list.DrawSorted(s);
  EXPECT_EQ(s.RawPixel(0, 0), 0x11u);  // depth -5 in front of depth 5
  EXPECT_EQ(s.RawPixel(3, 3), 0x11u);
  EXPECT_EQ(s.RawPixel(4, 4), 0x33u);
  // The list keeps the sorted order.
  ASSERT_EQ(list.size(), 3u);
  // DrawSorted sorts the list in place, largest depth first.
  EXPECT_EQ(list.at(0).Depth, 5);
  EXPECT_EQ(list.at(1).Depth, 0);
  EXPECT_EQ(list.at(2).Depth, -5);
}

TEST(SpriteList, ExtremeDepthsSort) {
  TSpriteList list;
  // Duplicates of INT_MIN and INT_MAX appear together. Their difference does not fit an int32_t,
  // so depths must be compared directly.
  for (int32_t depth : {0, INT_MIN, INT_MAX, -1, 1, INT_MIN, INT_MAX}) {
    list.AddSprite(Box(1, 0, 0, 1, 1, 1, depth));
  }
  Surface s(1, 1);
  list.DrawSorted(s);
  for (size_t i = 1; i < list.size(); ++i)
    EXPECT_GE(list.at(i - 1).Depth, list.at(i).Depth);
}

// A sprite that notes when it is freed.
class Noting : public TfSprite {
 public:
  // freed must outlive the sprite, because the destructor writes into it.
  Noting(std::vector<int>& freed, int id) : TfSprite(kNoOwner, 0, 0, 0), freed_(freed), id_(id) {}
  ~Noting() override { freed_.push_back(id_); }

 private:
  std::vector<int>& freed_;
  int id_;
};

TEST(SpriteList, ClearAllFreesLastToFirst) {
  std::vector<int> freed;
  TSpriteList list;
  for (int id = 1; id <= 3; ++id)
    list.AddSprite(std::make_unique<Noting>(freed, id));
  list.ClearAll();
  // ClearAll frees the sprites last added first, and the emptied list still accepts new sprites.
  EXPECT_EQ(freed, (std::vector<int>{3, 2, 1}));
  EXPECT_EQ(list.size(), 0u);
  list.AddSprite(std::make_unique<Noting>(freed, 4));
  EXPECT_EQ(list.size(), 1u);
}

TEST(SpriteList, HitTestIsStrict) {
  // A 16-pixel-wide box centred at (100, 50): hit for x from 93 to 107.
  TSpriteList list;
  list.AddSprite(Box(7, 92, 42, 108, 58, 1, 0));
  Surface s(1, 1);
  struct Case {
    int32_t x, y;
    bool hit;
  };
  // Each query is a 1 by 1 rectangle. The box's outermost column and row (x 92, y 42) do not hit,
  // even though the query touches them. INT_MAX - 1 keeps c.x + 1 within int32_t.
  const Case cases[] = {{92, 50, false},      {93, 50, true},          {100, 50, true},
                        {107, 50, true},      {108, 50, false},        {100, 42, false},
                        {100, 43, true},      {100, 57, true},         {100, 58, false},
                        {INT_MIN, 50, false}, {INT_MAX - 1, 50, false}};
  for (const Case& c : cases) {
    std::vector<OwnerId> owners = list.OwnersAt(s, {c.x, c.y, c.x + 1, c.y + 1});
    EXPECT_EQ(owners.size(), c.hit ? 1u : 0u) << c.x << "," << c.y;
  }
}

TEST(SpriteList, HitTestListsEachOwnerOnceInListOrder) {
  TSpriteList list;
  list.AddSprite(Box(5, 0, 0, 20, 20, 1, 0));
  list.AddSprite(Box(3, 0, 0, 20, 20, 1, 0));
  list.AddSprite(Box(5, 0, 0, 20, 20, 1, 0));
  list.AddSprite(Box(5, 0, 0, 20, 20, 1, 0));
  list.AddSprite(Box(kNoOwner, 0, 0, 20, 20, 1, 0));
  list.AddSprite(Box(8, 30, 30, 40, 40, 1, 0));  // elsewhere
  list.AddSprite(Box(9, 10, 10, 11, 20, 1, 0));  // one pixel wide: never hit
  list.AddSprite(std::make_unique<TMapSprite>(4, 0, 0, nullptr, 20, 20, 0, 0, 20, 20, 255, 0));
  Surface s(1, 1);
  // Owner 5 has three sprites but is listed once, at its first place. The kNoOwner box, the
  // one-pixel-wide box of owner 9 and the map sprite of owner 4, which has no source, are never
  // reported.
  EXPECT_EQ(list.OwnersAt(s, {10, 10, 11, 11}), (std::vector<OwnerId>{5, 3}));
  // A larger query rectangle reaches further.
  EXPECT_EQ(list.OwnersAt(s, {18, 18, 34, 34}), (std::vector<OwnerId>{5, 3, 8}));
}

// The text's bounds run from (10,10) to 10 plus the extent that s gives for the text, so a query
// starting at 10 + width lies just past the right edge.
TEST(SpriteList, HitTestMeasuresTextOnTheGivenSurface) {
  TSpriteList list;
  list.AddSprite(std::make_unique<TTxtSprite>(6, 10, 10, "ABCD", 0xFFFFFF, 12, 0, "", FontStyle{}));
  Surface s(1, 1);
  Size extent = s.TextExtent("ABCD", 12);
  ASSERT_GT(extent.width, 4);
  EXPECT_EQ(list.OwnersAt(s, {12, 12, 13, 13}).size(), 1u);
  EXPECT_EQ(list.OwnersAt(s, {10 + extent.width, 12, 11 + extent.width, 13}).size(), 0u);
}

// Edges that only touch do not overlap, and a zero-size rectangle never overlaps. Each case is
// checked in both argument orders. Rectangles spanning the whole int32_t range must be compared
// without overflow.
TEST(Overlaps, RectanglesOfAnySize) {
  struct Case {
    Rect a, b;
    bool overlap;
  };
  const Case cases[] = {
      {{0, 0, 10, 10}, {5, 5, 15, 15}, true},
      {{0, 0, 10, 10}, {10, 0, 20, 10}, false},  // touching edges
      {{0, 0, 10, 10}, {9, 0, 20, 10}, true},
      {{0, 0, 0, 0}, {0, 0, 0, 0}, false},
      {{INT_MIN, INT_MIN, INT_MAX, INT_MAX}, {0, 0, 4, 4}, true},
      {{INT_MIN, INT_MIN, INT_MAX, INT_MAX}, {INT_MIN, INT_MIN, INT_MAX, INT_MAX}, true},
      {{INT_MIN, 0, INT_MIN + 2, 2}, {INT_MAX - 2, 0, INT_MAX, 2}, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Overlaps(c.a, c.b), c.overlap)
        << c.a.left << "," << c.a.top << "," << c.a.right << "," << c.a.bottom << " / " << c.b.left
        << "," << c.b.top << "," << c.b.right << "," << c.b.bottom;
    EXPECT_EQ(Overlaps(c.b, c.a), c.overlap);
  }
}

}  // namespace
}  // namespace pelka::graphics
