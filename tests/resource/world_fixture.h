#pragma once
// Resource worlds for tests, each fresh for its test: a recording console, the real file system
// with a scratch folder of the test's own as the world's base folder, and a script host.
//   WorldTest        the fake script machine (FakeScriptHost)
//   MachineWorld     the real script machine in the player's world (GameWorld), for a fixture
//                    that brings its own kernel
//   ScriptWorldTest  the real machine with a small kernel of its own: Object, String, Array, CMML,
//                    BuiltInResource, Boot, the game class Char and the custom resource classes
//                    CustomResource, MemoryCard, Ranking, Page and Probe. The natives that
//                    generators and custom resources need are bound straight from their tables;
//                    a script calls a native through a method of its class ($boot.run(),
//                    $char.changeAttr(...)).
//   PageWorld        the real machine running pages: a small kernel (Object with suspend, Boot
//                    with execute and design, Page, ProjectManager, System and the page resource
//                    class), the project manager, the pages and a shell that records what it is
//                    asked. Game files go into the folder "game" of the scratch folder, which is
//                    also the system folder.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "fake_script_host.h"
#include "platform/clock.h"
#include "platform/cp932.h"
#include "platform/file_system.h"
#include "recording_console.h"
#include "resource/cmml_natives.h"
#include "resource/custom_resource_natives.h"
#include "resource/game_world.h"
#include "resource/generator_natives.h"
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
#include "vm/array_natives.h"
#include "vm/machine.h"
#include "vm/object_natives.h"
#include "vm/process.h"
#include "vm/rtti.h"
#include "vm/value_ops.h"

namespace pelka::resource::testing {

// Test texts are written in UTF-8 and used as CP932.
inline std::string Cp(const char* utf8) {
  return platform::Utf8ToCp932(utf8);
}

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
  double NowMs() override { return 0; }
  uint32_t TickCount() override { return 1234; }
  void Sleep(uint32_t) override {}
};

// What a world is told and where its files are, made before its script host.
struct WorldFiles {
  RecordingConsole console;
  platform::FileSystem files;
};

struct FakeScripts : WorldFiles {
  FakeScripts() { host.Attach(world); }
  FakeScriptHost host;
  ResourceWorld world{console, &files, &host};
};

// The player's world: the real machine and its host, the tree, the project and the pages, whose
// shell records what it is asked.
struct MachineScripts : WorldFiles {
  FixedClock clock;
  RecordingShell shell;
  GameWorld game{console, files, clock, shell};
  vm::Machine& machine = game.machine();
  MachineHost& host = game.host();
  ResourceWorld& world = game.world();
};

template <class Scripts>
class TestWorld : public Scripts {
 public:
  TestWorld() {
    folder = scratch_.inside();
    this->world.set_base_folder(folder);
  }
  TestWorld(const TestWorld&) = delete;
  TestWorld& operator=(const TestWorld&) = delete;

  // Makes the tree of `text` the root, with its "usrglobal" as the global-value list.
  TResource* Load(const std::string& text) {
    ResourceWorld& world = this->world;
    world.SetRoot(ReadResourceText(world, text));
    if (world.root()) {
      world.set_user_globals(dynamic_cast<TResourceList*>(world.root()->Find("usrglobal")));
    }
    return world.root();
  }

  // Files in the scratch folder; `name` uses backslashes.
  void WriteFile(const std::string& name, const std::string& content) {
    this->files.WriteFile(Path(name), content);
  }
  std::string ReadFile(const std::string& name) { return this->files.ReadFile(Path(name)); }
  std::string Path(const std::string& name) const { return folder + "\\" + name; }

  std::vector<std::string> Alerts() const { return this->console.Alerts(); }

  std::string folder;  // the scratch folder, as the system writes paths

 private:
  ScratchFolder scratch_{"pelka_world"};
};

class WorldTest : public ::testing::Test, public TestWorld<FakeScripts> {};

class MachineWorld : public TestWorld<MachineScripts> {
 public:
  vm::TRTTI* Class(const std::string& path) {
    return MachineHost::ClassOf(world.root()->Find(path));
  }
  // Runs statements in a class that extends Object, so that they may call its natives.
  int Eval(const std::string& statements) {
    return host.EvalStatements("extends Object;\r\n" + statements);
  }
};

