/*
 * Tests the resource tree: dotted-path lookup with case ignored, short class names kept in the
 * world's alias table, globals created on first mention under usrglobal, free child names,
 * iteration, the lifetime of script objects, and Init's repeated compile passes. ResourceTree
 * loads kTree before each test. ResourceInit wraps given markup in a root that holds usrglobal.
 */
#include <gtest/gtest.h>

#include "platform/cp932.h"
#include "resource/class_resource.h"
#include "resource/global_value.h"
#include "resource/resource_list.h"
#include "world_fixture.h"

namespace pelka::resource {
namespace {

using testing::AsFake;
using testing::FakeClassCode;
using testing::FakeValue;
using testing::WorldTest;

// usrglobal receives $-names. Object is registered under its short name. usr.x gives a two-level
// path that is not a class.
const char* const kTree =
    "<resourcelist name=\"root\">"
    " <resourcelist name=\"usrglobal\"></resourcelist>"
    " <classlist name=\"classes\"><classlist name=\"lang\">"
    "  <class name=\"Object\" src=\"Object.pelka\"/>"
    " </classlist></classlist>"
    " <resourcelist name=\"usr\"><resourcelist name=\"x\"></resourcelist></resourcelist>"
    " <resourcelist name=\"a\"></resourcelist>"
    "</resourcelist>";

class ResourceTree : public WorldTest {
 protected:
  void SetUp() override { Load(kTree); }
  TResource* Find(const std::string& path) { return world.root()->Find(path); }
  TResourceList& Globals() { return *world.user_globals(); }
};

struct FindCase {
  const char* path;
  const char* full_name;  // nullptr: none
};

// A null full_name means the path must find nothing.
class ResourceFind : public ResourceTree, public ::testing::WithParamInterface<FindCase> {};

TEST_P(ResourceFind, FindsByDottedPath) {
  TResource* found = Find(GetParam().path);
  if (!GetParam().full_name) {
    EXPECT_EQ(found, nullptr);
    return;
  }
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(found->FullName(), GetParam().full_name);
}

// Case is ignored, and one trailing dot is dropped. A leading dot or a doubled dot finds nothing.
// A bare name falls back to the short class names, but a dotted path does not, so usr.Object and
// classes.Object find nothing.
INSTANTIATE_TEST_SUITE_P(
    Table, ResourceFind,
    ::testing::Values(FindCase{"classes.lang.Object", "classes.lang.Object"},
                      FindCase{"CLASSES.LANG.OBJECT", "classes.lang.Object"}, FindCase{"a.", "a"},
                      FindCase{"usr.x", "usr.x"}, FindCase{"usr.x.", "usr.x"},
                      FindCase{"Object", "classes.lang.Object"},
                      FindCase{"object", "classes.lang.Object"}, FindCase{"usr.Object", nullptr},
                      FindCase{"classes.Object", nullptr}, FindCase{"missing", nullptr},
                      FindCase{"missing.a", nullptr}, FindCase{".a", nullptr},
                      FindCase{"a..", nullptr}));

// An empty path returns the resource it was asked on, at the root or below it.
TEST_F(ResourceTree, FindOfTheEmptyPathIsTheResourceItself) {
  EXPECT_EQ(Find(""), world.root());
  TResource* usr = Find("usr");
  EXPECT_EQ(usr->Find(""), usr);
}

// A $-name looked up from the root, and not yet present, creates a TGlobalValue in usrglobal. A
// second lookup in a different case returns the same one. Looked up from usr, or inside a dotted
// path, nothing is created and the count stays at 1.
TEST_F(ResourceTree, GlobalValuesAreCreatedOnFirstMentionFromTheRootOnly) {
  TResource* score = Find("$score");
  ASSERT_NE(score, nullptr);
  EXPECT_NE(dynamic_cast<TGlobalValue*>(score), nullptr);
  EXPECT_EQ(score->parent(), world.user_globals());
  EXPECT_EQ(score->FullName(), "usrglobal.$score");
  EXPECT_EQ(Find("$SCORE"), score);
  EXPECT_EQ(Globals().ChildCount(), 1u);

  EXPECT_EQ(Find("usr.$other"), nullptr);
  EXPECT_EQ(Find("usr")->Find("$other"), nullptr);
  EXPECT_EQ(Globals().ChildCount(), 1u);
}

TEST_F(ResourceTree, NoGlobalValueWithoutTheGlobalValueList) {
  world.set_user_globals(nullptr);
  EXPECT_EQ(Find("$score"), nullptr);
}

// $a, created before the removal, is destroyed with the list, and the lookup afterwards creates
// nothing.
TEST_F(ResourceTree, UsesTheListFoundAtStartEvenWhenItIsRemoved) {
  Find("$a");
  world.root()->RemoveChild(Find("usrglobal"));
  EXPECT_EQ(world.user_globals(), nullptr) << "the world forgets the destroyed list";
  EXPECT_EQ(Find("$a"), nullptr);
}

// A class built from a tag is not aliased on its own. Adding it under usr leaves the short name
// Object with the class that held it, and the new class is reached by its full path.
TEST_F(ResourceTree, AKernelShortNameIsNotTakenByALaterClassOfTheSameName) {
  TSGML tag("class");
  tag.SetAttr("name", "Object");
  auto page_class = std::make_unique<TClassResource>(world, tag);
  EXPECT_FALSE(page_class->aliased());
  TResource* page_object = page_class.get();
  Find("usr")->AddChild(std::move(page_class));
  EXPECT_EQ(Find("Object")->FullName(), "classes.lang.Object");
  EXPECT_EQ(Find("usr.Object"), page_object);
}

// With the switch off, a class added to the tree gets no short name. A class added after the
// switch is on gets its short name.
TEST_F(ResourceTree, AliasSwitchOffKeepsNewClassesOutOfTheTable) {
  world.set_alias_switch(false);
  TSGML tag("class");
  tag.SetAttr("name", "Fresh");
  Find("usr")->AddChild(std::make_unique<TClassResource>(world, tag));
  EXPECT_EQ(Find("Fresh"), nullptr);
  world.set_alias_switch(true);
  tag.SetAttr("name", "Later");
  Find("usr")->AddChild(std::make_unique<TClassResource>(world, tag));
  EXPECT_EQ(Find("Later")->FullName(), "usr.Later");
}

// The short name is removed by the class it points to, not by its current name, so renaming the
// class first does not leave Object behind.
TEST_F(ResourceTree, DestroyingAnAliasedClassRemovesItsShortNameEvenAfterARename) {
  TResource* object = Find("classes.lang.Object");
  object->set_name("Renamed");
  Find("classes.lang")->RemoveChild(object);
  EXPECT_EQ(world.aliases().Get("Object"), nullptr);
  EXPECT_EQ(Find("Object"), nullptr);
}

// The table keeps each name for the class that entered it last; a class goes with every name it
// still holds and leaves the names others took over.
TEST_F(ResourceTree, AnAliasTakenOverByAnotherClassStaysWhenTheFirstGoes) {
  TSGML tag("class");
  tag.SetAttr("name", "Tool");
  auto first = std::make_unique<TClassResource>(world, tag);
  auto second = std::make_unique<TClassResource>(world, tag);
  TAlias& aliases = world.aliases();
  aliases.Add("Tool", first.get());
  aliases.Add("Spare", first.get());
  // Names compare without case, so TOOL replaces Tool's entry for first.
  aliases.Add("TOOL", second.get());
  EXPECT_EQ(aliases.Get("tool"), second.get());
  // first loses Spare, which it still held, but not Tool, which second now holds.
  aliases.Delete(first.get());
  EXPECT_EQ(aliases.Get("Tool"), second.get());
  EXPECT_EQ(aliases.Get("Spare"), nullptr);
  aliases.Delete(second.get());
  EXPECT_EQ(aliases.Get("Tool"), nullptr);
}

struct UniqueNameCase {
  std::vector<std::string> children;
  const char* name;
  const char* unique;
};

class UniqueChildName : public WorldTest, public ::testing::WithParamInterface<UniqueNameCase> {};

TEST_P(UniqueChildName, GivesAFreeName) {
  TResourceList list(world);
  for (const std::string& child : GetParam().children) {
    auto resource = std::make_unique<TResource>(world);
    resource->set_name(child);
    list.AddChild(std::move(resource));
  }
  EXPECT_EQ(list.UniqueChildName(GetParam().name), GetParam().unique);
}

// A name with no clash is kept as it is, and a clash that differs only in case gets _1. A numbered
// name counts up past the largest number seen: page becomes page_6 because mypage_5 counts, while
// b_7 does not count toward a_1. Leading zeros are read as a number (x_007 gives x_8). A number
// too long for an integer still counts up. x_ has no digits, so it becomes x__1.
INSTANTIATE_TEST_SUITE_P(
    Table, UniqueChildName,
    ::testing::Values(
        UniqueNameCase{{"page", "page_2", "mypage_5"}, "page", "page_6"},
        UniqueNameCase{{"top", "menu"}, "page", "page"}, UniqueNameCase{{"Page"}, "page", "page_1"},
        UniqueNameCase{{"page_3", "other_9"}, "page_3", "page_4"},
        UniqueNameCase{{"a_1", "b_7"}, "a_1", "a_2"}, UniqueNameCase{{"x", "x_007"}, "x", "x_8"},
        UniqueNameCase{{"x", "x_99999999999999999999"}, "x", "x_100000000000000000000"},
        UniqueNameCase{{"x_"}, "x_", "x__1"}, UniqueNameCase{{"_5"}, "_5", "_6"}));

// The root writes <root> in place of its name, and every line below it is the path from the
// starting resource. A call below the root starts from the prefix it is given.
TEST_F(WorldTest, ListNamesWritesDottedNamesWithRootFirst) {
  Load(
      "<resourcelist name=\"top\"><resourcelist name=\"a\"><param name=\"b\"/></resourcelist>"
      "<param name=\"c\"/></resourcelist>");
  std::vector<std::string> lines;
  world.root()->ListNames(lines, "");
  EXPECT_EQ(lines, (std::vector<std::string>{"<root>", "a", "a.b", "c"}));
  lines.clear();
  world.root()->Find("a")->ListNames(lines, "x");
  EXPECT_EQ(lines, (std::vector<std::string>{"x", "x.b"}));
}

// Each resource is visited before its children, and children are visited in list order.
TEST_F(ResourceTree, AcceptWalksInPreOrder) {
  struct Collect : TResourceIterator {
    void Visit(TResource& resource) override { names.push_back(resource.name()); }
    std::vector<std::string> names;
  } collect;
  world.root()->Accept(collect);
  EXPECT_EQ(collect.names, (std::vector<std::string>{"root", "usrglobal", "classes", "lang",
                                                     "Object", "usr", "x", "a"}));
}

// Remove deletes the child last returned by Next, at most once, and does nothing before the first
// Next. Iteration then goes on with the following child. Next past the end gives null.
TEST_F(ResourceTree, IteratorRemoveContinuesWithTheFollowingChild) {
  TResourceList& root = *dynamic_cast<TResourceList*>(world.root());
  std::unique_ptr<TIterator> iterator = root.CreateIterator();
  std::vector<std::string> seen;
  iterator->Remove();  // nothing returned yet: nothing to remove
  while (iterator->HasNext()) {
    TResource* child = iterator->Next();
    seen.push_back(child->name());
    if (child->name() == "classes") {
      iterator->Remove();
      iterator->Remove();  // the second call has nothing left to remove
    }
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"usrglobal", "classes", "usr", "a"}));
  EXPECT_EQ(root.ChildCount(), 3u);
  EXPECT_EQ(iterator->Next(), nullptr);
  EXPECT_EQ(Find("a")->CreateIterator()->HasNext(), false);
  EXPECT_EQ(Find("classes"), nullptr);
}

