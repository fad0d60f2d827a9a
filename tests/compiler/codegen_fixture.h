/*
 * Gives code-generation tests one machine, a fake resource tree and a compile environment wired to
 * a recording console, along with helpers that compile, list and compare code. CodegenTest
 * declares the console, machine, tree and environment in that order, and each is built from the
 * members before it. Every class made by MakeClass is owned by the fixture and registered in the
 * tree, so the compiler resolves it by full path or short name through FakeTree::Find.
 * TestEnvironment records profiler sections and class-file loads and saves, and its flags make
 * loads succeed or throw. On teardown the tree is cleared before the classes are destroyed, newest
 * first.
 */
#pragma once
// A machine, a small resource tree of classes and global values, and helpers that compile class
// sources and list their code.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "compiler/compile_class.h"
#include "compiler/compiler_fixture.h"
#include "compiler/context.h"
#include "compiler/generate.h"
#include "platform/console.h"
#include "platform/cp932.h"
#include "platform/error.h"
#include "platform/profiler.h"
#include "vm/code_listing.h"
#include "vm/function.h"
#include "vm/machine.h"
#include "vm/names.h"
#include "vm/owned_record.h"
#include "vm/rtti.h"

namespace pelka::compiler::testing {

// Expected messages are written in UTF-8 and converted to CP932 here, so they compare byte for
// byte with text held in that encoding.
inline std::string Cp(const char* utf8) {
  return platform::Utf8ToCp932(utf8);
}

// Keeps every write as a Line, so tests can read messages in order and pick out alerts by their
// flag.
class RecordingConsole : public platform::Console {
 public:
  struct Line {
    std::string text;
    bool alert;
    std::string file;
    int position;
  };
  using platform::Console::Write;
  // Only the first trace entry is kept; with no trace or an empty one, the file stays empty and
  // the position stays -1.
  void Write(const std::string& text, const std::vector<platform::SourcePosition>* trace,
             bool alert) override {
    Line line{text, alert, "", -1};
    if (trace && !trace->empty()) {
      line.file = trace->front().file;
      line.position = trace->front().position;
    }
    lines.push_back(line);
  }
  std::vector<Line> lines;
};

// The resource tree as the compiler sees it: classes by path and by short name, global values
// created on first mention of a "$" name, and other resources that are neither.
class FakeTree : public ResourceLookup {
 public:
  explicit FakeTree(vm::Machine& machine) : machine_(machine) {}

  // Every call is counted in lookups, and every key goes through vm::FoldName, as in AddClass and
  // AddOther. Full class paths are tried first, then short-name aliases, then other resources, and
  // only then globals.
  TResolved Find(const std::string& path) override {
    ++lookups;
    const std::string key = vm::FoldName(path);
    if (auto found = classes_.find(key); found != classes_.end()) return ClassEntry(*found->second);
    if (auto found = aliases_.find(key); found != aliases_.end()) return ClassEntry(*found->second);
    if (auto found = others_.find(key); found != others_.end()) {
      TResolved other;
      other.found = true;
      other.kind_name = found->second;
      return other;
    }
    // Only a name that starts with '$' and holds no dot becomes a global: "$glob" does, while
    // "$a.b" and an unknown "x" get a default TResolved.
    if (path.empty() || path.front() != '$' || path.find('.') != std::string::npos) return {};
    // The record is made on first mention and reused afterwards, so two Find("$glob") calls return
    // the same cell.
    auto& global = globals_[key];
    if (!global) global = std::make_unique<vm::OwnedRecord>(machine_);
    TResolved resolved;
    resolved.found = true;
    resolved.has_cell = true;
    resolved.cell = global->offset();
    resolved.kind_name = "TGlobalValue";
    return resolved;
  }

