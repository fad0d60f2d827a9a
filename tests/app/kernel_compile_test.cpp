// The boot compiles every kernel class once its parent is compiled; a class that does not compile
// ends the boot with its syntax error shown.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/player.h"
#include "platform/cp932.h"
#include "platform/file_system.h"
#include "platform/headless/headless_backend.h"
#include "resource/class_resource.h"
#include "resource/machine_host.h"
#include "vm/function.h"
#include "vm/rtti.h"

namespace pelka::app {
namespace {

namespace fs = std::filesystem;

// Boots a headless Player on a system folder and checks what the boot left in its game world and
// its message boxes. KernelCompileTest::Run builds the Player with the given folder turned into an
// inside path and returns its exit status. The player stays a fixture member, so a test can walk
// the world after Run. CopyOfKernel lets a test break one class file in a temporary copy of the
// built Kernel. ClassCollector gathers the class resources that the test then checks one by one.
class ClassCollector : public resource::TResourceIterator {
 public:
  void Visit(resource::TResource& resource) override {
    // Resources that are not classes are skipped, so `classes` holds only class resources.
    if (dynamic_cast<resource::TClassResource*>(&resource)) classes.push_back(&resource);
  }
  std::vector<resource::TResource*> classes;
};

class KernelCompileTest : public ::testing::Test {
 protected:
  int Run(const std::string& folder) {
    Options options;
    options.headless = true;
    options.frames = 0;
    // Kept as a member because the tests read player->game().world() after Run returns.
    player = std::make_unique<Player>(backend, console, options,
                                      platform::FileSystem::ToInsidePath(folder));
    return player->Run();
  }

  // A copy of the assembled system folder's kernel in a fresh folder.
  std::string CopyOfKernel(const std::string& name) {
    const fs::path folder = fs::path(::testing::TempDir()) / name;
    // A folder left by an earlier run is removed, so the copy holds only the fresh kernel.
    fs::remove_all(folder);
    fs::create_directories(folder);
    fs::copy(fs::path(PELKA_BINARY_DIR) / "Kernel", folder / "Kernel", fs::copy_options::recursive);
    return folder.string();
  }

  platform::HeadlessBackend backend;
  // Built from the backend's message box, so what the boot shows through the console is what
  // recorded_message_box() returns later. It must be declared after `backend`, which is
  // constructed first.
  AppConsole console{backend.message_box()};
  std::unique_ptr<Player> player;
};

TEST_F(KernelCompileTest, EveryKernelClassCompilesAfterItsParent) {
  ASSERT_EQ(Run(PELKA_BINARY_DIR), kExitNormal);
  // The kernel's classes only: a page's own classes compile as their copies in the project.
  ClassCollector collector;
  resource::TResource* kernel_classes = player->game().world().root()->Find("classes");
  ASSERT_NE(kernel_classes, nullptr);
  kernel_classes->Accept(collector);
  // A floor on the count keeps a walk that found too few classes from passing the loop below by
  // default.
  ASSERT_GT(collector.classes.size(), 20u);
  vm::TRTTI* object = resource::MachineHost::ClassOf(player->game().world().root()->Find("Object"));
  ASSERT_NE(object, nullptr);
  for (resource::TResource* resource : collector.classes) {
    SCOPED_TRACE(resource->FullName());
    vm::TRTTI* type = resource::MachineHost::ClassOf(resource);
    ASSERT_NE(type, nullptr);
    EXPECT_TRUE(type->compiled());
    EXPECT_FALSE(type->failed());
    EXPECT_TRUE(type->DescendsFrom(object));
  }
  EXPECT_TRUE(backend.recorded_message_box().shown().empty());

  // The natives the boot binds are declared; subclasses share the inherited entries.
  vm::TRTTI* sprite =
      resource::MachineHost::ClassOf(player->game().world().root()->Find("classes.scr.Sprite"));
  vm::TRTTI* character =
      resource::MachineHost::ClassOf(player->game().world().root()->Find("classes.game.Char"));
  ASSERT_TRUE(sprite && character);
  // For each name, Char's lookup must return the same entry as Object's, which shows the inherited
  // native is shared and not redeclared.
  for (const char* name : {"print", "getkey", "valueOf", "_n_setGenAttr"}) {
    ASSERT_NE(object->FindMethod(name), nullptr) << name;
    EXPECT_TRUE(object->FindMethod(name)->is_native()) << name;
    EXPECT_EQ(character->FindMethod(name), object->FindMethod(name)) << name;
  }
  EXPECT_EQ(character->FindMethod("_n_drawDxSprite"), sprite->FindMethod("_n_drawDxSprite"));
  ASSERT_NE(character->FindMethod("_changeAttr"), nullptr);
  // Found from Char but not from Sprite, so it is declared on Char's side below Sprite.
  EXPECT_EQ(sprite->FindMethod("_changeAttr"), nullptr);
}

TEST_F(KernelCompileTest, SyntaxErrorInAKernelClassEndsTheBoot) {
  const std::string folder = CopyOfKernel("kernel_with_syntax_error");
  {
    // trunc replaces the whole class file, and the enclosing block closes the stream before Run
    // reads it.
    std::ofstream broken(fs::path(folder) / "Kernel" / "scr" / "Sprite.pelka", std::ios::trunc);
    broken << "extends classes.lang.Object;\r\nx = ;\r\n";
  }
  EXPECT_EQ(Run(folder), kExitBootFailed);
  const std::vector<std::string>& boxes = backend.recorded_message_box().shown();
  ASSERT_GE(boxes.size(), 1u);
  const std::string first = platform::Cp932ToUtf8(boxes[0]);
  // rfind at position 0 returns 0 only when the text starts with the prefix.
  EXPECT_EQ(first.rfind("文法エラー:", 0), 0u) << first;
  EXPECT_NE(first.find("Sprite.pelka"), std::string::npos) << first;
  EXPECT_EQ(platform::Cp932ToUtf8(boxes.back()), "初期化に失敗しました");
}

TEST_F(KernelCompileTest, ParentThatNeverCompilesIsACircle) {
  const std::string folder = CopyOfKernel("kernel_with_circle");
  {
    std::ofstream circle(fs::path(folder) / "Kernel" / "scr" / "Sprite.pelka", std::ios::trunc);
    // Sprite extends Window and Window extends Sprite, so neither parent ever compiles. The boot
    // reports this as a circle in its last box.
    circle << "extends classes.scr.Window;\r\n";
    std::ofstream back(fs::path(folder) / "Kernel" / "scr" / "Window.pelka", std::ios::trunc);
    back << "extends classes.scr.Sprite;\r\n";
  }
  EXPECT_EQ(Run(folder), kExitBootFailed);
  const std::vector<std::string>& boxes = backend.recorded_message_box().shown();
  ASSERT_FALSE(boxes.empty());
  EXPECT_EQ(platform::Cp932ToUtf8(boxes.back()), "循環参照があります");
}

}  // namespace
}  // namespace pelka::app
