// Classes: method tables, inheritance, lookups, native binding and reset.
#include <memory>
#include <vector>

#include "vm/rtti.h"
#include "vm/value_ops.h"
#include "vm_fixture.h"

namespace pelka::vm {
namespace {

using testing::Cp;
using testing::VmTest;

class ClassTest : public VmTest {
 protected:
  template <class F>
  TFunction* Declare(TRTTI& type, const char* name) {
    return type.AddMethod(std::make_unique<F>(machine, &type, name));
  }
  TFunction* DeclareNative(TRTTI& type, const char* name) {
    return type.AddNative(std::make_unique<TNativeFunction>(machine, &type, name));
  }
  std::vector<std::string> MethodNames(const TRTTI& type) {
    std::vector<std::string> names;
    for (const TFunction* f : type.methods())
      names.push_back(f->NameText());
    return names;
  }
};

// Declaring "G" in the child matches the inherited "g" without regard to case, so it takes slot 1
// instead of being appended; names new to the child, such as "h", go after every inherited entry,
// natives included.
TEST_F(ClassTest, OverrideTakesTheInheritedPosition) {
  TRTTI& parent = MakeClass("Parent");
  TFunction* f = Declare<TNormalFunction>(parent, "f");
  TFunction* g = Declare<TNormalFunction>(parent, "g");
  DeclareNative(parent, "n");
  TRTTI& child = MakeClass("Child", {}, &parent);
  // Right after MakeClass the child's table holds the parent's entries, so f is referenced by both
  // tables and its count is 2.
  EXPECT_EQ(f->RefCount, 2);

  TFunction* own_g = Declare<TNormalFunction>(child, "G");
  TFunction* h = Declare<TNormalFunction>(child, "h");
  // Slots 0 to 2 keep the inherited order f, g, n, and the new h lands at 3; slot 1 is read back
  // as "g" even though the function there was declared as "G".
  EXPECT_EQ(MethodNames(child), (std::vector<std::string>{"f", "g", "n", "h"}));
  EXPECT_EQ(child.MethodAt(1), own_g);
  EXPECT_EQ(child.MethodIndex(own_g), 1);
  // The override only replaced the child's entry: the parent still holds its own g, which drops to
  // a single reference, and the child's entry holds the only reference to own_g.
  EXPECT_EQ(parent.MethodAt(1), g);
  EXPECT_EQ(g->RefCount, 1);
  EXPECT_EQ(own_g->RefCount, 1);
  EXPECT_EQ(child.MethodAt(3), h);
  // Indexes past either end of the table give nullptr rather than failing.
  EXPECT_EQ(child.MethodAt(4), nullptr);
  EXPECT_EQ(child.MethodAt(-1), nullptr);
  // An entry's owner stays the class that declared it, so the inherited f still reports the
  // parent.
  EXPECT_EQ(own_g->owner(), &child);
  EXPECT_EQ(f->owner(), &parent);
}

// Inside one class, a second method whose name matches the first without regard to case replaces
// it in place. The table keeps one entry and the first function's handle no longer resolves, so
// the replaced function was destroyed.
TEST_F(ClassTest, SecondDeclarationReplacesAndDestroysTheFirst) {
  TRTTI& type = MakeClass("Thing");
  // Only the handle is kept, because the first function is gone once "Run" replaces it.
  const uint32_t first = Declare<TNormalFunction>(type, "run")->handle();
  TFunction* second = Declare<TNormalFunction>(type, "Run");
  EXPECT_EQ(type.methods().size(), 1u);
  EXPECT_EQ(type.MethodAt(0), second);
  EXPECT_EQ(machine.hosts().Get<TFunction>(first), nullptr);
  EXPECT_EQ(machine.hosts().Get<TFunction>(second->handle()), second);
}

// Two lookup styles are checked: by text, ignoring case, and by interned identifier with a slot
// hint that is read and written back.
TEST_F(ClassTest, LookupsByNameAndIdentifier) {
  TRTTI& type = MakeClass("Thing");
  TFunction* first = DeclareNative(type, "twice");
  DeclareNative(type, "other");
  // The table is now twice, other, TWICE: added through AddNative, the second spelling sits at
  // index 2 beside the first rather than replacing it.
  TFunction* last = DeclareNative(type, "TWICE");
  // Lookup by text returns the earliest match, index 0.
  EXPECT_EQ(type.FindMethod("Twice"), first);
  EXPECT_EQ(type.IndexOfMethod("twice"), 0);
  EXPECT_EQ(type.IndexOfMethod("absent"), -1);
  EXPECT_EQ(type.FindMethod("absent"), nullptr);

  const int32_t id = machine.names().Find("twice");
  struct Case {
    int32_t hint;
    TFunction* found;
    int32_t hint_after;
  };
  // A hint of 0 already points at a slot holding the name, so it is used and left as is. Hints of
  // -1, 1 (a different method) and 7 (past the end) all fall back to the entry at index 2, and 2
  // is written back.
  const Case cases[] = {{0, first, 0}, {-1, last, 2}, {1, last, 2}, {7, last, 2}};
  for (const Case& c : cases) {
    int32_t hint = c.hint;
    EXPECT_EQ(type.MethodById(id, hint), c.found);
    EXPECT_EQ(hint, c.hint_after);
  }
  int32_t hint = 0;
  // An identifier that names no method gives nullptr and sets the hint to -1.
  EXPECT_EQ(type.MethodById(machine.names().InternName("nothing"), hint), nullptr);
  EXPECT_EQ(hint, -1);
}

// ConstructorOf and DestructorOf go by kind, not by name. Before its own declarations the child
// reports the inherited constructor and no destructor. After it declares "create" and a destructor
// it reports those, while the parent keeps its own constructor.
TEST_F(ClassTest, ConstructorAndDestructorAreTheLastOfTheirKind) {
  TRTTI& parent = MakeClass("Parent");
  TFunction* parent_constructor = Declare<TConstructor>(parent, "constructor");
  TRTTI& child = MakeClass("Child", {}, &parent);
  EXPECT_EQ(child.ConstructorOf(), parent_constructor);
  EXPECT_EQ(child.DestructorOf(), nullptr);
  TFunction* own = Declare<TConstructor>(child, "create");
  TFunction* destructor = Declare<TDestructor>(child, "destructor");
  EXPECT_EQ(child.ConstructorOf(), own);
  EXPECT_EQ(child.DestructorOf(), destructor);
  EXPECT_EQ(parent.ConstructorOf(), parent_constructor);
}

// A child's member list starts with the parent's members in order. "X" matches x without regard to
// case, so only z is added, giving three names, and the parent still has two.
TEST_F(ClassTest, MembersAreInheritedFirstAndAddedOnce) {
  TRTTI& parent = MakeClass("Parent", {"x", "y"});
  TRTTI& child = MakeClass("Child", {"z", "X"}, &parent);
  EXPECT_EQ(child.member_names().NameCount(), 3);
  EXPECT_EQ(child.IndexOfMember("Y"), 1);
  EXPECT_EQ(child.IndexOfMember("z"), 2);
  // An absent member name gives 3, the count at that point, not -1.
  EXPECT_EQ(child.IndexOfMember("w"), 3);
  EXPECT_EQ(parent.member_names().NameCount(), 2);
  int32_t hint = -1;
  // The identifier lookup finds the inherited x at index 0 even when it starts from a hint of -1.
  EXPECT_EQ(child.MemberIndex(machine.names().Find("x"), hint), 0);
}

// DescendsFrom is true for the class itself and for each superclass up the chain. It is false in
// the reverse direction, for an unrelated class and for nullptr.
TEST_F(ClassTest, DescendsFromFollowsTheSuperclasses) {
  TRTTI& object = MakeClass("Object");
  TRTTI& shape = MakeClass("Shape", {}, &object);
  TRTTI& circle = MakeClass("Circle", {}, &shape);
  TRTTI& other = MakeClass("Other");
  struct Case {
    const TRTTI* type;
    const TRTTI* ancestor;
    bool expected;
  };
  const Case cases[] = {
      {&circle, &circle, true},  {&circle, &shape, true},  {&circle, &object, true},
      {&object, &circle, false}, {&circle, &other, false}, {&circle, nullptr, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.type->DescendsFrom(c.ancestor), c.expected);
}

// A and B name each other as superclass. The walk still finds B and, on a chain that never reaches
// C, ends with false instead of looping.
TEST_F(ClassTest, SuperclassCircleEndsTheWalk) {
  TRTTI& a = MakeUncompiledClass("A");
  TRTTI& b = MakeUncompiledClass("B");
  TRTTI& c = MakeUncompiledClass("C");
  a.set_superclass(&b);
  b.set_superclass(&a);
  EXPECT_TRUE(a.DescendsFrom(&b));
  EXPECT_FALSE(a.DescendsFrom(&c));
}

// Once the parent is destroyed, the child's superclass reads as nullptr instead of pointing at the
// destroyed class.
TEST_F(ClassTest, SuperclassThatIsGoneReadsAsNone) {
  TRTTI& parent = MakeClass("Parent");
  TRTTI& child = MakeClass("Child", {}, &parent);
  DestroyClass(parent);
  EXPECT_EQ(child.superclass(), nullptr);
}

// The child binds by a name with different case, and the body lands on the native declared in the
// parent, the same function object that both tables share.
TEST_F(ClassTest, BindNativeStoresTheBodyForEveryClassSharingIt) {
  TRTTI& parent = MakeClass("Parent");
  auto* native = static_cast<TNativeFunction*>(DeclareNative(parent, "native_add"));
  TRTTI& child = MakeClass("Child", {}, &parent);
  child.BindNative(
      "Native_Add",
      [](Machine& m, TValueRec* result, int32_t count, int32_t) {
        // Argument i is the record i places (8 × i bytes) below the result record.
        if (count < 2) return;
        // The arguments here are 12 at result[-1] and 30 at result[-2], so the result becomes 42.
        SetInt(m, *result, ToInt(result[-1]) + ToInt(result[-2]));
      },
      console);
  // A bind that finds its native writes no console line.
  EXPECT_TRUE(console.lines.empty());
  EXPECT_TRUE(native->bound());

  // The result record is stack[2] and its arguments lie below it: stack[1] holds 12 and stack[0]
  // holds 30.
  TValueRec stack[3] = {IntValue(30), IntValue(12), NullValue()};
  native->Invoke(&stack[2], 2);
  EXPECT_EQ(IntOf(stack[2]), 42);
  stack[2] = NullValue();
  // With a count of 1 the body returns at once, so the result stays null.
  native->Invoke(&stack[2], 1);
  EXPECT_EQ(stack[2].tag, kTagNull);
}

// Two failing binds: one names no method at all, and "draw" exists but is a normal function, not a
// native. Each writes one alert line naming the class and the function, and BindNative returns
// without throwing, so the second call still runs.
TEST_F(ClassTest, BindingANameTheClassLacksShowsAMessageAndGoesOn) {
  TRTTI& type = MakeClass("Sprite");
  Declare<TNormalFunction>(type, "draw");
  type.BindNative(
      "native_move", [](Machine&, TValueRec*, int32_t, int32_t) {}, console);
  type.BindNative(
      "draw", [](Machine&, TValueRec*, int32_t, int32_t) {}, console);
  ASSERT_EQ(console.lines.size(), 2u);
  EXPECT_EQ(console.lines[0].text,
            Cp("クラス") + "Sprite" + Cp("のnative関数") + "native_move" + Cp("は未定義です"));
  EXPECT_TRUE(console.lines[0].alert);
  EXPECT_EQ(console.lines[1].text,
            Cp("クラス") + "Sprite" + Cp("のnative関数") + "draw" + Cp("は未定義です"));
}

// Invoking a native that was never bound throws platform::Error; FAIL is reached only if the call
// returns.
TEST_F(ClassTest, UnboundNativeRaises) {
  TRTTI& type = MakeClass("Thing");
  auto* native = static_cast<TNativeFunction*>(DeclareNative(type, "native_x"));
  TValueRec result = NullValue();
  try {
    native->Invoke(&result, 0);
    FAIL();
  } catch (const platform::Error& error) {
    EXPECT_EQ(error.message(), Cp("native関数が実装されていません"));
  }
}

// Reset empties the class: it is no longer compiled and it has no methods, members or class code.
// The live code block counter goes back to 0 and the child's own method is destroyed. The
// inherited method only loses the child's reference, 2 down to 1, and stays in the parent.
TEST_F(ClassTest, ResetForgetsOwnMethodsAndKeepsSharedOnes) {
  TRTTI& parent = MakeClass("Parent");
  TFunction* inherited = Declare<TNormalFunction>(parent, "f");
  TRTTI& child = MakeClass("Child", {"m"}, &parent);
  const uint32_t own = Declare<TNormalFunction>(child, "g")->handle();
  auto code = std::make_unique<TCompiledInfo>();
  // The code is never run; it only gives the class a block whose count Reset must take back.
  code->code = {48};
  child.set_class_code(std::move(code));
  EXPECT_EQ(machine.counters().live_code_blocks, 1);

  child.Reset();
  EXPECT_FALSE(child.compiled());
  EXPECT_TRUE(child.methods().empty());
  EXPECT_EQ(child.member_names().NameCount(), 0);
  EXPECT_EQ(child.class_code(), nullptr);
  EXPECT_EQ(machine.counters().live_code_blocks, 0);
  EXPECT_EQ(machine.hosts().Get<TFunction>(own), nullptr);
  EXPECT_EQ(inherited->RefCount, 1);
  EXPECT_EQ(parent.MethodAt(0), inherited);
}

// The class value is a host-tagged record whose payload is the class's own handle, kept in an
// arena record. DisplayName joins the name and the handle with "@".
TEST_F(ClassTest, ClassValueAndDisplayName) {
  TRTTI& type = MakeClass("Enemy");
  const TValueRec& value = type.class_value().value();
  EXPECT_EQ(value.tag, kTagHost);
  EXPECT_EQ(machine.hosts().Get<TRTTI>(value.payload), &type);
  EXPECT_TRUE(machine.IsArenaRecord(type.class_value().offset()));
  EXPECT_EQ(type.DisplayName(), "Enemy@" + std::to_string(type.handle()));
}

// ArgIndex and LocalIndex ignore case and search only their own list, so an argument name looked
// up among locals, or the reverse, gives -1.
TEST_F(ClassTest, FunctionNameListsCompareWithoutRegardToCase) {
  TRTTI& type = MakeClass("Thing");
  auto* f = static_cast<TNormalFunction*>(Declare<TNormalFunction>(type, "f"));
  f->arg_names = {"Left", "right"};
  f->local_names = {"i", "Total"};
  EXPECT_EQ(f->ArgIndex("left"), 0);
  EXPECT_EQ(f->ArgIndex("RIGHT"), 1);
  EXPECT_EQ(f->ArgIndex("i"), -1);
  EXPECT_EQ(f->LocalIndex("total"), 1);
  EXPECT_EQ(f->LocalIndex("left"), -1);
  EXPECT_STREQ(f->HostClassName(), "TNormalFunction");
}

}  // namespace
}  // namespace pelka::vm