// AddChild on a non-list is ignored, so Find still gives nothing afterwards.
TEST_F(ResourceTree, NonListsHaveNoChildren) {
  TResource* object = Find("classes.lang.Object");
  EXPECT_EQ(object->CreateIterator(), nullptr);
  EXPECT_EQ(object->FindChild("x"), nullptr);
  object->AddChild(std::make_unique<TResource>(world));
  EXPECT_EQ(object->Find("x"), nullptr);
}

// The first call evaluates script that builds a BuiltInResource for usr, and the host records
// which object belongs to usr. Later calls return the same value without evaluating again.
TEST_F(ResourceTree, ScriptObjectIsMadeOnceThroughBuiltInResource) {
  TResource* usr = Find("usr");
  HostValue* object = usr->ScriptObject();
  ASSERT_NE(object, nullptr);
  EXPECT_EQ(AsFake(*object).kind, FakeValue::kObject);
  EXPECT_EQ(host.objects_for[usr], AsFake(*object).number);
  EXPECT_EQ(usr->ScriptObject(), object);
  EXPECT_EQ(
      std::count(host.evaluated.begin(), host.evaluated.end(), "$_2=new BuiltInResource($_1);"), 1);
}

// Removing usr also destroys x. Each object gets onDestroy and is released exactly once, x before
// usr.
TEST_F(ResourceTree, DestroyingAListRunsOnDestroyOfEachScriptObjectOnce) {
  TResource* usr = Find("usr");
  const int usr_object = AsFake(*usr->ScriptObject()).number;
  const int x_object = AsFake(*Find("usr.x")->ScriptObject()).number;
  world.root()->RemoveChild(usr);
  EXPECT_EQ(host.on_destroy, (std::vector<int>{x_object, usr_object})) << "children first";
  EXPECT_EQ(host.released, (std::vector<int>{x_object, usr_object}));
}

