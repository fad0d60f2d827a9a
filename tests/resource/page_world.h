/*
 * PageWorld wires a console, machine, file system, host, world, cookies, clock, project manager,
 * shell and pages, each built from members declared before it, so the member order is the build
 * order. The constructor attaches the host and makes the kernel and game folders. It then points
 * the base and current folders at the system folder, turns custom resources into plain ones, and
 * writes, loads and compiles the kernel and binds its natives. Tests drive it with the page calls
 * and advance Boot with Step; the destructor destroys the root process before dropping the tree.
 */
#pragma once
// A running world for pages: a small kernel compiled by the real machine (Object with suspend,
// Boot with execute and design, Page, ProjectManager, System and the page resource class), the
// project manager, the pages and a shell that records what it is asked. Game files go into the
// folder "game" of the scratch folder, which is also the system folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/file_system.h"
#include "recording_console.h"
#include "resource/kernel_natives.h"
#include "resource/machine_host.h"
#include "resource/page_shell.h"
#include "resource/pages.h"
#include "resource/project_manager.h"
#include "resource/project_manager_natives.h"
#include "resource/resource_kinds.h"
#include "resource/resource_list.h"
#include "resource/resource_world.h"
#include "resource/system_natives.h"
#include "scratch_folder.h"
#include "storage/cookies.h"
#include "vm/machine.h"
#include "vm/process.h"
#include "vm/value_ops.h"

namespace pelka::resource::testing {

// Settings from the pages are kept as flags, one-off actions are appended to calls in the order
// they come, and closes counts the main-window closes. page_not_ready starts true, as no page has
// run.
class RecordingShell : public PageShell {
 public:
  void SetBusy(bool on) override { busy = on; }
  void SetPageNotReady(bool not_ready) override { page_not_ready = not_ready; }
  void ClearDisplayList() override { calls.push_back("clear display list"); }
  void StopSound() override { calls.push_back("stop sound"); }
  void RebuildPatterns() override { calls.push_back("rebuild patterns"); }
  void SetScreenDesignMode(bool design) override { screen_design = design; }
  void StartSequencerTimer() override { calls.push_back("sequencer timer"); }
  void PageStarted() override { calls.push_back("page started"); }
  void RefreshDebugger() override { calls.push_back("refresh debugger"); }
  void CloseMainWindow() override { ++closes; }

  bool busy = false;
  bool page_not_ready = true;
  bool screen_design = false;
  int closes = 0;
  std::vector<std::string> calls;
};

class FixedClock : public platform::Clock {
 public:
  // Time never moves: NowMs is 0, TickCount is fixed, and Sleep returns at once.
  double NowMs() override { return 0; }
  uint32_t TickCount() override { return 1234; }
  void Sleep(uint32_t) override {}
};

class PageWorld {
 public:
  // The host is attached before anything uses the world; scratch_ already exists here, since every
  // member is built before this body runs.
  PageWorld() {
    host.Attach(world);
    std::filesystem::create_directories(scratch_.path() / "kernel");
    std::filesystem::create_directories(scratch_.path() / "game");
    system_dir = scratch_.inside();
    // Paths use backslashes, so the game folder is system_dir followed by \game.
    game_dir = system_dir + "\\game";
    world.set_base_folder(system_dir);
    files.set_current_folder(system_dir);
    // Page tags make plain resources here; custom resources are not what these tests are about.
    world.set_custom_resource_maker(
        [](ResourceWorld& w, const TSGML& element, TClassResource&) -> std::unique_ptr<TResource> {
          return std::make_unique<TResource>(w, element);
        });
    WriteKernel();
  }
  ~PageWorld() {
    vm::Machine& m = machine;
    // The root process goes first and its pointer is cleared; then the tree is dropped.
    if (m.RootProcess) vm::DestroyProcess(*m.RootProcess);
    m.RootProcess = nullptr;
    world.SetRoot(nullptr);
  }
  // Members hold references to one another, so a copy would point at the original's members.
  PageWorld(const PageWorld&) = delete;
  PageWorld& operator=(const PageWorld&) = delete;

  // Writes a file below the system folder; `name` uses backslashes.
  void Write(const std::string& name, const std::string& content) {
    files.WriteFile(system_dir + "\\" + name, content);
  }
  std::string Read(const std::string& name) { return files.ReadFile(system_dir + "\\" + name); }
  std::string Game(const std::string& name) const { return game_dir + "\\" + name; }

  // A page in the game folder whose class list holds `classes` ("Name=file.pelka").
  void WritePage(const std::string& name, const std::vector<std::string>& classes) {
    std::string text = "<resourcelist name=\"usr\">\r\n <resourcelist name=\"classes\">\r\n";
    for (const std::string& entry : classes) {
      // The entry is split at its first '='. Without one, find gives npos and both name and src
      // become the whole entry, since npos + 1 wraps to 0.
      const size_t equals = entry.find('=');
      text += "  <class name=\"" + entry.substr(0, equals) + "\" src=\"" +
              entry.substr(equals + 1) + "\"/>\r\n";
    }
    text += " </resourcelist>\r\n</resourcelist>\r\n";
    Write("game\\" + name, text);
  }