  void AddClass(const std::string& path, vm::TRTTI& type) {
    classes_[vm::FoldName(path)] = &type;
    paths_[&type] = path;
    const std::string key = vm::FoldName(type.name());
    // The first class added under a short name keeps the alias: after t.P and then u.P, "P" still
    // finds t.P.
    if (!aliases_.count(key)) aliases_[key] = &type;
  }
  void AddOther(const std::string& path, const std::string& kind_name) {
    others_[vm::FoldName(path)] = kind_name;
  }
  std::string PathOf(const vm::TRTTI& type) const {
    auto found = paths_.find(&type);
    // A class that was never added falls back to its bare name.
    return found != paths_.end() ? found->second : type.name();
  }
  // The global's record offset, or 0 when it was never mentioned.
  uint32_t GlobalCell(const std::string& name) const {
    auto found = globals_.find(vm::FoldName(name));
    return found != globals_.end() ? found->second->offset() : 0;
  }
  // Drops the globals and the class pointers but keeps paths_ and others_.
  void Clear() {
    globals_.clear();
    classes_.clear();
    aliases_.clear();
  }

  int lookups = 0;

 private:
  TResolved ClassEntry(vm::TRTTI& type) const {
    TResolved resolved;
    resolved.found = true;
    resolved.type = &type;
    resolved.class_path = PathOf(type);
    resolved.has_cell = true;
    // The cell is the record offset of the class value, just as a global's cell is its record's
    // offset.
    resolved.cell = type.class_value().offset();
    resolved.kind_name = "TRTTI";
    return resolved;
  }

  vm::Machine& machine_;
  std::map<std::string, vm::TRTTI*> classes_;
  std::map<std::string, vm::TRTTI*> aliases_;
  std::map<const vm::TRTTI*, std::string> paths_;
  std::map<std::string, std::string> others_;
  std::map<std::string, std::unique_ptr<vm::OwnedRecord>> globals_;
};

// Writes the profiler sections opened ("+10") and closed ("-10") to a list.
class SectionRecorder : public platform::Profiler {
 public:
  // Holds a reference, so the vector must outlive the recorder.
  explicit SectionRecorder(std::vector<std::string>& sections) : sections_(sections) {}
  void BeginSection(int section) override { sections_.push_back("+" + std::to_string(section)); }
  void EndSection(int section) override { sections_.push_back("-" + std::to_string(section)); }

 private:
  std::vector<std::string>& sections_;
};

class TestEnvironment : public CompileEnvironment {
 public:
  TestEnvironment(FakeTree& tree, RecordingConsole& console) : tree_(tree), console_(console) {}
  grammar::TYup& Grammar() override { return Language(); }
  platform::Console& Console() override { return console_; }
  ResourceLookup& ResourceRoot() override { return tree_; }
  std::string ClassPath(const vm::TRTTI& type) override { return tree_.PathOf(type); }
  // A display path is the file with "rel:" in front, so "x" shows as "rel:x".
  std::string DisplayPath(const std::string& file) override { return "rel:" + file; }
  platform::Profiler* Profiler() override { return &section_recorder_; }
  // Counts every call. load_throws is checked before load_succeeds, and a successful load only
  // marks the class compiled without filling it.
  bool LoadClassFile(vm::TRTTI& type, const platform::Digest&) override {
    ++loads;
    if (load_throws) throw platform::Error("damaged");
    if (load_succeeds) type.set_compiled(true);
    return load_succeeds;
  }
  // Records only the class name, in save order.
  void SaveClassFile(vm::TRTTI& type, const platform::Digest&) override {
    saved.push_back(type.name());
  }

  // Declared before section_recorder_, which takes a reference to it when it is constructed.
  std::vector<std::string> sections;
  int loads = 0;
  bool load_throws = false;
  bool load_succeeds = false;
  std::vector<std::string> saved;

 private:
  FakeTree& tree_;
  RecordingConsole& console_;
  SectionRecorder section_recorder_{sections};
};

class CodegenTest : public ::testing::Test {
 protected:
  ~CodegenTest() override {
    // The tree lets go of its global records and its class pointers before the classes they point
    // at are destroyed.
    tree.Clear();
    // Classes go before the machine; subclasses first, as their tables share the parents'.
    while (!classes_.empty())
      classes_.pop_back();
  }