// ClearRefs forgets each held object without running onDestroy and sets $n back to null.
// SweepValues reaches the class code once. A later removal then finds nothing left to destroy.
TEST_F(ResourceTree, ClearRefsForgetsWithoutOnDestroyAndMarkReachesEveryValue) {
  const int object = AsFake(*Find("usr.x")->ScriptObject()).number;
  host.SetInt(*Find("$n")->ValueCell(), 4);
  // Both usr.x and the global "$_2" that made it hold the object.
  world.root()->MarkValues();
  EXPECT_EQ(host.marked, (std::vector<int>{object, object}));
  world.root()->ClearRefs();
  EXPECT_EQ(host.forgotten, (std::vector<int>{object, object}));
  EXPECT_EQ(AsFake(*Find("$n")->ValueCell()).kind, FakeValue::kNull);
  auto& code = static_cast<FakeClassCode&>(*dynamic_cast<TClassResource*>(Find("Object"))->code());
  world.root()->SweepValues();
  EXPECT_EQ(code.swept, 1);
  world.root()->RemoveChild(Find("usr"));
  EXPECT_TRUE(host.on_destroy.empty()) << "a forgotten object is not destroyed again";
}

TEST_F(ResourceTree, FullNameOfDetachedAndNestedResources) {
  EXPECT_EQ(Find("usr.x")->FullName(), "usr.x");
  EXPECT_EQ(world.root()->FullName(), "root");
  TResource detached(world);
  detached.set_name("alone");
  EXPECT_EQ(detached.FullName(), "alone");
}

