/*
 * Gives each test a resource world running on the real script machine, with its sources in a fresh
 * scratch folder that serves as the world's base folder. Members are built in declaration order:
 * the machine takes the console, the host takes the machine, and the world takes the console, the
 * file system and the host. A test calls Boot first. Boot writes the kernel sources, reads and
 * initialises the kernel markup as the root, binds the natives and appends the user markup. Eval,
 * Value and Log then drive the scripts through the host, while Alerts and Notes split what the
 * console recorded.
 */
#pragma once
// A resource world on the real script machine with a small kernel of its own, written into a
// scratch folder: Object, String, Array, CMML, BuiltInResource, Boot, the game class Char and
// the custom resource classes CustomResource, MemoryCard, Ranking, Page and Probe. The natives
// that generators and custom resources need are bound straight from their tables; a script calls
// a native through a method of its class ($boot.run(), $char.changeAttr(...)).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/cp932.h"
#include "platform/file_system.h"
#include "recording_console.h"
#include "resource/cmml_natives.h"
#include "resource/custom_resource_natives.h"
#include "resource/generator_natives.h"
#include "resource/kernel_natives.h"
#include "resource/machine_host.h"
#include "resource/resource_kinds.h"
#include "resource/resource_list.h"
#include "resource/resource_world.h"
#include "scratch_folder.h"
#include "vm/array_natives.h"
#include "vm/machine.h"
#include "vm/object_natives.h"
#include "vm/rtti.h"
#include "vm/value_ops.h"

namespace pelka::resource::testing {

// Turns UTF-8 text written in a test into code page 932 bytes with the platform's converter.
inline std::string Cp(const char* utf8) {
  return platform::Utf8ToCp932(utf8);
}

class ScriptWorldTest : public ::testing::Test {
 protected:
  // scratch_ is declared last, but every member is built before this body runs, so the folder
  // already exists when its system-form path becomes the world's base folder.
  ScriptWorldTest() {
    host.Attach(world);
    folder = scratch_.inside();
    world.set_base_folder(folder);
  }
  // The tree goes in order, and the kernel's classes go with their objects before the page's
  // resources that hold some: the running world is thrown away first.
  ~ScriptWorldTest() override {
    // A test that never calls Boot leaves no root, which is why the root is checked before
    // ClearRefs.
    if (world.root()) world.root()->ClearRefs();
    // This runs in the destructor body, so the machine, host and console the tree may call back
    // into are still alive; members are destroyed only afterwards, in reverse order: scratch
    // folder, world, host, files, machine, console.
    world.SetRoot(nullptr);
  }

  // The name is joined on with a backslash, so it may name a subfolder path such as
  // "k\\Object.pelka".
  void WriteFile(const std::string& name, const std::string& content) {
    files.WriteFile(folder + "\\" + name, content);
  }
  // Gives the same joined path as WriteFile, without writing anything.
  std::string Path(const std::string& name) const { return folder + "\\" + name; }

  // Compiles the kernel, binds its natives and adds `usr` (markup of a list named "usr") with the
  // game's classes, compiled too. "$log" starts as an empty Array.
  void Boot(const std::string& usr = "<resourcelist name=\"usr\"></resourcelist>") {
    // The class entries name their sources by paths relative to the base folder, so the sources
    // are written before the kernel markup is read and initialised.
    WriteKernel();
    world.SetRoot(ReadResourceText(world, kKernel));
    // dynamic_cast yields null if "usrglobal" is not a TResourceList.
    world.set_user_globals(dynamic_cast<TResourceList*>(world.root()->Find("usrglobal")));
    // Init has to succeed before BindNatives, which looks up the Array and String classes through
    // Class.
    ASSERT_TRUE(world.root()->Init());
    BindNatives();
    // This needs the Array class and its natives, so it can only run after BindNatives.
    ASSERT_EQ(Eval("$log = new Array(); $_design_mode = 0; $chars = new Array();"), 0);
    // The user list becomes a child of the root, so its resources are found under paths beginning
    // with its name, e.g. "usr.classes".
    world.root()->AddChild(ReadResourceText(world, usr));
    // The default markup has no classes list, so this step is skipped unless the test passes one.
    if (TResource* classes = world.root()->Find("usr.classes")) {
      ASSERT_TRUE(classes->Init());
    }
    // The streamed message is evaluated only when the check fails, so front() is never called on
    // an empty vector.
    ASSERT_TRUE(Alerts().empty()) << Alerts().front();
  }