class ScriptWorldTest : public ::testing::Test, public MachineWorld {
 protected:
  // The tree goes in order, and the kernel's classes go with their objects before the page's
  // resources that hold some: the running world is thrown away first.
  ~ScriptWorldTest() override {
    if (world.root()) world.root()->ClearRefs();
    world.SetRoot(nullptr);
  }

  // Compiles the kernel, binds its natives and adds `usr` (markup of a list named "usr") with the
  // game's classes, compiled too. "$log" starts as an empty Array.
  void Boot(const std::string& usr = "<resourcelist name=\"usr\"></resourcelist>") {
    WriteKernel();
    Load(kKernel);
    ASSERT_TRUE(world.root()->Init());
    BindNatives();
    ASSERT_EQ(Eval("$log = new Array(); $_design_mode = 0; $chars = new Array();"), 0);
    world.root()->AddChild(ReadResourceText(world, usr));
    if (TResource* classes = world.root()->Find("usr.classes")) {
      ASSERT_TRUE(classes->Init());
    }
    ASSERT_TRUE(Alerts().empty()) << Alerts().front();
  }

  // The text of an expression's value.
  std::string Value(const std::string& expression) {
    return vm::ToText(machine, *host.EvalExpression(expression));
  }
  // What the scripts added to "$log", in order.
  std::vector<std::string> Log() {
    std::vector<std::string> lines;
    const int size = vm::ToInt(*host.EvalExpression("$log.size()"));
    for (int i = 0; i < size; ++i)
      lines.push_back(Value("$log.get(" + std::to_string(i) + ")"));
    return lines;
  }
  std::vector<std::string> Notes() const {
    std::vector<std::string> notes;
    for (const auto& line : console.lines) {
      if (!line.alert) notes.push_back(line.text);
    }
    return notes;
  }

 private:
  static constexpr const char* kKernel =
      "<resourcelist name=\"kernel\">"
      " <resourcelist name=\"usrglobal\"></resourcelist>"
      " <classlist name=\"classes\">"
      "  <classlist name=\"lang\">"
      "   <class name=\"Object\" src=\"k\\Object.pelka\"/>"
      "   <class name=\"String\" src=\"k\\String.pelka\"/>"
      "   <class name=\"Array\" src=\"k\\Array.pelka\"/>"
      "   <class name=\"CMML\" src=\"k\\CMML.pelka\"/>"
      "   <class name=\"BuiltInResource\" src=\"k\\BuiltInResource.pelka\"/>"
      "   <class name=\"Boot\" src=\"k\\Boot.pelka\"/>"
      "  </classlist>"
      "  <classlist name=\"game\"><class name=\"Char\" src=\"k\\Char.pelka\"/></classlist>"
      "  <classlist name=\"customres\">"
      "   <class name=\"CustomResource\" src=\"k\\CustomResource.pelka\"/>"
      "   <class name=\"MemoryCard\" src=\"k\\MemoryCard.pelka\"/>"
      "   <class name=\"Ranking\" src=\"k\\Ranking.pelka\"/>"
      "   <class name=\"Page\" src=\"k\\Page.pelka\"/>"
      "   <class name=\"Probe\" src=\"k\\Probe.pelka\"/>"
      "  </classlist>"
      " </classlist>"
      "</resourcelist>";

