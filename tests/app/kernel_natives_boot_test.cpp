// "Setting Native Interfaces..": the boot binds every native of the core classes without a
// message box, and the machine knows the kernel's string and array classes afterwards.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/player.h"
#include "built_player.h"
#include "compiler/math_natives.h"
#include "compiler/string_natives.h"
#include "resource/cmml_natives.h"
#include "resource/custom_resource_natives.h"
#include "resource/generator_natives.h"
#include "resource/object_resource_natives.h"
#include "resource/project_manager_natives.h"
#include "resource/system_natives.h"
#include "services/input_natives.h"
#include "services/ranking.h"
#include "services/ranking_natives.h"
#include "storage/binary_natives.h"
#include "storage/file_natives.h"
#include "storage/memory_card_natives.h"
#include "storage/resource_stream_natives.h"
#include "storage/storage_host.h"
#include "vm/array_natives.h"
#include "vm/function.h"
#include "vm/object_natives.h"
#include "vm/process_natives.h"
#include "vm/rtti.h"
#include "vm/value_ops.h"

namespace pelka::app {
namespace {

class KernelNativesBootTest : public testing::BuiltPlayerTest {
 protected:
  // The player is made with zero frames in the constructor but run by each test, so each test
  // chooses when the boot happens.
  KernelNativesBootTest() { MakePlayer(0); }
};

TEST_F(KernelNativesBootTest, EveryCoreNativeIsBoundWithoutAMessageBox) {
  ASSERT_EQ(player->Run(), kExitNormal);
  EXPECT_TRUE(backend.recorded_message_box().shown().empty());
  vm::Machine& machine = player->game().machine();
  resource::ResourceWorld& world = player->game().world();
  // Native tables rebuilt from the running game's machine, world, project and page host; each
  // entry names a class and a method that the boot should have bound.
  std::vector<vm::NativeTable> tables = {
      vm::ArrayNatives(machine),
      vm::ObjectNatives(machine),
      compiler::MathNatives(machine),
      resource::ObjectResourceNatives(world),
      vm::InspectNatives(machine),
      resource::GeneratorAttrNatives(),
      compiler::StringNatives(machine),
      vm::ProcessNatives(machine),
      resource::ProjectManagerNatives(player->game().project()),
      resource::CMMLNatives(world),
      resource::CustomResourceNatives(world),
      resource::BuiltInResourceNatives(world),
      resource::SystemNatives(player->page_host()),
      resource::GenerateNatives(world),
  };
  size_t count = 0;
  for (const vm::NativeTable& table : tables) {
    for (const vm::NativeEntry& entry : table) {
      SCOPED_TRACE(entry.class_name + " " + entry.name);
      // Native looks the method up in the booted machine by class and name; bound() shows the boot
      // attached an implementation to it.
      vm::TNativeFunction* native = Native(entry.class_name, entry.name);
      ASSERT_NE(native, nullptr);
      EXPECT_TRUE(native->bound());
      ++count;
    }
  }
  // Array 9, Object 17 + 8 + 5, String 8, Process 7, Char 1, Page and ProjectManager 2, CMML 6,
  // CustomResource 3, BuiltInResource 5, System 2, Boot 1.
  EXPECT_EQ(count, 9u + 17u + 8u + 5u + 8u + 7u + 1u + 2u + 6u + 3u + 5u + 2u + 1u);
  // getkey among Object's natives, and the natives of the joystick, of saved data and of the
  // ranking, and of panels.
  services::TKeyCounters keys(backend.keys());
  // These services are built here only to produce their native tables; just the entries' class and
  // method names are then looked up in the booted machine.
  services::TJoyStick joystick(backend.joystick());
  storage::StorageHost storage_host;
  services::TRanking ranking(backend.clock(), backend.launcher(), console, {});
  for (const vm::NativeTable& table :
       {services::KeyNatives(keys), services::JoyStickNatives(joystick), storage::BinaryNatives(),
        storage::ResourceStreamNatives(storage_host), storage::MemoryCardNatives(storage_host),
        storage::FileNatives(storage_host), services::RankingNatives(ranking)}) {
    for (const vm::NativeEntry& entry : table) {
      SCOPED_TRACE(entry.class_name + " " + entry.name);
      ASSERT_NE(Native(entry.class_name, entry.name), nullptr);
      EXPECT_TRUE(Native(entry.class_name, entry.name)->bound());
    }
  }
  // Panel's natives are checked by name alone, without building a table for them.
  for (const char* name : {"_n_drawSprite", "_n_drawLine", "_n_getPixel", "_n_fillRect",
                           "_n_drawText", "_n_draw", "_n_init", "_n_free"}) {
    SCOPED_TRACE(name);
    ASSERT_NE(Native("Panel", name), nullptr);
    EXPECT_TRUE(Native("Panel", name)->bound());
  }

  // After the boot, the machine's array class is classes.lang.Array, with its cells in member _x,
  // and its string class is classes.lang.String.
  vm::TRTTI* array = Class("classes.lang.Array");
  ASSERT_NE(array, nullptr);
  EXPECT_EQ(machine.array_class(), array);
  EXPECT_EQ(machine.array_cells_member(), array->IndexOfMember("_x"));
  EXPECT_EQ(machine.string_class(), Class("classes.lang.String"));
}

TEST_F(KernelNativesBootTest, ScriptsUseArraysAndStringsAfterTheBoot) {
  ASSERT_EQ(player->Run(), kExitNormal);
  resource::ScriptHost* host = player->game().world().host();
  // The loop concatenates "a" and 2 in insertion order, giving "a2". This also shows that the
  // number converts to text when added to a string.
  ASSERT_EQ(
      host->EvalStatements("extends Object;\r\n$list = new Array(); $list.add(\"a\"); "
                           "$list.add(2); $text = \"\"; for ($e in $list) $text = $text + $e;"),
      0);
  vm::TValueRec* text = vm::GlobalValueRef(player->game().machine(), "$text");
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(vm::ToText(player->game().machine(), *text), "a2");
  EXPECT_TRUE(backend.recorded_message_box().shown().empty());
}

}  // namespace
}  // namespace pelka::app
