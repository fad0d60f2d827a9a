// The kernel library as a game sees it: every class declares the natives the boot binds, the
// root class stays free of members, and the beginner methods behave, checked through script text
// on a booted kernel.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/player.h"
#include "built_player.h"
#include "vm/function.h"
#include "vm/rtti.h"
#include "vm/value_ops.h"

namespace pelka::app {
namespace {

class KernelLibraryTest : public testing::BuiltPlayerTest {
 protected:
  void SetUp() override {
    MakePlayer(0);
    ASSERT_EQ(player->Run(), kExitNormal);
  }
  // Runs statements in a class derived from classes.lang.Object; true when they ran through.
  bool Run(const std::string& statements) {
    // The prepended line gives the statements a class derived from Object to run in; a result of 0
    // from EvalStatements is what counts as running through, and any other value makes Run return
    // false.
    return player->game().world().host()->EvalStatements("extends Object;\r\n" + statements) == 0;
  }
  std::string Global(const std::string& name) {
    vm::TValueRec* value = vm::GlobalValueRef(player->game().machine(), name);
    // A global that does not exist reads as "(none)" instead of dereferencing a null pointer, so a
    // missing global fails the comparison that uses it.
    return value ? vm::ToText(player->game().machine(), *value) : "(none)";
  }
  // Every message box the headless backend recorded since the player was made; the tests expect
  // this list to stay empty when nothing went wrong.
  const std::vector<std::string>& Boxes() { return backend.recorded_message_box().shown(); }
};

TEST_F(KernelLibraryTest, EveryClassDeclaresTheNativesTheBootBinds) {
  // Checked before the loop so that a box raised while the boot bound natives is reported on its
  // own, apart from any single missing method.
  EXPECT_TRUE(Boxes().empty());
  struct Case {
    const char* class_name;
    std::vector<const char*> natives;
  } cases[] = {
      {"classes.scr.Sprite",
       {"native_init", "native_set", "native_setText", "_n_setFont", "native_textExtent",
        "native_drawLine", "native_fillRect", "native_free", "native_getPWidth",
        "native_getPHeight", "_n_drawChip", "_n_drawMapSprite", "_n_drawDxSprite"}},
      {"classes.game.Char", {"_changeAttr"}},
      {"Page", {"_n_open"}},
      {"ProjectManager", {"_n_currentPageName"}},
      {"Window", {"_n_setSize"}},
      {"classes.lang.CMML",
       {"_n_getTagName", "_n_getAttr", "_n_setAttr", "_n_setTagName", "_n_addSubItem",
        "_n_getSubItems"}},
      {"classes.customres.CustomResource", {"_n_getName", "_n_getURL", "_n_getFullPath"}},
      {"BuiltInResource", {"_n_getSubRes", "_n_addSubRes", "_n_delSubRes", "_n_onInit", "_n_save"}},
      {"BinWriter", {"_n_init", "_n_writeInt", "_n_toB64", "_n_free"}},
      {"BinReader", {"_n_init", "_n_readInt", "_n_free"}},
      {"ResourceReader", {"_n_close", "_n_init", "_n_read"}},
      {"ResourceWriter", {"_n_close", "_n_init", "_n_write"}},
      {"SoundEffect", {"_n_loadSE", "_n_play"}},
      {"BGM", {"_n_play"}},
      {"MediaPlayer", {"_n_freeAllSE", "_n_stop", "_n_setEnable"}},
      {"MemoryCard", {"_n_load", "_n_unload", "_n_get", "_n_set"}},
      {"JoyStick",
       {"_n_getX", "_n_getY", "_n_left", "_n_right", "_n_up", "_n_down", "_n_getButtons"}},
      {"Panel",
       {"_n_drawSprite", "_n_drawLine", "_n_getPixel", "_n_fillRect", "_n_drawText", "_n_draw",
        "_n_init", "_n_free"}},
      {"Ranking", {"_n_openBrowser", "_n_setParam", "_n_clearParam"}},
      {"System", {"_n_exit", "_n_openIDE"}},
      {"FileReader", {"_n_FileReader", "_n_close", "_n_read", "_n_readLn"}},
      {"FileWriter", {"_n_FileWriter", "_n_close", "_n_write", "_n_writeLn"}},
      {"classes.lang.Boot", {"generate"}},
  };
  // For each class, the type must resolve by name and each listed method must exist and be native.
  // ASSERT stops the test at the first missing class or method, so entries after that go
  // unchecked.
  for (const Case& c : cases) {
    vm::TRTTI* type = Class(c.class_name);
    ASSERT_NE(type, nullptr) << c.class_name;
    for (const char* name : c.natives) {
      vm::TFunction* function = type->FindMethod(name);
      ASSERT_NE(function, nullptr) << c.class_name << " " << name;
      EXPECT_TRUE(function->is_native()) << c.class_name << " " << name;
    }
  }
}

// Each tag name, unqualified, must resolve to the very same type as its classes.customres. name,
// and that type must descend from CustomResource.
TEST_F(KernelLibraryTest, CustomTagsFindTheirClasses) {
  for (const char* tag : {"Page", "MemoryCard", "Ranking"}) {
    vm::TRTTI* type = Class(std::string("classes.customres.") + tag);
    ASSERT_NE(type, nullptr) << tag;
    EXPECT_EQ(type, Class(tag)) << tag;
    EXPECT_TRUE(type->DescendsFrom(Class("classes.customres.CustomResource"))) << tag;
  }
}

// Members of the root class would be carried by every string and array of a game.
TEST_F(KernelLibraryTest, RootClassHasNoMembers) {
  vm::TRTTI* object = Class("classes.lang.Object");
  ASSERT_NE(object, nullptr);
  // A NameCount of 0 means Object declares no member names at all.
  EXPECT_EQ(object->member_names().NameCount(), 0);
}

TEST_F(KernelLibraryTest, ObjectsAppearOnceAndLeaveWhenErased) {
  // appear($a) twice and appear(null) add only $a and $b, giving 2. erase marks $a dead but leaves
  // it listed. erase(5) and alive on an object never shown must run without failing.
  ASSERT_TRUE(
      Run("$a = new Array(); $b = new Array();\r\n"
          "appear($a); appear($b); appear($a); appear(null);\r\n"
          "$n1 = $_actors.size(); $alive1 = alive($a) + \",\" + alive($b);\r\n"
          "erase($a);\r\n"
          "$alive2 = alive($a) + \",\" + alive($b); $n2 = $_actors.size();\r\n"
          "erase(5); $alive3 = alive(new Array());\r\n"));
  EXPECT_EQ(Global("$n1"), "2");
  EXPECT_EQ(Global("$alive1"), "1,1");
  // An erased object keeps its place until the next step drops it.
  EXPECT_EQ(Global("$alive2"), "0,1");
  EXPECT_EQ(Global("$n2"), "2");
  // An object that never appeared reads as not alive.
  EXPECT_EQ(Global("$alive3"), "0");
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(KernelLibraryTest, StepDropsEndedAndErasedObjects) {
  // Fresh $_actors and $_procs lists replace whatever the boot left there, so the counts below see
  // only $s and $c. $s is erased before the step, and $c's main body ends within it.
  ASSERT_TRUE(
      Run("$_actors = new Array(); $_procs = new Array();\r\n"
          "$s = new String(65); $c = new classes.game.Char();\r\n"
          "appear($s); appear($c); erase($s);\r\n"
          "$boot = new classes.lang.Boot(); $boot._stepAll();\r\n"
          "$left = $_actors.size() + \":\" + $_procs.size();\r\n"));
  // Neither main body waits for a frame, so both are gone after one step.
  EXPECT_EQ(Global("$left"), "0:0");
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(KernelLibraryTest, FindsObjectsByClassAndIdentifier) {
  // $c1 is erased before findAll, so only $c2 counts, and find returns that same object while a
  // class with no instance gives null. objectFromID maps a handle from _n_objhandle back to its
  // object, both for an actor ($a) and for an object held only in $chars; handle 0 maps to null.
  ASSERT_TRUE(
      Run("$_actors = new Array(); $_procs = new Array(); $chars = new Array();\r\n"
          "$c1 = new classes.game.Char(); $a = new Array(); $c2 = new classes.game.Char();\r\n"
          "appear($c1); appear($a); appear($c2); erase($c1);\r\n"
          "$all = findAll(\"Char\"); $count = $all.size();\r\n"
          "$first = find(\"Char\") == $c2; $none = find(\"Bat\") == null;\r\n"
          "$shown = new classes.game.Char(); $chars.add($shown);\r\n"
          "$byId = objectFromID(_n_objhandle($a)) == $a;\r\n"
          "$byId2 = objectFromID(_n_objhandle($shown)) == $shown;\r\n"
          "$noId = objectFromID(0) == null; $name = $c2.className();\r\n"));
  EXPECT_EQ(Global("$count"), "1");
  EXPECT_EQ(Global("$first"), "1");
  EXPECT_EQ(Global("$none"), "1");
  EXPECT_EQ(Global("$byId"), "1");
  EXPECT_EQ(Global("$byId2"), "1");
  EXPECT_EQ(Global("$noId"), "1");
  // className gives the short name, not the qualified classes.game.Char.
  EXPECT_EQ(Global("$name"), "Char");
}

// From the origin, (30, 40) is 50 away. A step of 10 moves one step along the direction (0.6, 0.8)
// to 6,8 and returns 0. A step of 50 lands exactly on the target and returns 1. A step of 0
// already at the target counts as arrived. (-3, 4) is 5 away, exactly one step.
TEST_F(KernelLibraryTest, MoveToStepsTowardThePointAndStopsThere) {
  struct Case {
    const char* call;
    const char* result;
  } cases[] = {
      {"$c.moveTo(30, 40, 10)", "0 6,8"},
      {"$c.moveTo(30, 40, 50)", "1 30,40"},
      {"$c.moveTo(0, 0, 0)", "1 0,0"},
      {"$c.moveTo(-3, 4, 5)", "1 -3,4"},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(Run(std::string("$c = new classes.game.Char(); $c.x = 0; $c.y = 0;\r\n") +
                    "$r = " + c.call + "; $out = $r + \" \" + $c.x + \",\" + $c.y;\r\n"))
        << c.call;
    EXPECT_EQ(Global("$out"), c.result) << c.call;
  }
  // move adds its offsets to x and y: (3, -2) then (1, 1) gives 4,-1.
  ASSERT_TRUE(
      Run("$c = new classes.game.Char(); $c.move(3, -2); $c.move(1, 1);\r\n"
          "$out = $c.x + \",\" + $c.y;\r\n"));
  EXPECT_EQ(Global("$out"), "4,-1");
}

// $c has a pattern but $d has none, so touching fails in both directions. A null or non-Char
// argument also gives 0 without showing a message box.
TEST_F(KernelLibraryTest, TouchingNeedsTwoObjectsWithPatterns) {
  ASSERT_TRUE(
      Run("$c = new classes.game.Char(); $d = new classes.game.Char(); $c.pattern = 1;\r\n"
          "$out = $c.touches(null) + \",\" + $c.touches(new Array()) + \",\" + $c.touches($d) +"
          " \",\" + $d.touches($c);\r\n"));
  EXPECT_EQ(Global("$out"), "0,0,0,0");
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(KernelLibraryTest, RandomStaysInItsRange) {
  ASSERT_TRUE(
      Run("$bad = 0; $seenLo = 0; $seenHi = 0; $k = 0;\r\n"
          "while ($k < 400) { $r = random(3, 6); if ($r < 3 || $r > 6) $bad = $bad + 1;\r\n"
          " if ($r == 3) $seenLo = 1; if ($r == 6) $seenHi = 1; $k = $k + 1; }\r\n"
          "$one = random(7, 7);\r\n"));
  EXPECT_EQ(Global("$bad"), "0");
  EXPECT_EQ(Global("$seenLo"), "1");
  EXPECT_EQ(Global("$seenHi"), "1");
  EXPECT_EQ(Global("$one"), "7");
}

TEST_F(KernelLibraryTest, WaitLetsFramesPass) {
  // An evaluation runs until it ends, so each frame waited is one suspension resumed.
  ASSERT_TRUE(Run("$before = 1; wait(3); update(); wait(0); wait(-2); $after = 1;\r\n"));
  // Reaching $after shows that waiting 3 frames, update, and waits of 0 or below all return and
  // let the statements finish.
  EXPECT_EQ(Global("$after"), "1");
}

TEST_F(KernelLibraryTest, ResourceObjectsAreReadyByDefault) {
  ASSERT_TRUE(
      Run("$r = new Array(); $ready = $r.onInit(); $r.onDestroy(); $r.draw();\r\n"
          "$x = new classes.game.Char(); $x.draw(); $x.onGenerate(); $x.onSaveToGen();\r\n"
          "$x.mouseDown(1, 2, 1, 0); $x.inspect(); $x.onDown(1, 2, 0, 1);\r\n"));
  // onInit on an object that does not override it returns 2. Each remaining handler must run
  // without a message box.
  EXPECT_EQ(Global("$ready"), "2");
  EXPECT_TRUE(Boxes().empty());
}

}  // namespace
}  // namespace pelka::app
