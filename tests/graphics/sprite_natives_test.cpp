/*
 * Tests the natives that SpriteNatives and WindowNatives bind. Each entry has a class name, a name
 * and a body that reads its arguments from an array of records and writes any result over the
 * receiver record. FakeStage supplies the display list, one pattern set, a 64 by 64 target
 * surface, a drawing flag and a log of window sizes. RecordingConsole keeps the text of alerts.
 * The tests cover binding order, argument counts and their defaults, owners, fonts, text extents,
 * pattern sizes, scaling and map drawing.
 */
#include "graphics/sprite_natives.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/console.h"
#include "vm/machine.h"
#include "vm/value.h"

namespace pelka::graphics {
namespace {

using vm::IntValue;
using vm::RealValue;
using vm::TValueRec;

// Pattern 0 is the rectangle (3,3)-(17,17), 14 pixels each way, keyed by 0xFF on a 20 by 20
// surface.
class FakeStage : public SpriteStage {
 public:
  FakeStage() : target(64, 64) {
    set.Elements.push_back({3, 3, 17, 17, 0xFF});  // one 14 by 14 pattern
    set.Surface = Surface(20, 20);
    // The pattern list receives the address of set. set is a member, so the address stays valid
    // for the stage's lifetime.
    patterns.AddPatternSet(&set);
  }
  TSpriteList& DisplayList() override { return list; }
  const TPatternList& Patterns() override { return patterns; }
  Surface& TargetSurface() override { return target; }
  // When this returns false, the drawing natives add nothing; ArgumentCountTest checks that.
  bool DrawingStep() override { return drawing; }
  void SetWindowSize(int32_t width, int32_t height, bool track) override {
    // Records width, height and track as 1 or 0.
    sizes.push_back({width, height, track ? 1 : 0});
  }

  TSpriteList list;
  TPatRects set;
  TPatternList patterns;
  Surface target;
  bool drawing = true;
  std::vector<std::vector<int32_t>> sizes;
};

class RecordingConsole : public platform::Console {
 public:
  using Console::Write;
  void Write(const std::string& text, const std::vector<platform::SourcePosition>*,
             bool alert) override {
    // Only alerts are kept; ordinary writes are dropped.
    if (alert) alerts.push_back(text);
  }
  std::vector<std::string> alerts;
};

class SpriteNativesTest : public ::testing::Test {
 protected:
  // Sprite natives come first and window natives after, which is the order
  // BindingOrderFollowsTheBoot expects.
  SpriteNativesTest() {
    for (vm::NativeEntry& entry : SpriteNatives(stage, state, console))
      natives.push_back(entry);
    for (vm::NativeEntry& entry : WindowNatives(stage))
      natives.push_back(entry);
  }

  // Calls the native with the receiver and the arguments; the result record is returned.
  TValueRec Call(const std::string& name, std::vector<TValueRec> args,
                 TValueRec receiver = IntValue(7)) {
    // The receiver sits at index count, and argument i (counting from 1) sits at count - i. For
    // {a, b}: records[2] is the receiver, records[1] is a and records[0] is b.
    const int32_t count = static_cast<int32_t>(args.size());
    std::vector<TValueRec> records(args.size() + 1);
    records[count] = receiver;
    for (int32_t i = 1; i <= count; ++i)
      records[count - i] = args[i - 1];
    for (vm::NativeEntry& entry : natives) {
      // Entries are matched by name alone, and every match runs. The body gets a pointer to the
      // receiver slot.
      if (entry.name == name) entry.body(machine, &records[count], count, 0);
    }
    // A native that writes no result leaves the receiver here, which is why some calls answer 7.
    return records[count];
  }