  // A class at `path` (its name is the last component), not compiled.
  vm::TRTTI& MakeClass(const std::string& path, const std::string& src = "") {
    // The class name is what follows the last dot: "t.T" gives "T", and a path without a dot is
    // its own name.
    const size_t dot = path.rfind('.');
    classes_.push_back(std::make_unique<vm::TRTTI>(
        machine, dot == std::string::npos ? path : path.substr(dot + 1), src));
    tree.AddClass(path, *classes_.back());
    return *classes_.back();
  }

  // Compiles; expects success unless told otherwise.
  vm::TRTTI& Compile(const std::string& path, const std::string& source) {
    vm::TRTTI& type = MakeClass(path);
    // CompileClass returns true on failure, so success is EXPECT_FALSE, and the alerts are printed
    // when it fails.
    EXPECT_FALSE(CompileClass(type, source, true, environment)) << Alerts();
    return type;
  }
  // The message of the failed compilation of `source`.
  std::string CompileError(const std::string& source, const std::string& path = "t.T") {
    // Each call makes a new class, so cases never share members. Only console lines written by
    // this compilation are searched, and the first alert among them is returned.
    vm::TRTTI& type = MakeClass(path);
    const size_t before = console.lines.size();
    EXPECT_TRUE(CompileClass(type, source, true, environment)) << source;
    EXPECT_TRUE(type.failed());
    for (size_t i = before; i < console.lines.size(); ++i) {
      if (console.lines[i].alert) return console.lines[i].text;
    }
    return "(no message)";
  }

  std::vector<std::string> Listing(const vm::TCompiledInfo* info) {
    std::vector<std::string> lines;
    // A null info lists as the single line "(no code)".
    if (!info) return {"(no code)"};
    vm::ListCode(machine, info->code, lines);
    return lines;
  }
  // The main body's listing, without its closing "Push 0" (which every main body has).
  std::vector<std::string> MainBody(const vm::TRTTI& type) {
    std::vector<std::string> lines = Listing(type.class_code());
    if (!lines.empty()) lines.pop_back();
    return lines;
  }
  std::vector<std::string> FunctionCode(const vm::TRTTI& type, const char* name) {
    const vm::TFunction* function = type.FindMethod(name);
    // Natives have no code to list, so they answer like a missing method.
    if (!function || function->is_native()) return {"(no such function)"};
    return Listing(static_cast<const vm::TNormalFunction*>(function)->code());
  }

  // `text` with "{id:NAME}" replaced by the name's identifier and "{class:PATH}" by the class's
  // name, "@" and its identity, as listings show them.
  std::string Expand(std::string text) {
    // Replaces the first '{' repeatedly until none is left, so each '{' must have a ':' and a '}'
    // after it. For example, "DMemberValPtr_Deref {id:b}" gets the identifier that names().Find
    // gives for "b".
    for (size_t at; (at = text.find('{')) != std::string::npos;) {
      const size_t colon = text.find(':', at);
      const size_t end = text.find('}', at);
      const std::string kind = text.substr(at + 1, colon - at - 1);
      const std::string what = text.substr(colon + 1, end - colon - 1);
      std::string value;
      if (kind == "id") {
        value = std::to_string(machine.names().Find(what));
      } else {
        // Goes through tree.Find, so it counts a lookup, and a path that is not a class shows as
        // "?".
        const TResolved found = tree.Find(what);
        value = found.type ? found.type->DisplayName() : "?";
      }
      text.replace(at, end - at + 1, value);
    }
    return text;
  }
  std::vector<std::string> Expand(std::vector<std::string> lines) {
    for (std::string& line : lines)
      line = Expand(line);
    return lines;
  }

  // Collects only alert lines, each ended by a newline; an empty string means no alert was
  // written.
  std::string Alerts() const {
    std::string text;
    for (const auto& line : console.lines) {
      if (line.alert) text += line.text + "\n";
    }
    return text;
  }

  // Declared before machine, tree and environment, which are each built from the members above
  // them.
  RecordingConsole console;
  // Runtime errors of the scripts a test runs are written there too.
  vm::Machine machine{&console};
  FakeTree tree{machine};
  TestEnvironment environment{tree, console};

 private:
  // Owns every class made by MakeClass, in creation order.
  std::vector<std::unique_ptr<vm::TRTTI>> classes_;
};

}  // namespace pelka::compiler::testing
