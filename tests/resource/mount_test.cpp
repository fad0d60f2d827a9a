/*
 * Mount puts a file, list or value at a dotted path of the tree, first creating a missing class or
 * link file, and returns the attached resource or null. MountResource attaches an existing
 * resource under a new name, and Unmount removes and destroys what a path names. Each test starts
 * from a root holding usrglobal and usr, with the list usr.classes and the parameter usr.p below
 * usr. The attached resource takes the last component of the path as its name, and the parent path
 * must name a list.
 */
#include "resource/mount.h"

#include <gtest/gtest.h>

#include "resource/class_resource.h"
#include "resource/global_value.h"
#include "world_fixture.h"

namespace pelka::resource {
namespace {

class Mounting : public testing::WorldTest {
 protected:
  void SetUp() override {
    // usr.p is a parameter, the one parent here that is not a list.
    Load(
        "<resourcelist name=\"root\"><resourcelist name=\"usrglobal\"></resourcelist>"
        "<resourcelist name=\"usr\"><resourcelist name=\"classes\"></resourcelist>"
        "<param name=\"p\"/></resourcelist></resourcelist>");
  }
};

TEST_F(Mounting, AClassFileIsCreatedWhenMissingAndAttachedByTheLastComponent) {
  TResource* mounted = Mount(world, "x.pelka", "usr.classes.x", MountKind::kClass);
  ASSERT_NE(mounted, nullptr);
  EXPECT_NE(dynamic_cast<TClassResource*>(mounted), nullptr);
  EXPECT_EQ(world.root()->Find("usr.classes.x"), mounted);
  EXPECT_EQ(mounted->src(), "x.pelka") << "kept as given";
  // A missing class file is written with one line extending Object.
  EXPECT_EQ(ReadFile("x.pelka"), "extends classes.lang.Object;\r\n");
}

TEST_F(Mounting, AnExistingFileIsLeftAsItIs) {
  WriteFile("y.pelka", "extends Other;");
  // The same mount by full path; the existing text is not replaced.
  Mount(world, Path("y.pelka"), "usr.classes.y", MountKind::kClass);
  EXPECT_EQ(ReadFile("y.pelka"), "extends Other;");
}

TEST_F(Mounting, ALinkedFileIsCreatedAsAnEmptyListWhenMissing) {
  TResource* mounted = Mount(world, "page.cmml", "usr.page", MountKind::kLink);
  ASSERT_NE(mounted, nullptr);
  EXPECT_EQ(ReadFile("page.cmml"), "<resourcelist name=\"page\">\r\n</resourcelist>\r\n");
  EXPECT_EQ(mounted->name(), "page");
  EXPECT_EQ(mounted->src(), "page.cmml");
  EXPECT_NE(dynamic_cast<TResourceList*>(mounted), nullptr);
}

TEST_F(Mounting, ALinkTakesTheNameOfItsPlaceNotOfItsFile) {
  WriteFile("other.cmml", "<resourcelist name=\"inner\"><param name=\"q\"/></resourcelist>");
  // usr is removed first so the link can take its place; the file's list is named inner but is
  // reached as usr.
  Unmount(world, "usr");
  TResource* mounted = Mount(world, "other.cmml", "usr", MountKind::kLink);
  ASSERT_NE(mounted, nullptr);
  EXPECT_EQ(world.root()->Find("usr.q"), mounted->Find("q"));
}

TEST_F(Mounting, ListsAndValuesAtTheRootAndBelow) {
  // A list reads nothing from its source but keeps it as src.
  TResource* list = Mount(world, "ignored", "lst", MountKind::kList);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->parent(), world.root());
  EXPECT_EQ(list->src(), "ignored");
  TResource* value = Mount(world, "", "lst.$v", MountKind::kValue);
  ASSERT_NE(value, nullptr);
  // A new value starts as the text "0".
  EXPECT_EQ(static_cast<TGlobalValue*>(value)->value_text(), "0");
  EXPECT_EQ(value->FullName(), "lst.$v");
}

TEST_F(Mounting, NothingIsAttachedWithoutAListAtTheParentPath) {
  EXPECT_EQ(Mount(world, "", "missing.lst", MountKind::kList), nullptr);
  EXPECT_EQ(Mount(world, "", "usr.p.lst", MountKind::kList), nullptr)
      << "a parameter takes no child";
  EXPECT_EQ(world.root()->Find("usr.p.lst"), nullptr);
}

TEST_F(Mounting, MountResourceRenamesAndAttaches) {
  auto resource = std::make_unique<TResource>(world);
  resource->set_name("old");
  TResource* added = MountResource(world, "usr.fresh", std::move(resource));
  ASSERT_NE(added, nullptr);
  EXPECT_EQ(added->FullName(), "usr.fresh");
  // A missing parent gives null, and the given resource is not attached.
  EXPECT_EQ(MountResource(world, "nowhere.x", std::make_unique<TResource>(world)), nullptr);
}

TEST_F(Mounting, UnmountRemovesAndDestroys) {
  // The number of the fake script object is taken before Unmount; exactly that object must get
  // onDestroy.
  const int object = testing::AsFake(*world.root()->Find("usr.classes")->ScriptObject()).number;
  Unmount(world, "usr.classes");
  EXPECT_EQ(world.root()->Find("usr.classes"), nullptr);
  EXPECT_EQ(host.on_destroy, (std::vector<int>{object}));
  // Paths that name nothing are left alone without error, and the other children stay.
  Unmount(world, "missing.thing");
  Unmount(world, "usr.missing");
  EXPECT_NE(world.root()->Find("usr.p"), nullptr);
}

}  // namespace
}  // namespace pelka::resource
