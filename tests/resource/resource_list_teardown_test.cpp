// A list is destroyed from its first child to its last, each child taken out of the list before it
// is destroyed, so that what a child's destruction runs (an onDestroy script) sees the list holding
// exactly the children after it and may still change it.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "resource/resource_list.h"
#include "world_fixture.h"

namespace pelka::resource {
namespace {

using testing::WorldTest;

// Notes, as it is destroyed, the children its list still holds, then takes one of them away.
class TeardownProbe : public TResource {
 public:
  TeardownProbe(ResourceWorld& world, const std::string& name, TResourceList& list,
                std::vector<std::string>& log, std::string removes)
      : TResource(world), list_(list), log_(log), removes_(std::move(removes)) {
    set_name(name);
  }
  ~TeardownProbe() override {
    std::string seen = name() + ":";
    for (size_t i = 0; i < list_.ChildCount(); ++i)
      seen += " " + list_.ChildAt(i)->name();
    log_.push_back(seen);
    if (!removes_.empty()) list_.RemoveChild(list_.FindChild(removes_));
  }
  TeardownProbe(const TeardownProbe&) = delete;
  TeardownProbe& operator=(const TeardownProbe&) = delete;

 private:
  TResourceList& list_;
  std::vector<std::string>& log_;
  std::string removes_;
};

struct Child {
  const char* name;
  const char* removes;  // the sibling it takes away as it is destroyed, or ""
};

struct TeardownCase {
  const char* name;
  std::vector<Child> children;
  std::vector<std::string> log;
};

class ListTeardown : public WorldTest, public ::testing::WithParamInterface<TeardownCase> {};

TEST_P(ListTeardown, DestroysFromTheFrontWithTheRestStillListed) {
  std::vector<std::string> log;
  auto list = std::make_unique<TResourceList>(world);
  for (const Child& child : GetParam().children) {
    list->AddChild(std::make_unique<TeardownProbe>(world, child.name, *list, log, child.removes));
  }
  list.reset();
  EXPECT_EQ(log, GetParam().log);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ListTeardown,
    ::testing::Values(
        TeardownCase{"FirstToLast", {{"a", ""}, {"b", ""}, {"c", ""}}, {"a: b c", "b: c", "c:"}},
        TeardownCase{"AChildTakesALaterOneAway",
                     {{"a", "c"}, {"b", ""}, {"c", ""}, {"d", ""}},
                     {"a: b c d", "c: b d", "b: d", "d:"}},
        TeardownCase{"AChildAlreadyDestroyedIsNotFound", {{"a", ""}, {"b", "a"}}, {"a: b", "b:"}}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace pelka::resource