  // Runs statements in a class that extends Object.
  int Eval(const std::string& statements) {
    // The statements become the body of a class extending Object; tests treat a result of 0 as
    // success.
    return host.EvalStatements("extends Object;\r\n" + statements);
  }
  // The text of an expression's value.
  std::string Value(const std::string& expression) {
    return vm::ToText(machine, *host.EvalExpression(expression));
  }
  // What the scripts added to "$log", in order.
  std::vector<std::string> Log() {
    std::vector<std::string> lines;
    // Each entry is fetched with its own evaluation: for a size of 2, this evaluates "$log.get(0)"
    // and "$log.get(1)" and turns each into text through Value.
    const int size = vm::ToInt(*host.EvalExpression("$log.size()"));
    for (int i = 0; i < size; ++i)
      lines.push_back(Value("$log.get(" + std::to_string(i) + ")"));
    return lines;
  }
  std::vector<std::string> Alerts() const { return console.Alerts(); }
  std::vector<std::string> Notes() const {
    std::vector<std::string> notes;
    // Notes are the recorded lines without the alert flag, in the order the console received them.
    for (const auto& line : console.lines) {
      if (!line.alert) notes.push_back(line.text);
    }
    return notes;
  }
  vm::TRTTI* Class(const std::string& path) {
    // The path is dotted from the root, e.g. "classes.lang.Array"; the host maps the found
    // resource to its class record.
    return MachineHost::ClassOf(world.root()->Find(path));
  }

  // Each later member takes references to earlier ones, so none may be moved above what it uses.
  RecordingConsole console;
  vm::Machine machine{&console};
  platform::FileSystem files;
  MachineHost host{machine};
  ResourceWorld world{console, &files, &host};
  // Holds the scratch folder in the system's path form; all paths of WriteFile and Path are built
  // on it.
  std::string folder;

 private:
  // The root list "kernel" yields paths such as "usrglobal" and "classes.lang.Array". The custom
  // classes extend CustomResource by its dotted path "classes.customres.CustomResource".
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

  // Every source uses CRLF line endings. Each `native` line declares a name that one of the tables
  // in BindNatives binds.
  void WriteKernel() {
    // The "k" subfolder must exist before any kernel source is written into it.
    std::filesystem::create_directories(scratch_.path() / "k");
    WriteFile("k\\Object.pelka",
              "native print;\r\nnative TObject;\r\nnative _n_setGenAttr;\r\n"
              "function appear(o) { $log.add(\"appear \" + o.id); }\r\n");
    WriteFile("k\\String.pelka", "extends Object;\r\nfunction body() { return _body; }\r\n");
    // Array keeps its native list in _x. BindNatives hands the index of that member to the machine
    // together with the class.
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
    // run() is how a script reaches the generate native: $boot.run().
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
    // When $answer is "raise", onInit calls a method on $none to make the script fail after
    // logging; otherwise it returns $answer.
    WriteFile("k\\Probe.pelka",
              "extends classes.customres.CustomResource;\r\n"
              "function onInit() { $log.add(\"onInit \" + _n_getName(_generator)); "
              "if ($answer == \"raise\") $none.x(); return $answer; }\r\n");
  }

  void BindNatives() {
    vm::TRTTI* array = Class("classes.lang.Array");
    int32_t hint = -1;
    // The machine learns the Array class and the slot of _x before any table is bound; MemberIndex
    // takes the hint by reference.
    machine.set_array_class(array, array->MemberIndex(machine.names().Find("_x"), hint));
    machine.set_string_class(Class("classes.lang.String"));
    BindNativeTable(world, vm::ArrayNatives(machine));
    // Only print and TObject are taken from the object table, each bound as a table of one entry.
    for (vm::NativeEntry& entry : vm::ObjectNatives(machine)) {
      if (entry.name == "print" || entry.name == "TObject") BindNativeTable(world, {entry});
    }
    BindNativeTable(world, GenerateNatives(world));
    BindNativeTable(world, GeneratorAttrNatives());
    BindNativeTable(world, CustomResourceNatives(world));
    BindNativeTable(world, BuiltInResourceNatives(world));
    BindNativeTable(world, CMMLNatives(world));
  }

  // Each test gets its own folder "<temp>\\pelka_script_world\\<suite>.<test>", emptied on
  // construction and removed when the fixture goes.
  ScratchFolder scratch_{"pelka_script_world"};
};

}  // namespace pelka::resource::testing
