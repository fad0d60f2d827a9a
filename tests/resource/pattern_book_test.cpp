// Patterns numbered over every file in use: the kernel's first, then the page's, each cpattern's
// global receiving the number of its file's first pattern, and a page's patterns cut back and
// numbered again when the page is loaded again.
#include "resource/pattern_book.h"

#include <gtest/gtest.h>

#include <string>

#include "graphics/bmp_fixture.h"
#include "platform/file_system.h"
#include "resource/machine_host.h"
#include "resource/resource_kinds.h"
#include "resource/resource_list.h"
#include "resource/resource_world.h"
#include "vm/machine.h"
#include "vm/value_ops.h"
#include "world_fixture.h"

namespace pelka::resource {
namespace {

class PatternBookTest : public ::testing::Test, public testing::MachineWorld {
 protected:
  PatternBookTest() { world.set_patterns(&book); }
  ~PatternBookTest() override { world.SetRoot(nullptr); }

  void WriteFrames(const std::string& name, int count) {
    WriteFile(name, graphics::testing::Bmp24(graphics::testing::Frames(count)));
  }
  std::string Global(const std::string& name) {
    return vm::ToText(machine, *host.GlobalRecord(name));
  }

  PatternBook book{world, files, ""};
};

TEST_F(PatternBookTest, PagePatternsAreNumberedAfterTheKernels) {
  WriteFrames("kernel.bmp", 100);
  WriteFrames("a.bmp", 5);
  WriteFrames("b.bmp", 3);
  world.SetRoot(ReadResourceText(
      world,
      "<resourcelist name=\"kernel\"><resourcelist name=\"usrglobal\"></resourcelist>"
      "<resourcelist name=\"patterns\"><cpattern name=\"$k\" src=\"kernel.bmp\"/></resourcelist>"
      "<resourcelist name=\"usr\"><resourcelist name=\"patterns\">"
      "<cpattern name=\"$a\" src=\"a.bmp\"/><cpattern name=\"$b\" src=\"b.bmp\"/>"
      "</resourcelist></resourcelist></resourcelist>"));
  world.set_user_globals(dynamic_cast<TResourceList*>(world.root()->Find("usrglobal")));
  ASSERT_TRUE(world.root()->Find("patterns")->Init());
  book.RememberKernelPatterns();
  EXPECT_EQ(book.kernel_pattern_count(), 100);
  EXPECT_EQ(Global("$k"), "0");

  book.RebuildForPage();
  EXPECT_EQ(Global("$a"), "100");
  EXPECT_EQ(Global("$b"), "105");
  EXPECT_EQ(book.list().PatternCount(), 108);

  // Loading the page again numbers its patterns from the same place.
  book.RebuildForPage();
  EXPECT_EQ(Global("$a"), "100");
  EXPECT_EQ(Global("$b"), "105");
  EXPECT_EQ(book.list().PatternCount(), 108);
  EXPECT_TRUE(console.Alerts().empty());
}

}  // namespace
}  // namespace pelka::resource
