#pragma once
// A fresh resource world with a recording console, the real file system on a scratch folder and
// the fake script machine.
#include <gtest/gtest.h>

#include <string>

#include "fake_script_host.h"
#include "platform/file_system.h"
#include "recording_console.h"
#include "resource/resource_kinds.h"
#include "resource/resource_list.h"
#include "resource/resource_world.h"
#include "scratch_folder.h"

namespace pelka::resource::testing {

class WorldTest : public ::testing::Test {
 protected:
  WorldTest() {
    host.Attach(world);
    folder = scratch_.inside();
    world.set_base_folder(folder);
  }

  // Makes the tree of `text` the root, with its "usrglobal" as the global-value list.
  TResource* Load(const std::string& text) {
    world.SetRoot(ReadResourceText(world, text));
    if (world.root()) {
      world.set_user_globals(dynamic_cast<TResourceList*>(world.root()->Find("usrglobal")));
    }
    return world.root();
  }

  // Writes a file in the scratch folder; `name` uses backslashes.
  void WriteFile(const std::string& name, const std::string& content) {
    files.WriteFile(folder + "\\" + name, content);
  }
  std::string ReadFile(const std::string& name) { return files.ReadFile(folder + "\\" + name); }
  std::string Path(const std::string& name) const { return folder + "\\" + name; }

  RecordingConsole console;
  platform::FileSystem files;
  FakeScriptHost host;
  ResourceWorld world{console, &files, &host};
  std::string folder;

 private:
  ScratchFolder scratch_{"pelka_resource"};
};

}  // namespace pelka::resource::testing
