/*
 * Loads the kernel's resource list into the world and checks what the loader accepts and refuses.
 * With the repository's kernel, each class the system looks up is found by short name and its
 * source file exists. A missing list file throws FileError after one alert naming the path; a list
 * lacking Process is refused by that class's full name; a global list given as a param is refused
 * and leaves user_globals unset.
 */
#include "resource/kernel_resources.h"

#include <gtest/gtest.h>

#include "platform/cp932.h"
#include "resource/class_resource.h"
#include "world_fixture.h"

namespace pelka::resource {
namespace {

using testing::WorldTest;

// Each name is looked up by short name from the world root, so the test checks both that it is
// found and that it is a class resource.
const char* const kShortNames[] = {"Boot",           "System",         "Page",
                                   "ProjectManager", "Window",         "BuiltInResource",
                                   "CMML",           "Array",          "Object",
                                   "MemoryCard",     "FileReader",     "FileWriter",
                                   "ResourceReader", "ResourceWriter", "BinReader",
                                   "BinWriter",      "SoundEffect",    "BGM",
                                   "MediaPlayer",    "Panel",          "JoyStick",
                                   "Ranking"};

TEST_F(WorldTest, TheRepositorysKernelHasEverythingTheSystemLooksUp) {
  const std::string system_folder = platform::FileSystem::ToInsidePath(PELKA_SOURCE_DIR);
  world.set_base_folder(system_folder);
  const KernelResources kernel = LoadKernelResources(world, system_folder);
  EXPECT_EQ(kernel.class_object->FullName(), "classes.lang.Object");
  EXPECT_EQ(kernel.class_string->FullName(), "classes.lang.String");
  EXPECT_EQ(kernel.class_array->FullName(), "classes.lang.Array");
  EXPECT_EQ(kernel.patterns->FullName(), "patterns");
  EXPECT_EQ(world.user_globals(), kernel.user_globals);
  for (const char* name : kShortNames) {
    auto* cls = dynamic_cast<TClassResource*>(world.root()->Find(name));
    ASSERT_NE(cls, nullptr) << name;
    EXPECT_TRUE(files.IsFile(cls->src())) << cls->src();
  }
  EXPECT_TRUE(console.Alerts().empty());
}

TEST_F(WorldTest, AMissingKernelFileIsReportedAndEndsTheLoad) {
  const std::string expected_path = Path("kernel\\resource.pelkares");
  EXPECT_THROW(LoadKernelResources(world, folder), platform::FileError);
  EXPECT_EQ(console.Alerts(),
            (std::vector<std::string>{expected_path + platform::Utf8ToCp932("が見つかりません")}));
}

TEST_F(WorldTest, AKernelWithoutARequiredClassIsRefusedByName) {
  files.CreateFolder(Path("Kernel"));
  // Written in other letter case than the path expected in the missing-file test; the load still
  // reads it, since the error names a class and not the file.
  WriteFile("Kernel\\Resource.pelkares",
            "<resourcelist name=\"k\"><resourcelist name=\"usrglobal\"/>"
            "<resourcelist name=\"patterns\"/><classlist name=\"classes\"><classlist name=\"lang\">"
            "<class name=\"Object\" src=\"o\"/><class name=\"String\" src=\"s\"/>"
            "<class name=\"Array\" src=\"a\"/></classlist></classlist></resourcelist>");
  try {
    LoadKernelResources(world, folder);
    FAIL() << "no error";
  } catch (const platform::Error& error) {
    // Object, String and Array are present but Process is not, so the error names Process by its
    // full name.
    EXPECT_EQ(error.message(), "classes.lang.Process" + platform::Utf8ToCp932("が見つかりません"));
  }
}

TEST_F(WorldTest, AKernelWhoseGlobalListIsNotAListIsRefused) {
  files.CreateFolder(Path("kernel"));
  WriteFile("kernel\\resource.pelkares",
            "<resourcelist name=\"k\"><param name=\"usrglobal\"/></resourcelist>");
  EXPECT_THROW(LoadKernelResources(world, folder), platform::Error);
  // The refusal comes before the global list is recorded, so the world has none.
  EXPECT_EQ(world.user_globals(), nullptr);
}

}  // namespace
}  // namespace pelka::resource