  void WriteKernel() {
    files.CreateFolder(Path("k"));
    WriteFile("k\\Object.pelka",
              "native print;\r\nnative TObject;\r\nnative _n_setGenAttr;\r\n"
              "function appear(o) { $log.add(\"appear \" + o.id); }\r\n");
    WriteFile("k\\String.pelka", "extends Object;\r\nfunction body() { return _body; }\r\n");
    WriteFile("k\\Array.pelka",
              "extends Object;\r\nnative native_add;\r\nnative _n_insert;\r\n"
              "native native_init;\r\nnative native_get;\r\nnative native_set;\r\n"
              "native native_size;\r\nnative native_free;\r\nnative native_delete;\r\n"
              "native _n_pack;\r\n"
              "constructor Array() { _x = native_init(); }\r\n"
              "destructor release() { native_free(_x); }\r\n"
              "function add(v) { native_add(_x, v); }\r\n"
              "function get(i) { return native_get(_x, i); }\r\n"
              "function size() { return native_size(_x); }\r\n"
              "function _setBody(list) { native_free(_x); _x = list; }\r\n");
    WriteFile("k\\CMML.pelka",
              "extends Object;\r\nnative _n_getTagName;\r\nnative _n_getAttr;\r\n"
              "native _n_setAttr;\r\nnative _n_setTagName;\r\nnative _n_addSubItem;\r\n"
              "native _n_getSubItems;\r\n"
              "constructor CMML(e) { _e = e; }\r\n"
              "function tagName() { return _n_getTagName(_e); }\r\n"
              "function attr(n) { return _n_getAttr(_e, n); }\r\n"
              "function setAttr(n, v) { _n_setAttr(_e, n, v); }\r\n"
              "function setTagName(n) { _n_setTagName(_e, n); }\r\n"
              "function add(tag) { return _n_addSubItem(_e, tag); }\r\n"
              "function items() { return _n_getSubItems(_e); }\r\n");
    WriteFile("k\\BuiltInResource.pelka",
              "extends Object;\r\nnative _n_getSubRes;\r\nnative _n_addSubRes;\r\n"
              "native _n_delSubRes;\r\nnative _n_onInit;\r\nnative _n_save;\r\n"
              "constructor BuiltInResource(r) { _r = r; }\r\n"
              "function subRes() { return _n_getSubRes(_r); }\r\n"
              "function subResOf(r) { return _n_getSubRes(r); }\r\n");
    WriteFile("k\\Boot.pelka",
              "extends Object;\r\nnative generate;\r\nfunction run() { generate(); }\r\n");
    WriteFile("k\\Char.pelka",
              "extends Object;\r\nnative _changeAttr;\r\n"
              "function setGenerator(g) { _generator = g; }\r\n"
              "function changeAttr(g, f, v) { _changeAttr(g, f, v); }\r\n"
              "function onGenerate() { $log.add(\"generate \" + id); }\r\n"
              "function onSaveToGen() { }\r\n");
    WriteFile("k\\CustomResource.pelka",
              "extends Object;\r\nnative _n_getName;\r\nnative _n_getURL;\r\n"
              "native _n_getFullPath;\r\n"
              "function resName() { return _n_getName(_generator); }\r\n"
              "function url() { return _n_getURL(_generator); }\r\n"
              "function fullPath() { return _n_getFullPath(_generator); }\r\n"
              "function nameOf(r) { return _n_getName(r); }\r\n"
              "function urlOf(r) { return _n_getURL(r); }\r\n"
              "function pathOf(r) { return _n_getFullPath(r); }\r\n"
              "function onInit() { return 2; }\r\n"
              "function onDestroy() { $log.add(\"destroy \" + _n_getName(_generator)); }\r\n");
    WriteFile("k\\MemoryCard.pelka",
              "extends classes.customres.CustomResource;\r\n"
              "constructor MemoryCard() { $log.add(\"constructed\"); }\r\n");
    WriteFile("k\\Ranking.pelka",
              "extends classes.customres.CustomResource;\r\n"
              "constructor Ranking(r, c) { _generator = r; elem = c; $log.add(\"ranking \" + "
              "c.attr(\"browserURL\")); }\r\n"
              "function onDestroy() { $log.add(\"destroy \" + elem.tagName()); }\r\n");
    WriteFile("k\\Page.pelka",
              "extends classes.customres.CustomResource;\r\n"
              "function fill() { title = \"A\"; n = 5; }\r\n");
    WriteFile("k\\Probe.pelka",
              "extends classes.customres.CustomResource;\r\n"
              "function onInit() { $log.add(\"onInit \" + _n_getName(_generator)); "
              "if ($answer == \"raise\") $none.x(); return $answer; }\r\n");
  }

  void BindNatives() {
    vm::TRTTI* array = Class("classes.lang.Array");
    int32_t hint = -1;
    machine.set_array_class(array, array->MemberIndex(machine.names().Find("_x"), hint));
    machine.set_string_class(Class("classes.lang.String"));
    BindNativeTable(world, vm::ArrayNatives(machine));
    for (vm::NativeEntry& entry : vm::ObjectNatives(machine)) {
      if (entry.name == "print" || entry.name == "TObject") BindNativeTable(world, {entry});
    }
    BindNativeTable(world, GenerateNatives(world));
    BindNativeTable(world, GeneratorAttrNatives());
    BindNativeTable(world, CustomResourceNatives(world));
    BindNativeTable(world, BuiltInResourceNatives(world));
    BindNativeTable(world, CMMLNatives(world));
  }
};