  vm::Machine machine;
  FakeStage stage;
  SpriteNativeState state;
  RecordingConsole console;
  vm::NativeTable natives;
};

TEST_F(SpriteNativesTest, BindingOrderFollowsTheBoot) {
  std::vector<std::string> names;
  for (const vm::NativeEntry& entry : natives)
    names.push_back(entry.class_name + "." + entry.name);
  // Each native is listed as its class name and name joined by a dot, in binding order.
  EXPECT_EQ(names,
            (std::vector<std::string>{
                "classes.scr.Sprite.native_init", "classes.scr.Sprite.native_set",
                "classes.scr.Sprite.native_setText", "classes.scr.Sprite._n_setFont",
                "classes.scr.Sprite.native_textExtent", "classes.scr.Sprite.native_drawLine",
                "classes.scr.Sprite.native_fillRect", "classes.scr.Sprite.native_free",
                "classes.scr.Sprite.native_getPWidth", "classes.scr.Sprite.native_getPHeight",
                "classes.scr.Sprite._n_drawChip", "classes.scr.Sprite._n_drawMapSprite",
                "classes.scr.Sprite._n_drawDxSprite", "Window._n_setSize"}));
}

TEST_F(SpriteNativesTest, InitAnswersOne) {
  TValueRec result = Call("native_init", {});
  EXPECT_EQ(result.tag, vm::kTagInt);
  EXPECT_EQ(result.payload, 1u);
}

TEST_F(SpriteNativesTest, SetWithFourArgumentsIsUnmirroredAtDepthZero) {
  // Four arguments give the sprite X and Y from the second and third, no mirroring and depth 0. A
  // fifth argument of 2 still leaves it unmirrored. In the third call, 1 mirrors it and a sixth
  // argument sets depth -3.
  Call("native_set", {IntValue(0), IntValue(10), IntValue(20), IntValue(0)});
  Call("native_set", {IntValue(0), IntValue(10), IntValue(20), IntValue(0), IntValue(2)});
  Call("native_set",
       {IntValue(0), IntValue(10), IntValue(20), IntValue(0), IntValue(1), IntValue(-3)});
  ASSERT_EQ(stage.list.size(), 3u);
  const auto& plain = dynamic_cast<const TGrpSprite&>(stage.list.at(0));
  EXPECT_EQ(plain.X, 10);
  EXPECT_EQ(plain.Y, 20);
  EXPECT_FALSE(plain.Mirrored);
  EXPECT_EQ(plain.Depth, 0);
  EXPECT_FALSE(dynamic_cast<const TGrpSprite&>(stage.list.at(1)).Mirrored);
  const auto& mirrored = dynamic_cast<const TGrpSprite&>(stage.list.at(2));
  EXPECT_TRUE(mirrored.Mirrored);
  EXPECT_EQ(mirrored.Depth, -3);
}

TEST_F(SpriteNativesTest, TheReceiverObjectOwnsTheSprite) {
  // An object receiver becomes the owner (4096). An integer receiver gives kNoOwner.
  Call("native_fillRect", {IntValue(0), IntValue(0), IntValue(4), IntValue(4)},
       vm::ObjectValue(4096));
  Call("native_fillRect", {IntValue(0), IntValue(0), IntValue(4), IntValue(4)}, IntValue(5));
  ASSERT_EQ(stage.list.size(), 2u);
  EXPECT_EQ(stage.list.at(0).Owner, 4096u);
  EXPECT_EQ(stage.list.at(1).Owner, kNoOwner);
}

struct CountCase {
  std::string native;
  // The fewest arguments with which the native adds a sprite.
  size_t needed;
};

class ArgumentCountTest : public SpriteNativesTest,
                          public ::testing::WithParamInterface<CountCase> {};

// One argument short adds nothing. The full count adds nothing while DrawingStep is false. The
// same call then adds exactly one sprite once drawing is true again.
TEST_P(ArgumentCountTest, TooFewArgumentsOrOutsideTheDrawingStepAddNothing) {
  const CountCase& c = GetParam();
  std::vector<TValueRec> args(c.needed - 1, IntValue(1));
  Call(c.native, args);
  EXPECT_EQ(stage.list.size(), 0u);
  args.push_back(IntValue(1));
  stage.drawing = false;
  Call(c.native, args);
  EXPECT_EQ(stage.list.size(), 0u);
  stage.drawing = true;
  Call(c.native, args);
  EXPECT_EQ(stage.list.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Natives, ArgumentCountTest,
    ::testing::Values(CountCase{"native_set", 4}, CountCase{"native_drawLine", 4},
                      CountCase{"native_fillRect", 4}, CountCase{"native_setText", 3},
                      CountCase{"_n_drawMapSprite", 4}, CountCase{"_n_drawDxSprite", 8}),
    [](const auto& info) { return info.param.native; });

TEST_F(SpriteNativesTest, SetTextWithThreeArgumentsWarnsAndDrawsWhiteTwelvePoint) {
  // Three arguments raise the alert "SetText...3". The integer 42 becomes the text "42", drawn
  // white at size 12 and depth 0. Five arguments raise no alert.
  Call("native_setText", {IntValue(5), IntValue(6), IntValue(42)});
  EXPECT_EQ(console.alerts, (std::vector<std::string>{"SetText...3"}));
  ASSERT_EQ(stage.list.size(), 1u);
  const auto& text = dynamic_cast<const TTxtSprite&>(stage.list.at(0));
  EXPECT_EQ(text.Text, "42");
  EXPECT_EQ(text.Color, 0xFFFFFFu);
  EXPECT_EQ(text.FontSize, 12);
  EXPECT_EQ(text.Depth, 0);
  console.alerts.clear();
  Call("native_setText", {IntValue(5), IntValue(6), IntValue(42), IntValue(255), IntValue(20)});
  EXPECT_TRUE(console.alerts.empty());
}

TEST_F(SpriteNativesTest, TextSpritesCopyTheCurrentFont) {
  // The font name comes from the integer 9, and the style from the next three arguments (1, 0, 1).
  Call("_n_setFont", {IntValue(9), IntValue(1), IntValue(0), IntValue(1)});
  EXPECT_EQ(state.CurrentFontName, "9");
  EXPECT_EQ(state.CurrentFontStyle, (FontStyle{true, false, true}));
  Call("native_setText", {IntValue(0), IntValue(0), IntValue(1), IntValue(0), IntValue(12)});
  // With only a name, the style resets to the default. The sprite made earlier keeps the font it
  // copied when it was created.
  Call("_n_setFont", {IntValue(8)});
  EXPECT_EQ(state.CurrentFontStyle, FontStyle{});
  const auto& text = dynamic_cast<const TTxtSprite&>(stage.list.at(0));
  EXPECT_EQ(text.FontName, "9");
  EXPECT_EQ(text.FontStyle, (FontStyle{true, false, true}));
}

TEST_F(SpriteNativesTest, LinesAndBoxesDefaultToWhiteAtDepthZero) {
  // Four arguments give the end point from the third and fourth, with white colour and depth 0.
  Call("native_drawLine", {IntValue(1), IntValue(2), IntValue(3), IntValue(4)});
  const auto& line = dynamic_cast<const TLineSprite&>(stage.list.at(0));
  EXPECT_EQ(line.Color, 0xFFFFFFu);
  EXPECT_EQ(line.Depth, 0);
  EXPECT_EQ(line.X2, 3);
  EXPECT_EQ(line.Y2, 4);
}

TEST_F(SpriteNativesTest, TextExtentAnswersHeightOrWidth) {
  // A first argument of 1 answers the height and 0 the width, measured on the stage's target for
  // the text "12" at size 12. With two arguments nothing is written, and the receiver's 7 comes
  // back.
  EXPECT_EQ(Call("native_textExtent", {IntValue(1), IntValue(12), IntValue(12)}).payload,
            static_cast<uint32_t>(stage.target.TextExtent("12", 12).height));
  EXPECT_EQ(Call("native_textExtent", {IntValue(0), IntValue(12), IntValue(12)}).payload,
            static_cast<uint32_t>(stage.target.TextExtent("12", 12).width));
  EXPECT_GT(stage.target.TextExtent("12", 12).width, 0);
  EXPECT_EQ(Call("native_textExtent", {IntValue(0), IntValue(12)}).payload, 7u);
}

TEST_F(SpriteNativesTest, PatternSizesAreZeroForNoPattern) {
  // Pattern 0 is 17 - 3 = 14 each way. Numbers without a pattern, such as 1 and -1, answer 0.
  EXPECT_EQ(Call("native_getPWidth", {IntValue(0)}).payload, 14u);
  EXPECT_EQ(Call("native_getPHeight", {IntValue(0)}).payload, 14u);
  EXPECT_EQ(Call("native_getPWidth", {IntValue(1)}).payload, 0u);
  EXPECT_EQ(Call("native_getPHeight", {IntValue(-1)}).payload, 0u);
  // Without an argument the receiver stays.
  EXPECT_EQ(Call("native_getPWidth", {}).payload, 7u);
}

TEST_F(SpriteNativesTest, DxSpriteWithEightArgumentsScalesBothAxesAlike) {
  // With eight arguments, the eighth (2) scales both axes, and the fourth to seventh give
  // mirroring, depth, angle and alpha. Two reals as eighth and ninth scale X and Y separately. A
  // null eighth argument gives a scale of 0.0.
  Call("_n_drawDxSprite", {IntValue(1), IntValue(2), IntValue(0), IntValue(1), IntValue(3),
                           IntValue(-90), IntValue(100), IntValue(2)});
  Call("_n_drawDxSprite", {IntValue(1), IntValue(2), IntValue(0), IntValue(0), IntValue(3),
                           IntValue(0), IntValue(255), RealValue(0.5f), RealValue(1.5f)});
  Call("_n_drawDxSprite", {IntValue(1), IntValue(2), IntValue(0), IntValue(0), IntValue(3),
                           IntValue(0), IntValue(255), vm::NullValue()});
  const auto& first = dynamic_cast<const TDxGrpSprite&>(stage.list.at(0));
  EXPECT_EQ(first.ScaleX, 2.0);
  EXPECT_EQ(first.ScaleY, 2.0);
  EXPECT_TRUE(first.Mirrored);
  EXPECT_EQ(first.Angle, -90);
  EXPECT_EQ(first.Alpha, 100);
  EXPECT_EQ(first.Depth, 3);
  const auto& second = dynamic_cast<const TDxGrpSprite&>(stage.list.at(1));
  EXPECT_EQ(second.ScaleX, 0.5);
  EXPECT_EQ(second.ScaleY, 1.5);
  EXPECT_EQ(dynamic_cast<const TDxGrpSprite&>(stage.list.at(2)).ScaleX, 0.0);
}

TEST_F(SpriteNativesTest, MapSpriteDefaultsToDepthTenWithoutOwner) {
  // Even with an object receiver, the map sprite has no owner and depth 10. It takes ScrollX from
  // the first argument, ViewWidth from the third and SourceHeight from the fourth, with alpha 255
  // and a null Source.
  Call("_n_drawMapSprite", {IntValue(5), IntValue(6), IntValue(100), IntValue(50)},
       vm::ObjectValue(4096));
  const auto& map = dynamic_cast<const TMapSprite&>(stage.list.at(0));
  EXPECT_EQ(map.Depth, 10);
  EXPECT_EQ(map.Owner, kNoOwner);
  EXPECT_EQ(map.Source, nullptr);
  EXPECT_EQ(map.ScrollX, 5);
  EXPECT_EQ(map.ViewWidth, 100);
  EXPECT_EQ(map.SourceHeight, 50);
  EXPECT_EQ(map.Alpha, 255);
}

TEST_F(SpriteNativesTest, ChipsDrawOnlyOnAMapSurface) {
  // Without a MapSurface the call draws nothing.
  Call("_n_drawChip", {IntValue(0), IntValue(0), IntValue(0)});
  Surface map(32, 32);
  state.MapSurface = &map;
  stage.set.Surface.FillRect({3, 3, 17, 17}, 0x123456);
  // Pattern 0, 14 by 14, is copied with its top-left corner at (4,5), covering x 4..17 and y
  // 5..18, so (18,18) stays 0.
  Call("_n_drawChip", {IntValue(4), IntValue(5), IntValue(0)});
  EXPECT_EQ(map.RawPixel(4, 5), 0x123456u);
  EXPECT_EQ(map.RawPixel(17, 18), 0x123456u);
  EXPECT_EQ(map.RawPixel(18, 18), 0u);
}

TEST_F(SpriteNativesTest, SetSizeNeedsThreeArguments) {
  // The two-argument call is ignored. A non-zero third argument is recorded as track 1.
  Call("_n_setSize", {IntValue(640), IntValue(480)});
  Call("_n_setSize", {IntValue(640), IntValue(480), IntValue(1)});
  Call("_n_setSize", {IntValue(320), IntValue(200), IntValue(0)});
  EXPECT_EQ(stage.sizes, (std::vector<std::vector<int32_t>>{{640, 480, 1}, {320, 200, 0}}));
}

}  // namespace
}  // namespace pelka::graphics
