// Panel natives called as the interpreter calls them: a panel is a host reference to a picture
// of its own, drawn on at once and shown through the display list as a wrapping view. Anything
// but a live panel reference as the first argument draws nothing.
#include "graphics/panel_natives.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "graphics/font_library.h"
#include "platform/error.h"
#include "vm/messages.h"
#include "vm/native_caller.h"
#include "vm/value_ops.h"

namespace pelka::graphics {
namespace {

using vm::IntValue;
using vm::TValueRec;

// These values put red in the lowest byte and blue in the highest of the three, so kRed reads back
// from _n_getPixel as 255.
constexpr Colour kRed = 0x0000FF;
constexpr Colour kBlue = 0xFF0000;
constexpr Colour kGreen = 0x00FF00;
// IPAGothic, opened from its file, so that text is drawn the same on every machine.
constexpr const char* kPinned = "PanelGothic";
// kPinned is only a name, registered for this file through FontLibrary::SetFaceFile in the text
// test.
constexpr const char* kIpaGothicFile = "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf";

// A stage that only stores what the natives give it: views land in list, and patterns are looked
// up in patterns. DrawingStep always answers false, which the view test relies on when it checks a
// view added outside a drawing step.
class Stage : public SpriteStage {
 public:
  TSpriteList& DisplayList() override { return list; }
  const TPatternList& Patterns() override { return patterns; }
  Surface& TargetSurface() override { return target; }
  bool DrawingStep() override { return false; }
  void SetWindowSize(int32_t, int32_t, bool) override {}

  TSpriteList list;
  TPatternList patterns;
  // The same size as the screen-sized panels in the view tests, so a 560 by 384 view covers the
  // whole target.
  Surface target{560, 384};
};

class PanelNativesTest : public vm::testing::NativeCallerTest {
 protected:
  // Binds the panel natives to this stage and font state before any Call. Stage, font and set are
  // members, so they are built before this body runs.
  PanelNativesTest() {
    Bind(PanelNatives(stage, font));
    // Pattern 0: a 4 by 2 picture whose top-left pixel is its key.
    set.Surface = Surface(6, 4);
    // Every pixel gets its own value from 0x100 upward, none of them black, so a drawn pixel shows
    // which source pixel it came from.
    for (int y = 0; y < 4; ++y) {
      for (int x = 0; x < 6; ++x)
        set.Surface.SetPixel(x, y, 0x100 + y * 6 + x);
    }
    // The element spans columns 1 to 4 and rows 1 to 2, since right and bottom are exclusive. Its
    // key is the value at (1, 1), so drawing it leaves that one pixel out.
    set.Elements = {{1, 1, 5, 3, static_cast<int32_t>(set.Surface.RawPixel(1, 1))}};
    // Only a pointer is passed; set is a member beside stage, so it lives as long as the stage
    // does.
    stage.patterns.AddPatternSet(&set);
  }

  TValueRec NewPanel(int32_t width, int32_t height) {
    // The test fails at once if the answer is not a host reference, but the value is still
    // returned.
    const TValueRec panel = Call("Panel._n_init", {IntValue(width), IntValue(height)});
    EXPECT_EQ(panel.tag, vm::kTagHost);
    return panel;
  }
  Surface& PictureOf(const TValueRec& panel) {
    // Reads the panel's picture straight from the host table, past the natives. The result of Get
    // is used without a check, so this is only for live panels.
    return machine.hosts().Get<TPanelSurface>(panel.payload)->surface();
  }
  int32_t PixelOf(const TValueRec& panel, int32_t x, int32_t y) {
    // The answer is an int: the pixel's colour, or -1 outside the panel, as the cases below show.
    const TValueRec colour = Call("Panel._n_getPixel", {panel, IntValue(x), IntValue(y)});
    EXPECT_EQ(colour.tag, vm::kTagInt);
    return vm::IntOf(colour);
  }
  void Fill(const TValueRec& panel, int32_t x1, int32_t y1, int32_t x2, int32_t y2, Colour c) {
    // x2 and y2 are exclusive: Fill(panel, 5, 6, 15, 16, c) colours columns 5 to 14 and rows 6 to
    // 15.
    Call("Panel._n_fillRect", {panel, IntValue(x1), IntValue(y1), IntValue(x2), IntValue(y2),
                               IntValue(static_cast<int32_t>(c))});
  }
  // _n_draw with every argument given.
  void Show(const TValueRec& panel, int32_t x, int32_t y, int32_t width, int32_t height,
            int32_t scroll_x, int32_t scroll_y, int32_t view_width, int32_t view_height,
            int32_t alpha) {
    // The ninth argument after the panel is always 5, the depth the view test finds on the queued
    // view.
    Call("Panel._n_draw", {panel, IntValue(x), IntValue(y), IntValue(width), IntValue(height),
                           IntValue(scroll_x), IntValue(scroll_y), IntValue(view_width),
                           IntValue(view_height), IntValue(5), IntValue(alpha)});
  }

