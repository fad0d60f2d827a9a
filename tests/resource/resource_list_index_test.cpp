// A list finds its children by name through an index; after every kind of change the index must
// give what a walk over the children gives: the first child of that name, letter case ignored.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "resource/resource_list.h"
#include "resource/text_util.h"
#include "world_fixture.h"

namespace pelka::resource {
namespace {

using testing::WorldTest;

class ResourceListIndex : public WorldTest {
 protected:
  TResource* Add(const std::string& name) {
    auto child = std::make_unique<TResourceList>(world);
    child->set_name(name);
    TResource* added = child.get();
    list_.AddChild(std::move(child));
    return added;
  }
  // The first child of that name found by walking the list.
  TResource* Walked(const std::string& name) const {
    for (size_t i = 0; i < list_.ChildCount(); ++i) {
      if (EqualsNoCase(list_.ChildAt(i)->name(), name)) return list_.ChildAt(i);
    }
    return nullptr;
  }
  void ExpectAgrees(const std::string& step) {
    for (const char* name : {"a", "A", "b", "c", "d", "renamed", "none"})
      EXPECT_EQ(list_.FindChild(name), Walked(name)) << step << ": " << name;
  }

  TResourceList list_{world};
};

TEST_F(ResourceListIndex, AgreesWithAWalkAfterEveryChange) {
  TResource* first_a = Add("a");
  Add("B");
  TResource* second_a = Add("A");
  Add("c");
  ExpectAgrees("added");
  EXPECT_EQ(list_.FindChild("a"), first_a);

  list_.RemoveChild(first_a);
  ExpectAgrees("first of two removed");
  EXPECT_EQ(list_.FindChild("a"), second_a);

  second_a->set_name("renamed");
  ExpectAgrees("attached child renamed");
  EXPECT_EQ(list_.FindChild("a"), nullptr);

  Add("d");
  list_.RemoveChildAt(0);
  ExpectAgrees("added and removed after a rename");

  while (list_.ChildCount() > 0) {
    list_.RemoveChildAt(list_.ChildCount() - 1);
    ExpectAgrees("removed from the end");
  }
  EXPECT_EQ(list_.UniqueChildName("a"), "a");
  Add("a");
  EXPECT_EQ(list_.UniqueChildName("A"), "A_1");
}

}  // namespace
}  // namespace pelka::resource