class ResourceInit : public WorldTest {
 protected:
  void LoadClasses(const std::string& classes) {
    Load("<resourcelist name=\"root\"><resourcelist name=\"usrglobal\"></resourcelist>" + classes +
         "</resourcelist>");
  }
};

// Classes are compiled in list order: A, B, C. A class waits while its base is unfinished. In pass
// 1 A and B wait and C finishes. In pass 2 A still waits and B finishes. In pass 3 A finishes.
// This gives 3, 2 and 1 compiles.
TEST_F(ResourceInit, PassesRepeatUntilEveryClassWaitsNoLonger) {
  WriteFile("A.pelka", "extends B;");
  WriteFile("B.pelka", "extends C;");
  WriteFile("C.pelka", "// base");
  LoadClasses(
      "<class name=\"A\" src=\"A.pelka\"/><class name=\"B\" src=\"B.pelka\"/>"
      "<class name=\"C\" src=\"C.pelka\"/>");
  EXPECT_TRUE(world.root()->Init());
  auto code = [&](const char* name) {
    return static_cast<FakeClassCode*>(
        dynamic_cast<TClassResource*>(world.root()->Find(name))->code());
  };
  EXPECT_EQ(code("A")->compile_count, 3);
  EXPECT_EQ(code("B")->compile_count, 2);
  EXPECT_EQ(code("C")->compile_count, 1);
}