class PageWorld : public MachineWorld {
 public:
  PageWorld() {
    files.CreateFolder(Path("kernel"));
    files.CreateFolder(Path("game"));
    game_dir = Path("game");
    files.set_current_folder(folder);
    // Page tags make plain resources here; custom resources are not what these tests are about.
    world.set_custom_resource_maker(
        [](ResourceWorld& w, const TSGML& element, TClassResource&) -> std::unique_ptr<TResource> {
          return std::make_unique<TResource>(w, element);
        });
    WriteKernel();
  }
  ~PageWorld() {
    vm::Machine& m = machine;
    if (m.RootProcess) vm::DestroyProcess(*m.RootProcess);
    m.RootProcess = nullptr;
    world.SetRoot(nullptr);
  }

  std::string Game(const std::string& name) const { return game_dir + "\\" + name; }

  // A page in the game folder whose class list holds `classes` ("Name=file.pelka").
  void WritePage(const std::string& name, const std::vector<std::string>& classes) {
    std::string text = "<resourcelist name=\"usr\">\r\n <resourcelist name=\"classes\">\r\n";
    for (const std::string& entry : classes) {
      const size_t equals = entry.find('=');
      text += "  <class name=\"" + entry.substr(0, equals) + "\" src=\"" +
              entry.substr(equals + 1) + "\"/>\r\n";
    }
    text += " </resourcelist>\r\n</resourcelist>\r\n";
    WriteFile("game\\" + name, text);
  }

  // The integer value of a global, or -1 when it holds none.
  int32_t Global(const std::string& name) {
    vm::TValueRec* record = host.GlobalRecord(name);
    return record && record->tag == vm::kTagInt ? vm::IntOf(*record) : -1;
  }
  std::string GlobalText(const std::string& name) {
    vm::TValueRec* record = host.GlobalRecord(name);
    return record ? vm::ToText(machine, *record) : "";
  }
  // Runs the root process for one step, as the frame loop does.
  void Step() {
    if (machine.RootProcess && !machine.RootProcess->halted) vm::Run(*machine.RootProcess, 123456);
  }

  storage::Cookies& cookies = game.cookies();
  TPrjManager& project = game.project();
  TPages& pages = game.pages();
  std::string game_dir;

 private:
  void WriteKernel() {
    WriteFile("kernel\\Object.pelka", "native suspend;\r\n");
    WriteFile("kernel\\String.pelka",
              "extends classes.lang.Object;\r\nfunction setBody(b) { _body = b; }\r\n");
    WriteFile("kernel\\Boot.pelka",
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
    WriteFile("kernel\\Page.pelka",
              "extends classes.lang.Object;\r\nnative _n_open;\r\n"
              "function open(page) { _n_open(page); }\r\n");
    WriteFile("kernel\\ProjectManager.pelka",
              "extends classes.lang.Object;\r\nnative _n_currentPageName;\r\n"
              "function currentPageName() { return _n_currentPageName(); }\r\n");
    WriteFile("kernel\\System.pelka",
              "extends classes.lang.Object;\r\nnative _n_exit;\r\nnative _n_openIDE;\r\n"
              "function exit() { _n_exit(); }\r\nfunction openIDE() { _n_openIDE(); }\r\n");
    WriteFile("kernel\\PageResource.pelka", "extends classes.lang.Object;\r\n");
    Load(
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
        "</classlist></classlist></resourcelist>");
    EXPECT_TRUE(world.root()->Init());
    machine.set_string_class(Class("classes.lang.String"));
    BindNativeByClassName(
        world, "classes.lang.Object", "suspend",
        [](vm::Machine& m, vm::TValueRec*, int32_t, int32_t) { vm::Suspend(*m.CurrentProcess); });
    BindNativeTable(world, ProjectManagerNatives(project));
    BindNativeTable(world, SystemNatives(shell));
  }
};

}  // namespace pelka::resource::testing
