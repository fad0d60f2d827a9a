// The machine behind the resource tree: a small kernel of classes with inheritance, natives and
// members compiled through Init, global values, evaluation of script text, and the seams the
// machine asks the tree through.
#include "resource/machine_host.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/error.h"
#include "resource/class_resource.h"
#include "resource/resource_kinds.h"
#include "resource/resource_list.h"
#include "resource/resource_world.h"
#include "vm/code_listing.h"
#include "vm/function.h"
#include "vm/machine.h"
#include "vm/rtti.h"
#include "vm/value_ops.h"
#include "world_fixture.h"

namespace pelka::resource {
namespace {

using testing::Cp;

// The destructor detaches the root before the MachineWorld base is destroyed, so the tree is
// dropped while the machine it refers to still exists.
class MachineHostTest : public ::testing::Test, public testing::MachineWorld {
 protected:
  ~MachineHostTest() override { world.SetRoot(nullptr); }

  // Disassembles a compiled body into one text per instruction; a null info gives no lines.
  std::vector<std::string> Listing(const vm::TCompiledInfo* info) {
    std::vector<std::string> lines;
    if (info) vm::ListCode(machine, info->code, lines);
    return lines;
  }
  // A test kernel: Char is listed before its parent Sprite, so it waits one pass.
  void WriteTestKernel() {
    // Object has a native and a method. String and Char extend by the full resource path, and
    // Sprite by the short name Object.
    WriteFile("Object.pelka",
              "// the root\r\nnative print;\r\nfunction toString() { return 1; }\r\n");
    WriteFile("String.pelka", "extends classes.lang.Object;\r\nnative length;\r\n");
    WriteFile("Sprite.pelka",
              "extends Object;\r\nnative draw;\r\nconstructor create(x0) { x = x0; }\r\n"
              "function move(d) { x += d; draw(); return this; }\r\n");
    // Char.move calls the overridden Sprite.move through super, a native inherited from Object,
    // and a global declared nowhere, which compiling must create.
    WriteFile("Char.pelka",
              "extends classes.scr.Sprite;\r\nconstructor create(x0) { super(x0); hp = 3; }\r\n"
              "function move(d) { super.move(d * 2); print(hp); $last = this; }\r\n");
  }
  // Classlists in this order give the first pass Char, Object, String, Sprite, so Char meets its
  // parent before the parent is compiled.
  static constexpr const char* kTestKernel =
      "<resourcelist name=\"kernel\">"
      " <resourcelist name=\"usrglobal\"></resourcelist>"
      " <classlist name=\"classes\">"
      "  <classlist name=\"game\"><class name=\"Char\" src=\"Char.pelka\"/></classlist>"
      "  <classlist name=\"lang\">"
      "   <class name=\"Object\" src=\"Object.pelka\"/>"
      "   <class name=\"String\" src=\"String.pelka\"/>"
      "  </classlist>"
      "  <classlist name=\"scr\"><class name=\"Sprite\" src=\"Sprite.pelka\"/></classlist>"
      " </classlist>"
      "</resourcelist>";
};

TEST_F(MachineHostTest, TestKernelCompilesThroughInit) {
  WriteTestKernel();
  Load(kTestKernel);
  EXPECT_TRUE(world.root()->Init());
  // The streamed front() is only evaluated when the check fails, that is, when the list is not
  // empty.
  EXPECT_TRUE(Alerts().empty()) << Alerts().front();
  vm::TRTTI* object = Class("classes.lang.Object");
  vm::TRTTI* sprite = Class("classes.scr.Sprite");
  vm::TRTTI* character = Class("classes.game.Char");
  ASSERT_TRUE(object && sprite && character);
  for (vm::TRTTI* type : {object, Class("classes.lang.String"), sprite, character})
    EXPECT_TRUE(type->compiled()) << type->name();
  EXPECT_EQ(character->superclass(), sprite);
  EXPECT_EQ(sprite->superclass(), object);

  // Char compiled on the second pass, after Sprite.
  std::vector<std::string> compiling;
  for (const auto& line : console.lines) {
    if (line.text.rfind("Compiling ", 0) == 0) compiling.push_back(line.text);
  }
  // Five lines: Char fails on the first pass, the other three compile, and Char compiles on the
  // retry.
  EXPECT_EQ(compiling, (std::vector<std::string>{"Compiling Char.pelka", "Compiling Object.pelka",
                                                 "Compiling String.pelka", "Compiling Sprite.pelka",
                                                 "Compiling Char.pelka"}));

  // Inherited natives are shared entries; the override keeps the inherited position.
  EXPECT_EQ(character->FindMethod("print"), object->FindMethod("print"));
  EXPECT_EQ(character->FindMethod("draw"), sprite->FindMethod("draw"));
  // The override takes the same method slot as Sprite's move but is a different entry.
  EXPECT_EQ(character->IndexOfMethod("move"), sprite->IndexOfMethod("move"));
  EXPECT_NE(character->FindMethod("move"), sprite->FindMethod("move"));
  // Members are named once across the chain: the inherited x comes first at 0, and Char's hp
  // follows at 1.
  EXPECT_EQ(character->member_names().NameCount(), 2);
  EXPECT_EQ(character->IndexOfMember("x"), 0);
  EXPECT_EQ(character->IndexOfMember("hp"), 1);

  const auto* move = static_cast<const vm::TNormalFunction*>(character->FindMethod("move"));
  // Offsets are in bytes and advance by four per word. The argument d * 2 is pushed before
  // SuperCall, and the value left by each call or assignment is popped.
  EXPECT_EQ(Listing(move->code()),
            (std::vector<std::string>{
                "00000000:PushThis", "00000004:ArgValPtr_Deref 0", "00000010:Push 2",
                "0000001C:Mul", "00000020:SuperCall 1,move", "0000002C:Pop", "00000030:PushThis",
                "00000034:PushThis_SMemberValPtr 1", "00000044:NativeCall 1,print", "00000050:Pop",
                "00000054:Push [null]", "00000060:PushThis", "00000064:Subst", "00000068:Pop",
                "0000006C:PushThis", "00000070:Ret"}));
  // Positions name the class by its resource path.
  EXPECT_EQ(move->code()->elements.front().Info, "classes.game.Char,112");
  EXPECT_EQ(host.FindClass("classes.game.Char"), character);
  // Classes lists the classes in tree order, game before lang before scr, not in the order they
  // compiled.
  EXPECT_EQ(host.Classes(),
            (std::vector<vm::TRTTI*>{character, object, Class("classes.lang.String"), sprite}));
  // "$last" was created in the global-value list while compiling.
  EXPECT_NE(world.user_globals()->FindChild("$last"), nullptr);
  // The Push at 0x54 takes three words, as the next instruction starts at 0x60. Its third word, at
  // index 0x54 / 4 + 2 = 23, must equal the machine offset of $last's record, so the assignment
  // writes the global's own cell.
  EXPECT_EQ(move->code()->code[0x54 / 4 + 2], machine.OffsetOf(*host.GlobalRecord("$last")));
}

TEST_F(MachineHostTest, SyntaxErrorFailsInit) {
  WriteTestKernel();
  // "x = ;" breaks Sprite, which Char also needs.
  WriteFile("Sprite.pelka", "extends Object;\r\nx = ;\r\n");
  Load(kTestKernel);
  try {
    world.root()->Init();
    ADD_FAILURE() << "Init succeeded";
  } catch (const platform::Error& error) {
    // Init throws one fixed message; the detail, with the file's path below the folder, goes to
    // the first alert.
    EXPECT_EQ(error.message(), Cp("初期化に失敗しました"));
  }
  ASSERT_FALSE(Alerts().empty());
  EXPECT_EQ(Alerts().front(),
            Cp("文法エラー:") + folder + "\\Sprite.pelka\nexpected an expression after '='");
}

TEST_F(MachineHostTest, GeneratorErrorFailsInit) {
  WriteTestKernel();
  // This text parses but calls a function no class defines, so it fails when code is generated.
  WriteFile("String.pelka", "extends Object;\r\nnope();\r\n");
  Load(kTestKernel);
  EXPECT_THROW(world.root()->Init(), platform::Error);
  ASSERT_FALSE(Alerts().empty());
  // A generation error names the class, not its file, and leaves the class marked failed.
  EXPECT_EQ(Alerts().front(), "String:" + Cp("関数nopeは未定義です"));
  EXPECT_TRUE(Class("classes.lang.String")->failed());
}

TEST_F(MachineHostTest, EvalStatementsCompilesAndRuns) {
  WriteTestKernel();
  Load(kTestKernel);
  world.root()->Init();
  // EvalStatements returns 0 when the text compiles and runs, 1 when it does not compile, and 2
  // when it fails while running.
  EXPECT_EQ(host.EvalStatements("$x = 1 + 2; $y = $x * 2;"), 0);
  vm::TValueRec* x = host.GlobalRecord("$x");
  ASSERT_NE(x, nullptr);
  EXPECT_EQ(vm::ToText(machine, *x), "3");
  EXPECT_EQ(vm::ToText(machine, *host.GlobalRecord("$y")), "6");
  // The temporary class is gone afterwards, and its short name with it.
  EXPECT_EQ(world.root()->Find("eval"), nullptr);

  EXPECT_EQ(host.EvalStatements("$x = ;"), 1);
  // With no file behind the text, the path part of the report is empty.
  EXPECT_EQ(Alerts().back(), Cp("文法エラー:") + "\nexpected an expression after '='");
  // move doubles d and calls Sprite.move, which calls the native draw that nothing bound, so the
  // run fails.
  EXPECT_EQ(host.EvalStatements("$z = new classes.game.Char(5); $z.move(1);"), 2);
  EXPECT_EQ(Alerts().back(), Cp("native関数が実装されていません")) << Alerts().back();
}

TEST_F(MachineHostTest, GlobalValuesAssignTheirInitialValueThroughInit) {
  Load(
      "<resourcelist name=\"kernel\"><resourcelist name=\"usrglobal\">"
      "<globalvalue name=\"$hp\" value=\"12\"/></resourcelist></resourcelist>");
  // The tree holds only a global value and no classes; Init alone sets $hp from its value
  // attribute.
  EXPECT_TRUE(world.root()->Init());
  EXPECT_EQ(vm::ToText(machine, *host.GlobalRecord("$hp")), "12");
  HostValue* cell = world.root()->Find("$hp")->ValueCell();
  EXPECT_EQ(host.QuotedIntOrString(*cell), "12");
}

TEST_F(MachineHostTest, EvalExpressionLeavesItsValueInTheTemporaryGlobal) {
  WriteTestKernel();
  Load(kTestKernel);
  world.root()->Init();
  struct Case {
    const char* text;
    const char* value;
  };
  // 7 / 2 gives 3.5, while 6 / 3 gives the whole number 2. An unknown global reads as null, and 1
  // == 1.0 holds and reads 1.
  for (const Case& c : {Case{"7 / 2", "3.5"}, Case{"6 / 3", "2"}, Case{"$missing", "null"},
                        Case{"1 == 1.0", "1"}}) {
    vm::TValueRec* value = host.EvalExpression(c.text);
    ASSERT_NE(value, nullptr) << c.text;
    EXPECT_EQ(vm::ToText(machine, *value), c.value) << c.text;
    // Every result is the same record, the global $_tmp_valueOf, which each evaluation overwrites.
    EXPECT_EQ(value, host.GlobalRecord("$_tmp_valueOf"));
  }
  // A text that does not compile reports and leaves the last value.
  host.EvalExpression("40 + 2");
  const size_t alerts = Alerts().size();
  // "40 +" does not compile, so the record still holds 42 from the evaluation before, and one
  // alert is added.
  EXPECT_EQ(vm::ToText(machine, *host.EvalExpression("40 +")), "42");
  EXPECT_EQ(Alerts().size(), alerts + 1);
}

TEST_F(MachineHostTest, ScriptObjectThatOutlivedItsClassIsDroppedQuietly) {
  WriteFile("Object.pelka", "// the root\r\n");
  // Wrapper becomes the class BuiltInResource, whose objects the resources a and a.b hold;
  // onDestroy marks their removal in $destroyed.
  WriteFile("Wrapper.pelka",
            "constructor create(r) { res = r; }\r\n"
            "function onDestroy() { $destroyed = 1; }\r\n");
  Load(
      "<resourcelist name=\"kernel\"><resourcelist name=\"usrglobal\"></resourcelist>"
      "<classlist name=\"classes\"><classlist name=\"lang\">"
      "<class name=\"Object\" src=\"Object.pelka\"/>"
      "<class name=\"BuiltInResource\" src=\"Wrapper.pelka\"/></classlist></classlist>"
      "<resourcelist name=\"a\"><resourcelist name=\"b\"></resourcelist></resourcelist>"
      "</resourcelist>");
  ASSERT_TRUE(world.root()->Init());
  TResource* b = world.root()->Find("a.b");
  ASSERT_TRUE(host.HoldsObject(*b->ScriptObject()));

  // While its class lives, the object is told it goes.
  world.root()->Find("a")->RemoveChild(b);
  EXPECT_EQ(vm::ToText(machine, *host.GlobalRecord("$destroyed")), "1");

  // Once the class is gone, its objects are no more: the resource only forgets its own.
  TResource* a = world.root()->Find("a");
  ASSERT_TRUE(host.HoldsObject(*a->ScriptObject()));
  // $destroyed is set back to 0 so that the check after removing a shows whether onDestroy ran
  // again.
  host.EvalStatements("$destroyed = 0;");
  TResource* lang = world.root()->Find("classes.lang");
  lang->RemoveChild(lang->FindChild("BuiltInResource"));
  // With BuiltInResource removed, removing a neither throws, nor calls onDestroy, nor alerts.
  EXPECT_NO_THROW(world.root()->RemoveChild(a));
  EXPECT_EQ(vm::ToText(machine, *host.GlobalRecord("$destroyed")), "0");
  EXPECT_TRUE(Alerts().empty()) << Alerts().front();
}

TEST_F(MachineHostTest, DeclareGlobalAddsAndRemovesInThePageList) {
  Load(
      "<resourcelist name=\"kernel\"><resourcelist name=\"usrglobal\"></resourcelist>"
      "<resourcelist name=\"usr\"></resourcelist></resourcelist>");
  // The tree has no usr.global; declaring creates that list under usr and the value in it.
  vm::DeclareGlobal(machine, "$screenWidth", true);
  TResource* list = world.root()->Find("usr.global");
  ASSERT_NE(list, nullptr);
  EXPECT_NE(list->FindChild("$screenWidth"), nullptr);
  // Declaring twice and removing once leaves nothing, so declarations are not counted.
  vm::DeclareGlobal(machine, "$screenWidth", true);
  vm::DeclareGlobal(machine, "$screenWidth", false);
  EXPECT_EQ(list->FindChild("$screenWidth"), nullptr);
}

TEST_F(MachineHostTest, ResourceReferencesFindNothingOnceTheResourceIsGone) {
  Load(
      "<resourcelist name=\"kernel\"><resourcelist name=\"usrglobal\"></resourcelist>"
      "<resourcelist name=\"a\"><resourcelist name=\"b\"></resourcelist></resourcelist>"
      "</resourcelist>");
  TResource* b = world.root()->Find("a.b");
  std::unique_ptr<HostValue> value = host.NewValue();
  // The value holds a host-tagged record whose payload is a handle that ResourceFromHandle maps
  // back to b.
  host.SetResourceRef(*value, *b);
  const vm::TValueRec& record = static_cast<MachineValue&>(*value).record();
  EXPECT_EQ(record.tag, vm::kTagHost);
  EXPECT_EQ(host.ResourceFromHandle(record.payload), b);
  world.root()->Find("a")->RemoveChild(b);
  // Once b is removed, its handle maps to nullptr, and so does the payload one past it.
  EXPECT_EQ(host.ResourceFromHandle(record.payload), nullptr);
  EXPECT_EQ(host.ResourceFromHandle(record.payload + 1), nullptr);
}

}  // namespace
}  // namespace pelka::resource