// A waits on B and B waits on A. The pass after the first makes no progress, and that raises the
// error.
TEST_F(ResourceInit, ClassesWaitingForEachOtherAreACircularReference) {
  WriteFile("A.pelka", "extends B;");
  WriteFile("B.pelka", "extends A;");
  LoadClasses("<class name=\"A\" src=\"A.pelka\"/><class name=\"B\" src=\"B.pelka\"/>");
  try {
    world.root()->Init();
    FAIL() << "no error";
  } catch (const platform::Error& error) {
    EXPECT_EQ(error.message(), platform::Utf8ToCp932("循環参照があります"));
  }
  EXPECT_EQ(
      static_cast<FakeClassCode*>(dynamic_cast<TClassResource*>(world.root()->Find("A"))->code())
          ->compile_count,
      2)
      << "raised on the second pass";
}

// The failure is written to the console as the last line, with the same text as the thrown
// message.
TEST_F(ResourceInit, AFailedStepIsWrittenToTheConsoleAndRaised) {
  WriteFile("Bad.pelka", "fail");
  LoadClasses("<class name=\"Bad\" src=\"Bad.pelka\"/>");
  const std::string message = platform::Utf8ToCp932("初期化に失敗しました");
  try {
    world.root()->Init();
    FAIL() << "no error";
  } catch (const platform::Error& error) {
    EXPECT_EQ(error.message(), message);
  }
  ASSERT_FALSE(console.lines.empty());
  EXPECT_EQ(console.lines.back().text, message);
}

// A's wait on B causes two passes, and $hp's value is assigned as script on each. A global with no
// value, or with an empty value, assigns nothing.
TEST_F(ResourceInit, GlobalValuesAssignTheirInitialValueOnEveryPass) {
  WriteFile("A.pelka", "extends B;");
  WriteFile("B.pelka", "// base");
  LoadClasses(
      "<globalvalue name=\"$hp\" value=\"3+4\"/><globalvalue name=\"$none\"/>"
      "<globalvalue name=\"$empty\" value=\"\"/>"
      "<class name=\"A\" src=\"A.pelka\"/><class name=\"B\" src=\"B.pelka\"/>");
  EXPECT_TRUE(world.root()->Init());
  EXPECT_EQ(host.evaluated, (std::vector<std::string>{"$hp=3+4;", "$hp=3+4;"}));
}

// A world with no machine gives no value cells and no script objects, and Init throws because no
// class can compile.
TEST_F(ResourceInit, WithoutAMachineNothingCanCompile) {
  ResourceWorld bare(console, &files, nullptr);
  bare.set_base_folder(folder);
  WriteFile("A.pelka", "// a");
  bare.SetRoot(ReadResourceText(bare,
                                "<resourcelist><class name=\"A\" src=\"A.pelka\"/>"
                                "<globalvalue name=\"$x\"/></resourcelist>"));
  EXPECT_EQ(bare.root()->Find("A")->ValueCell(), nullptr);
  EXPECT_EQ(bare.root()->ScriptObject(), nullptr);
  EXPECT_THROW(bare.root()->Init(), platform::Error);
}

// The missing source is reported as an alert naming the resolved path, and then a FileError is
// thrown.
TEST_F(ResourceInit, AMissingClassSourceIsReportedAndRaised) {
  LoadClasses("<class name=\"Lost\" src=\"Lost.pelka\"/>");
  EXPECT_THROW(world.root()->Init(), platform::FileError);
  EXPECT_EQ(
      console.Alerts(),
      (std::vector<std::string>{Path("Lost.pelka") + platform::Utf8ToCp932("が見つかりません")}));
}

}  // namespace
}  // namespace pelka::resource