  Stage stage;
  SpriteNativeState font;
  TPatRects set;
};

TEST_F(PanelNativesTest, BoundInTheBootsOrder) {
  // The natives are listed in a fixed order, all under the class name Panel.
  std::vector<std::string> names;
  for (const vm::NativeEntry& entry : PanelNatives(stage, font)) {
    EXPECT_EQ(entry.class_name, "Panel");
    names.push_back(entry.name);
  }
  EXPECT_EQ(names,
            (std::vector<std::string>{"_n_drawSprite", "_n_drawLine", "_n_getPixel", "_n_fillRect",
                                      "_n_drawText", "_n_draw", "_n_init", "_n_free"}));
}

// Panels together hold at most kMaxPanelPixels: one more is refused with the panels'
// out-of-memory error, and a freed panel gives its pixels back.
TEST_F(PanelNativesTest, AllPanelsTogetherHaveALimit) {
  // The loop keeps adding 4096 by 4096 panels while the running total stays within
  // kMaxPanelPixels. The 1 by 1 panel after them must then be refused, and freeing one of them
  // must make room for another.
  const int32_t side = 4096;
  std::vector<TValueRec> panels;
  for (int64_t held = 0; held + int64_t{side} * side <= kMaxPanelPixels;
       held += int64_t{side} * side)
    panels.push_back(NewPanel(side, side));
  // ADD_FAILURE is used rather than EXPECT_THROW so that the error's message can be compared as
  // well.
  try {
    Call("Panel._n_init", {IntValue(1), IntValue(1)});
    ADD_FAILURE() << "one pixel more was taken";
  } catch (const platform::Error& error) {
    EXPECT_EQ(error.message(), vm::MsgOutOfMemory("classes.scr.Panel"));
  }
  Call("Panel._n_free", {panels.back()});
  NewPanel(side, side);
  // A refused size takes nothing.
  EXPECT_THROW(Call("Panel._n_init", {IntValue(20000), IntValue(20000)}), platform::Error);
}

TEST_F(PanelNativesTest, NewPanelIsBlackAndKeyedByBlack) {
  const TValueRec panel = NewPanel(30, 20);
  // The text form of a panel reference is its host class name.
  EXPECT_EQ(vm::ToText(machine, panel), "TPanelSurface");
  const Surface& picture = PictureOf(panel);
  EXPECT_EQ(picture.SurfaceWidth(), 30);
  EXPECT_EQ(picture.SurfaceHeight(), 20);
  // New panels are keyed by 0, so their black, unpainted pixels are left out when the panel is
  // shown.
  EXPECT_TRUE(picture.has_color_key());
  EXPECT_EQ(picture.color_key(), 0u);
  EXPECT_EQ(PixelOf(panel, 29, 19), 0);
}

TEST_F(PanelNativesTest, GetPixelAfterFillRect) {
  const TValueRec panel = NewPanel(40, 30);
  Fill(panel, 0, 0, 40, 30, kGreen);
  Fill(panel, 5, 6, 15, 16, kRed);
  // Red reads back as 255. Every point outside the panel, including the extremes of int32_t, reads
  // back as -1.
  struct Case {
    int32_t x, y, colour;
  } cases[] = {
      {5, 6, 255},                             // red inside
      {14, 15, 255},                           // the last pixel inside
      {15, 10, static_cast<int32_t>(kGreen)},  // just outside the right edge
      {10, 16, static_cast<int32_t>(kGreen)},  // just below
      {-1, 0, -1},
      {40, 0, -1},
      {0, 30, -1},  // outside the panel
      {INT32_MIN, INT32_MAX, -1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(PixelOf(panel, c.x, c.y), c.colour) << c.x << ", " << c.y;
}

TEST_F(PanelNativesTest, ImmediateDrawingLandsOnThePanelOnly) {
  const TValueRec panel = NewPanel(20, 10);
  // A horizontal line from x 2 to x 6 on row 3; only the pixels from 2 to 5 are drawn.
  Call("Panel._n_drawLine", {panel, IntValue(2), IntValue(3), IntValue(6), IntValue(3),
                             IntValue(static_cast<int32_t>(kBlue))});
  EXPECT_EQ(PixelOf(panel, 2, 3), static_cast<int32_t>(kBlue));
  EXPECT_EQ(PixelOf(panel, 5, 3), static_cast<int32_t>(kBlue));
  EXPECT_EQ(PixelOf(panel, 6, 3), 0);  // the end point is not plotted
  // The colour's highest byte is dropped.
  Fill(panel, 0, 0, 1, 1, 0x7F0000FF);
  // 0x7F0000FF is stored as 0x0000FF, which reads back as 255.
  EXPECT_EQ(PixelOf(panel, 0, 0), 255);

  // Pattern 0 (4 by 2) centred at (10, 5): its top-left pixel at (8, 4) is the key.
  Call("Panel._n_drawSprite", {panel, IntValue(10), IntValue(5), IntValue(0)});
  // The pattern's 4 by 2 size puts its top-left at (10 - 2, 5 - 1). That pixel is the key, so the
  // black panel shows through.
  EXPECT_EQ(PixelOf(panel, 8, 4), 0);
  // Panel (9, 4) is one pixel right of the corner, so it shows source (2, 1).
  EXPECT_EQ(PixelOf(panel, 9, 4), static_cast<int32_t>(set.Surface.RawPixel(2, 1)));
  // (11, 5) is the pattern's last column and row, source (4, 2); (12, 5) lies beyond it.
  EXPECT_EQ(PixelOf(panel, 11, 5), static_cast<int32_t>(set.Surface.RawPixel(4, 2)));
  EXPECT_EQ(PixelOf(panel, 12, 5), 0);
  // A pattern that does not exist draws nothing.
  Call("Panel._n_drawSprite", {panel, IntValue(2), IntValue(2), IntValue(9)});
  EXPECT_EQ(PixelOf(panel, 2, 2), 0);
  // Immediate drawing on a panel adds nothing to the display list.
  EXPECT_EQ(stage.list.size(), 0u);
}

TEST_F(PanelNativesTest, TextTakesTheCurrentFontWhenDrawn) {
  // Registers kPinned as a name for the font file, then sets the current font state that
  // _n_drawText reads.
  FontLibrary::Shared().SetFaceFile(kPinned, kIpaGothicFile);
  font.CurrentFontName = kPinned;
  font.CurrentFontStyle.bold = true;
  // The text is the text form of its argument: 42 writes "42".
  const TValueRec panel = NewPanel(60, 20);
  Call("Panel._n_drawText", {panel, IntValue(3), IntValue(2), IntValue(42),
                             IntValue(static_cast<int32_t>(kRed)), IntValue(9)});
  // The font state is reset before comparing, so a match shows that the text was drawn with the
  // state as it was at the call.
  font.CurrentFontName.clear();
  font.CurrentFontStyle = {};
  Surface expected(60, 20);
  // The expected picture is drawn directly with the same font, position, bold style and colour.
  // Size 9 here matches the last argument given to _n_drawText.
  expected.TextOut(3, 2, "42", kPinned, 9, FontStyle{.bold = true}, kRed);
  const Surface& picture = PictureOf(panel);
  int inked = 0;
  for (int y = 0; y < 20; ++y) {
    for (int x = 0; x < 60; ++x) {
      EXPECT_EQ(picture.RawPixel(x, y), expected.RawPixel(x, y)) << x << ", " << y;
      inked += picture.RawPixel(x, y) == kRed;
    }
  }
  // Guards against both pictures being blank, in which case the pixel comparison alone would pass.
  EXPECT_GT(inked, 0);
}

TEST_F(PanelNativesTest, TooFewArgumentsDoNothing) {
  const TValueRec panel = NewPanel(10, 10);
  Fill(panel, 0, 0, 10, 10, kGreen);
  // Each call has one argument fewer than the native takes. Each must answer kReceiver as an int
  // and change nothing.
  struct Case {
    const char* name;
    std::vector<TValueRec> args;
  } cases[] = {
      {"Panel._n_drawSprite", {panel, IntValue(5), IntValue(5)}},
      {"Panel._n_drawLine", {panel, IntValue(0), IntValue(0), IntValue(9), IntValue(0)}},
      {"Panel._n_fillRect", {panel, IntValue(0), IntValue(0), IntValue(9), IntValue(9)}},
      {"Panel._n_drawText", {panel, IntValue(0), IntValue(0), IntValue(7), IntValue(255)}},
      {"Panel._n_getPixel", {panel, IntValue(0)}},
      {"Panel._n_init", {IntValue(4)}},
      {"Panel._n_free", {}},
      {"Panel._n_draw",
       {panel, IntValue(0), IntValue(0), IntValue(10), IntValue(10), IntValue(0), IntValue(0),
        IntValue(10), IntValue(10), IntValue(0)}},
  };
  // No short call, _n_init included, may create a host object.
  const size_t hosts = machine.hosts().live();
  for (const Case& c : cases) {
    const TValueRec result = Call(c.name, c.args);
    EXPECT_EQ(result.tag, vm::kTagInt) << c.name;
    EXPECT_EQ(vm::IntOf(result), kReceiver) << c.name;
  }
  EXPECT_EQ(machine.hosts().live(), hosts);
  EXPECT_EQ(stage.list.size(), 0u);
  for (int y = 0; y < 10; ++y) {
    for (int x = 0; x < 10; ++x)
      ASSERT_EQ(PixelOf(panel, x, y), static_cast<int32_t>(kGreen)) << x << ", " << y;
  }
}

TEST_F(PanelNativesTest, AnythingButALivePanelDrawsNothing) {
  const TValueRec freed = NewPanel(10, 10);
  Call("Panel._n_free", {freed});
  const TValueRec live = NewPanel(10, 10);
  Fill(live, 0, 0, 10, 10, kGreen);
  // Another kind of host object with a handle that a panel could have had.
  vm::TRTTI& some_class = MakeClass("Thing");
  const TValueRec other_kind = vm::HostRef(some_class.handle());
  // The same table index as the live panel but with different bits above kIndexBits, so only a
  // check of the whole handle tells the two apart.
  const TValueRec forged = vm::HostRef(live.payload + (1u << vm::HostTable::kIndexBits));
  for (const TValueRec& not_panel :
       {freed, other_kind, forged, IntValue(static_cast<int32_t>(live.payload)), vm::NullValue()}) {
    // Taken before the calls below, to name the value in failure messages.
    const std::string text = vm::ToText(machine, not_panel);
    Fill(not_panel, 0, 0, 10, 10, kRed);
    Call("Panel._n_drawLine",
         {not_panel, IntValue(0), IntValue(0), IntValue(9), IntValue(9), IntValue(255)});
    Call("Panel._n_drawSprite", {not_panel, IntValue(5), IntValue(5), IntValue(0)});
    Call("Panel._n_drawText",
         {not_panel, IntValue(0), IntValue(0), IntValue(7), IntValue(255), IntValue(12)});
    const TValueRec pixel = Call("Panel._n_getPixel", {not_panel, IntValue(0), IntValue(0)});
    EXPECT_EQ(vm::IntOf(pixel), kReceiver) << text;
    Call("Panel._n_free", {not_panel});
    // _n_free with anything but a live panel must not free the live one.
    EXPECT_NE(machine.hosts().Get<TPanelSurface>(live.payload), nullptr) << text;
    // Shown, it is a view without a picture.
    Show(not_panel, 0, 0, 10, 10, 0, 0, 10, 10, 255);
    // _n_draw still queues one view for a non-panel, and drawing it over a blue target must leave
    // the target blue.
    ASSERT_EQ(stage.list.size(), 1u) << text;
    stage.target.FillRect({0, 0, 560, 384}, kBlue);
    stage.list.DrawSorted(stage.target);
    EXPECT_EQ(stage.target.RawPixel(0, 0), kBlue) << text;
    // Clears the view so that the next value starts with an empty list.
    stage.list.ClearAll();
  }
  for (int y = 0; y < 10; ++y) {
    for (int x = 0; x < 10; ++x)
      ASSERT_EQ(PixelOf(live, x, y), static_cast<int32_t>(kGreen)) << x << ", " << y;
  }
}

TEST_F(PanelNativesTest, FreedPanelIsGoneButItsViewStillDraws) {
  const TValueRec panel = NewPanel(20, 20);
  Fill(panel, 0, 0, 20, 20, kRed);
  // Queued before the free, so the display list already holds a view of the picture.
  Show(panel, 0, 0, 20, 20, 0, 0, 20, 20, 255);
  const size_t hosts = machine.hosts().live();
  Call("Panel._n_free", {panel});
  // Freeing releases exactly one host entry, and Get then finds no panel under the handle.
  EXPECT_EQ(machine.hosts().live(), hosts - 1);
  EXPECT_EQ(machine.hosts().Get<TPanelSurface>(panel.payload), nullptr);
  Call("Panel._n_free", {panel});  // twice is harmless
  EXPECT_EQ(machine.hosts().live(), hosts - 1);
  // The frame that showed it is drawn with the picture it had.
  stage.list.DrawSorted(stage.target);
  // The view still draws the red picture after the panel is freed.
  EXPECT_EQ(stage.target.RawPixel(19, 19), kRed);
  stage.list.ClearAll();
}

TEST_F(PanelNativesTest, EmptyPanels) {
  // Zero or negative sizes still make a panel reference, holding an empty picture.
  for (auto [width, height] : {std::pair{0, 10}, std::pair{10, 0}, std::pair{-5, -5}}) {
    const TValueRec panel = NewPanel(width, height);
    ASSERT_EQ(panel.tag, vm::kTagHost);
    EXPECT_TRUE(PictureOf(panel).empty());
    Fill(panel, 0, 0, 10, 10, kRed);
    Call("Panel._n_drawSprite", {panel, IntValue(0), IntValue(0), IntValue(0)});
    // Every point of an empty panel is outside it, so _n_getPixel answers -1.
    EXPECT_EQ(PixelOf(panel, 0, 0), -1);
    Show(panel, 0, 0, width, height, 0, 0, 10, 10, 255);
    stage.target.FillRect({0, 0, 560, 384}, kBlue);
    stage.list.DrawSorted(stage.target);
    EXPECT_EQ(stage.target.RawPixel(0, 0), kBlue);
    stage.list.ClearAll();
    Call("Panel._n_free", {panel});
  }
}

TEST_F(PanelNativesTest, PanelTooLargeIsARuntimeError) {
  const size_t hosts = machine.hosts().live();
  // A size of 1 << 20 squared throws SurfaceError and leaves the host count unchanged.
  EXPECT_THROW(Call("Panel._n_init", {IntValue(1 << 20), IntValue(1 << 20)}), SurfaceError);
  EXPECT_EQ(machine.hosts().live(), hosts);
}

class PanelViewTest : public PanelNativesTest {
 protected:
  // A 560 by 384 panel whose column x is filled with the colour x + 1 (never black).
  TValueRec StripedPanel() {
    // Column x gets the colour x + 1, from 1 to 560. No pixel equals the black key, and the colour
    // read on screen names its panel column.
    const TValueRec panel = NewPanel(560, 384);
    for (int32_t x = 0; x < 560; ++x)
      Fill(panel, x, 0, x + 1, 384, static_cast<Colour>(x + 1));
    return panel;
  }
  // Fills the target green, draws the queued views, empties the list and returns a copy of the
  // result, so each Show is checked alone.
  Surface Drawn() {
    stage.target.FillRect({0, 0, 560, 384}, kGreen);
    stage.list.DrawSorted(stage.target);
    stage.list.ClearAll();
    return stage.target;
  }
};

TEST_F(PanelViewTest, BlackIsTransparentAndOtherColoursCover) {
  const TValueRec panel = NewPanel(560, 384);
  // A new panel is all black, which is its key, so the green target shows through everywhere.
  Show(panel, 0, 0, 560, 384, 0, 0, 560, 384, 255);
  Surface drawn = Drawn();
  EXPECT_EQ(drawn.RawPixel(0, 0), kGreen);
  EXPECT_EQ(drawn.RawPixel(559, 383), kGreen);
  Fill(panel, 0, 0, 560, 384, kBlue);
  Show(panel, 0, 0, 560, 384, 0, 0, 560, 384, 255);
  drawn = Drawn();
  EXPECT_EQ(drawn.RawPixel(0, 0), kBlue);
  EXPECT_EQ(drawn.RawPixel(559, 383), kBlue);
}

TEST_F(PanelViewTest, ScrolledViewWrapsAround) {
  const TValueRec panel = StripedPanel();
  // Scrolled by 100: screen column 0 shows panel column 100 (colour 101), and column 459 shows the
  // last panel column, 559 (colour 560). Column 460 wraps to panel column 0 (colour 1).
  Show(panel, 0, 0, 560, 384, 100, 0, 560, 384, 255);
  const Surface drawn = Drawn();
  struct Case {
    int32_t x;
    Colour colour;  // panel column + 1
  } cases[] = {{0, 101}, {459, 560}, {460, 1}, {559, 100}};
  for (const Case& c : cases) {
    EXPECT_EQ(drawn.RawPixel(c.x, 0), c.colour) << c.x;
    EXPECT_EQ(drawn.RawPixel(c.x, 383), c.colour) << c.x;
  }
}

TEST_F(PanelViewTest, TranslucentViewCoversTheSamePlaces) {
  const TValueRec panel = StripedPanel();
  // The view is 200 by 100 at (40, 30), so it covers x 40 to 239 and y 30 to 129, whatever the
  // panel's size.
  Show(panel, 40, 30, 560, 384, 100, 50, 200, 100, 255);
  const Surface opaque = Drawn();
  Show(panel, 40, 30, 560, 384, 100, 50, 200, 100, 128);
  const Surface translucent = Drawn();
  for (int y = 0; y < 384; ++y) {
    for (int x = 0; x < 560; ++x) {
      const bool covered = opaque.RawPixel(x, y) != kGreen;
      ASSERT_EQ(covered, x >= 40 && x < 240 && y >= 30 && y < 130) << x << ", " << y;
      // At alpha 128, each covered pixel is the opaque result blended over green; everything else
      // stays green.
      const Colour expected = covered ? BlendColour(opaque.RawPixel(x, y), kGreen, 128) : kGreen;
      ASSERT_EQ(translucent.RawPixel(x, y), expected) << x << ", " << y;
    }
  }
}

TEST_F(PanelViewTest, ShownWithoutTheDrawingStepAtItsDepthWithoutOwner) {
  const TValueRec panel = NewPanel(8, 8);
  Show(panel, 1, 2, 8, 8, 0, 0, 8, 8, 255);
  ASSERT_EQ(stage.list.size(), 1u);
  // The queued view is a TMapSprite whose fields come from _n_draw's arguments. Depth comes from
  // the fixed 5, X and Y from the position, and Source is the panel's own picture.
  const auto* view = dynamic_cast<const TMapSprite*>(&stage.list.at(0));
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->Depth, 5);
  EXPECT_EQ(view->Owner, kNoOwner);
  EXPECT_EQ(view->X, 1);
  EXPECT_EQ(view->Y, 2);
  EXPECT_EQ(view->Source, &PictureOf(panel));
  stage.list.ClearAll();
}

}  // namespace
}  // namespace pelka::graphics