  // The integer value of a global, or -1 when it holds none.
  int32_t Global(const std::string& name) {
    vm::TValueRec* record = host.GlobalRecord(name);
    // -1 stands both for a missing global and for one holding no int, so an int -1 reads the same.
    return record && record->tag == vm::kTagInt ? vm::IntOf(*record) : -1;
  }
  std::string GlobalText(const std::string& name) {
    vm::TValueRec* record = host.GlobalRecord(name);
    // A missing global gives empty text; one that exists is converted, null included.
    return record ? vm::ToText(machine, *record) : "";
  }
  // Runs the root process for one step, as the frame loop does.
  void Step() {
    // Nothing runs without a root process or once it has halted.
    if (machine.RootProcess && !machine.RootProcess->halted) vm::Run(*machine.RootProcess, 123456);
  }
  std::vector<std::string> Alerts() const { return console.Alerts(); }

  RecordingConsole console;
  vm::Machine machine{&console};
  platform::FileSystem files;
  MachineHost host{machine};
  ResourceWorld world{console, &files, &host};
  storage::Cookies cookies;
  FixedClock clock;
  TPrjManager project{world, clock};
  RecordingShell shell;
  TPages pages{world, host, project, cookies, shell};
  std::string system_dir;
  std::string game_dir;

 private:
  void WriteKernel() {
    // Object's only member is the native suspend, which is bound at the end of WriteKernel.
    Write("kernel\\Object.pelka", "native suspend;\r\n");
    Write("kernel\\String.pelka",
          "extends classes.lang.Object;\r\nfunction setBody(b) { _body = b; }\r\n");
    // execute counts itself in $runs, reads the page name through ProjectManager and opens $next
    // if set. It then loops, adding one to $steps and suspending on each pass, so each Step adds
    // one. design counts $designs and idles the same way.
    Write("kernel\\Boot.pelka",
          "extends classes.lang.Object;\r\n"
          "function execute() {\r\n"
          "  $runs = $runs + 1;\r\n"
          "  pm = new ProjectManager();\r\n"
          "  $name = pm.currentPageName();\r\n"
          "  if ($next) { p = new Page(); p.open($next); }\r\n"
          "  while (1) { $steps = $steps + 1; suspend(); }\r\n"
          "}\r\n"
          "function design() { $designs = $designs + 1; while (1) { suspend(); } }\r\n");
    // Natives are called on the object itself; scripts call the methods around them.
    Write("kernel\\Page.pelka",
          "extends classes.lang.Object;\r\nnative _n_open;\r\n"
          "function open(page) { _n_open(page); }\r\n");
    Write("kernel\\ProjectManager.pelka",
          "extends classes.lang.Object;\r\nnative _n_currentPageName;\r\n"
          "function currentPageName() { return _n_currentPageName(); }\r\n");
    Write("kernel\\System.pelka",
          "extends classes.lang.Object;\r\nnative _n_exit;\r\nnative _n_openIDE;\r\n"
          "function exit() { _n_exit(); }\r\nfunction openIDE() { _n_openIDE(); }\r\n");
    Write("kernel\\PageResource.pelka", "extends classes.lang.Object;\r\n");
    // The kernel tree holds usrglobal, patterns, the language classes and the page resource class
    // under customres, with sources below the system folder.
    world.SetRoot(
        ReadResourceText(world,
                         "<resourcelist name=\"kernel\">"
                         "<resourcelist name=\"usrglobal\"></resourcelist>"
                         "<resourcelist name=\"patterns\"></resourcelist>"
                         "<classlist name=\"classes\"><classlist name=\"lang\">"
                         "<class name=\"Object\" src=\"kernel\\Object.pelka\"/>"
                         "<class name=\"String\" src=\"kernel\\String.pelka\"/>"
                         "<class name=\"Boot\" src=\"kernel\\Boot.pelka\"/>"
                         "<class name=\"Page\" src=\"kernel\\Page.pelka\"/>"
                         "<class name=\"ProjectManager\" src=\"kernel\\ProjectManager.pelka\"/>"
                         "<class name=\"System\" src=\"kernel\\System.pelka\"/>"
                         "</classlist><classlist name=\"customres\">"
                         "<class name=\"page\" src=\"kernel\\PageResource.pelka\"/>"
                         "</classlist></classlist></resourcelist>"));
    // usrglobal becomes the list of user globals before Init compiles the classes.
    world.set_user_globals(dynamic_cast<TResourceList*>(world.root()->Find("usrglobal")));
    EXPECT_TRUE(world.root()->Init());
    // Strings take the compiled String class, looked up after Init.
    machine.set_string_class(MachineHost::ClassOf(world.root()->Find("classes.lang.String")));
    // suspend stops the current process, so control returns to the caller of vm::Run.
    BindNativeByClassName(
        world, "classes.lang.Object", "suspend",
        [](vm::Machine& m, vm::TValueRec*, int32_t, int32_t) { vm::Suspend(*m.CurrentProcess); });
    // The natives of the project manager and of the system act on this world's project and shell.
    BindNativeTable(world, ProjectManagerNatives(project));
    BindNativeTable(world, SystemNatives(shell));
  }

  ScratchFolder scratch_{"pelka_pages"};
};

}  // namespace pelka::resource::testing
