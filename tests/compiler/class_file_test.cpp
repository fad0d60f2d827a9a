// Compiled class files: a class read back from its file is the class compiled from source, and a
// file that is stale, damaged or hostile is never trusted: the class then compiles from source.
#include "compiler/class_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "codegen_fixture.h"
#include "compiler/link_sites.h"
#include "vm/code_encoding.h"
#include "vm/function.h"
#include "vm/process.h"

namespace pelka::compiler {
namespace {

using testing::Cp;

// The compile environment with class files kept in memory, by source file.
class FileEnvironment : public testing::TestEnvironment {
 public:
  FileEnvironment(testing::FakeTree& tree, testing::RecordingConsole& console)
      : TestEnvironment(tree, console), tree_(tree) {}

  bool LoadClassFile(vm::TRTTI& type, const platform::Digest& stamp) override {
    const auto file = files.find(type.src());
    if (file == files.end()) return false;
    ++reads;
    return ReadClassFile(file->second, type, stamp, tree_);
  }
  void SaveClassFile(vm::TRTTI& type, const platform::Digest& stamp) override {
    const vm::TRTTI* parent = type.superclass();
    files[type.src()] = WriteClassFile(type, stamp, parent ? tree_.PathOf(*parent) : "");
    ++writes;
  }

  std::map<std::string, std::string> files;
  int reads = 0;
  int writes = 0;

 private:
  testing::FakeTree& tree_;
};

// Classes t.P (natives, members, methods, a constructor) and t.C extends t.P, whose code uses an
// operand of every kind that links by name.
constexpr const char* kParent =
    "native n; native m;\n"
    "constructor P() { a = 1; }\n"
    "function f(x) { return x + a; }\n"
    "a = 0; b = 0;\n";
constexpr const char* kChild =
    "extends t.P;\n"
    "native own;\n"
    "function f(x) { var k; k = super.f(x) + z; return k; }\n"
    "function g() { return new t.P(); }\n"
    "constructor C() { super(); }\n"
    "z = $glob + a;\n"
    "o = g();\n"
    "o.b = o.f(2) + f(3);\n"
    "if (o is t.P) n();\n"
    "own(z);\n"
    "$glob = z;\n";

class ClassFileTest : public testing::CodegenTest {
 protected:
  // Compiles `source` into the class, as the player does: from its class file when that is valid.
  bool Build(vm::TRTTI& type, const std::string& source) {
    return CompileClass(type, source, true, files);
  }
  // Everything a compilation makes, as text: members, methods and the listings.
  std::vector<std::string> Contents(const vm::TRTTI& type) {
    std::vector<std::string> lines;
    for (int32_t i = 0; i < type.member_names().NameCount(); ++i)
      lines.push_back("member " + machine.names().NameOf(type.member_names().NameAt(i)));
    for (const vm::TFunction* function : type.methods()) {
      lines.push_back(std::string(function->HostClassName()) + " " + function->NameText() +
                      (function->owner() == &type ? " own" : " inherited"));
      if (function->is_native() || function->owner() != &type) continue;
      const auto* normal = static_cast<const vm::TNormalFunction*>(function);
      for (const std::string& name : normal->arg_names)
        lines.push_back("arg " + name);
      for (const std::string& name : normal->local_names)
        lines.push_back("local " + name);
      for (const std::string& line : Listing(normal->code()))
        lines.push_back("  " + line);
      for (const vm::TCInfoElem& element : normal->code()->elements)
        lines.push_back("  link " + LinkInfoText(element));
    }
    for (const std::string& line : Listing(type.class_code()))
      lines.push_back(line);
    for (const vm::TCInfoElem& element : type.class_code()->elements)
      lines.push_back("link " + LinkInfoText(element));
    return lines;
  }
  // Forgets the class's compilation, as a new run of the player starts without it.
  static void Forget(vm::TRTTI& type) {
    type.Reset();
    type.set_superclass(nullptr);
  }
  // Compiles t.P and t.C from source, writing their class files.
  void BuildBoth() {
    ASSERT_FALSE(Build(parent, kParent)) << Alerts();
    ASSERT_FALSE(Build(child, kChild)) << Alerts();
    ASSERT_TRUE(child.compiled());
  }
  // The lines of a listing that hold `text`.
  std::vector<std::string> LinesWith(const std::vector<std::string>& listing, const char* text) {
    std::vector<std::string> lines;
    for (const std::string& line : listing) {
      if (line.find(text) != std::string::npos) lines.push_back(line);
    }
    return lines;
  }

  FileEnvironment files{tree, console};
  vm::TRTTI& parent = MakeClass("t.P", "\\g\\P.pelka");
  vm::TRTTI& child = MakeClass("t.C", "\\g\\C.pelka");
};

TEST_F(ClassFileTest, AClassReadBackIsTheClassCompiledFromSource) {
  BuildBoth();
  EXPECT_EQ(files.writes, 2);
  const std::vector<std::string> compiled = Contents(child);
  const vm::TCompiledInfo compiled_main = *child.class_code();
  const size_t parses = files.sections.size();

  Forget(child);
  ASSERT_FALSE(Build(child, kChild)) << Alerts();
  EXPECT_EQ(files.reads, 1);
  // Runtime errors name the same file and offset at every instruction.
  for (uint32_t address = 0; address <= compiled_main.CodeSize(); address += 4) {
    EXPECT_EQ(vm::SourcePositionAt(*child.class_code(), address),
              vm::SourcePositionAt(compiled_main, address));
  }
  EXPECT_NE(vm::SourcePositionAt(*child.class_code(), compiled_main.CodeSize()), "none");
  EXPECT_EQ(files.sections.size(), parses) << "the source was parsed again";
  EXPECT_EQ(files.writes, 2) << "a loaded class is not written again";
  EXPECT_TRUE(child.compiled());
  EXPECT_EQ(child.superclass(), &parent);
  EXPECT_EQ(Contents(child), compiled);
}

// Another run of the player: its own machine, where classes, functions, names and global values
// get other numbers, so that only operands linked by name come out right.
struct OtherRun {
  testing::RecordingConsole console;
  vm::Machine machine{&console};
  testing::FakeTree tree{machine};
  std::vector<std::unique_ptr<vm::TRTTI>> classes;

  vm::TRTTI& MakeClass(const std::string& path, const std::string& src) {
    const std::string name = path.substr(path.rfind('.') + 1);
    classes.push_back(std::make_unique<vm::TRTTI>(machine, name, src));
    tree.AddClass(path, *classes.back());
    return *classes.back();
  }
  ~OtherRun() {
    tree.Clear();
    while (!classes.empty())
      classes.pop_back();
  }
};

// Numbers written as listings show them ("@12", "id 7") made comparable across runs.
std::vector<std::string> WithoutNumbers(std::vector<std::string> lines) {
  static const std::regex number("@[0-9]+");
  for (std::string& line : lines)
    line = std::regex_replace(line, number, "@");
  return lines;
}

TEST_F(ClassFileTest, AClassLoadedInAnotherRunLinksEveryOperandByName) {
  BuildBoth();
  const std::vector<std::string> compiled = Contents(child);
  OtherRun other;
  for (int i = 0; i < 7; ++i) {
    other.MakeClass("t.Before" + std::to_string(i), "");
    other.machine.names().InternName("before" + std::to_string(i));
  }
  other.tree.Find("$earlier");
  vm::TRTTI& other_parent = other.MakeClass("t.P", "\\g\\P.pelka");
  vm::TRTTI& other_child = other.MakeClass("t.C", "\\g\\C.pelka");
  FileEnvironment other_files(other.tree, other.console);
  other_files.files = files.files;
  other_files.files.erase("\\g\\P.pelka");
  ASSERT_FALSE(CompileClass(other_parent, kParent, true, other_files));
  ASSERT_FALSE(CompileClass(other_child, kChild, true, other_files));
  ASSERT_EQ(other_files.reads, 1);
  ASSERT_TRUE(other_child.compiled());
  ASSERT_NE(other_child.handle(), child.handle());
  ASSERT_NE(other.tree.GlobalCell("$glob"), tree.GlobalCell("$glob"));

  std::vector<std::string> loaded;
  for (int32_t i = 0; i < other_child.member_names().NameCount(); ++i) {
    loaded.push_back("member " +
                     other.machine.names().NameOf(other_child.member_names().NameAt(i)));
  }
  std::vector<std::string> listing;
  vm::ListCode(other.machine, other_child.class_code()->code, listing);
  std::vector<std::string> expected;
  for (const std::string& line : compiled) {
    if (line.rfind("member ", 0) == 0) expected.push_back(line);
  }
  EXPECT_EQ(loaded, expected);
  std::vector<std::string> main_listing = Listing(child.class_code());
  EXPECT_EQ(WithoutNumbers(listing), WithoutNumbers(main_listing));
  for (const char* name : {"f", "g", "C"}) {
    SCOPED_TRACE(name);
    const auto* mine = static_cast<const vm::TNormalFunction*>(child.FindMethod(name));
    const auto* theirs = static_cast<const vm::TNormalFunction*>(other_child.FindMethod(name));
    ASSERT_NE(theirs, nullptr);
    std::vector<std::string> their_listing;
    vm::ListCode(other.machine, theirs->code()->code, their_listing);
    EXPECT_EQ(WithoutNumbers(their_listing), WithoutNumbers(Listing(mine->code())));
  }
}

TEST_F(ClassFileTest, AnEditedSourceCompilesAgainAndRewritesItsFile) {
  BuildBoth();
  // The same size, one byte changed: whenever and however the file was saved, the stamp differs.
  std::string edited = kChild;
  edited[edited.find("g();")] = 'f';
  ASSERT_EQ(edited.size(), std::string(kChild).size());
  ASSERT_NE(SourceStamp(edited), SourceStamp(kChild));
  const std::string before = files.files["\\g\\C.pelka"];
  const size_t parses = files.sections.size();

  Forget(child);
  ASSERT_FALSE(Build(child, edited)) << Alerts();
  EXPECT_EQ(files.reads, 1);
  EXPECT_GT(files.sections.size(), parses) << "the edit was not parsed";
  EXPECT_EQ(files.writes, 3);
  EXPECT_NE(files.files["\\g\\C.pelka"], before);

  // The next run loads what the edit compiled to.
  const std::vector<std::string> compiled = Contents(child);
  Forget(child);
  ASSERT_FALSE(Build(child, edited)) << Alerts();
  EXPECT_EQ(files.reads, 2);
  EXPECT_EQ(Contents(child), compiled);
}

TEST_F(ClassFileTest, AParentThatGainedMembersStillLinksByName) {
  BuildBoth();
  // The parent's members move: two new ones come first.
  std::string grown = kParent;
  grown.replace(grown.find("a = 1;"), 6, "q1 = 0; q2 = 0; a = 1;");
  Forget(parent);
  ASSERT_FALSE(Build(parent, grown)) << Alerts();
  Forget(child);
  ASSERT_FALSE(Build(child, kChild)) << Alerts();
  EXPECT_EQ(files.reads, 2);
  const std::vector<std::string> loaded = Contents(child);

  // The same class compiled from source against the changed parent: the members, and every
  // member operand, sit where the changed parent puts them.
  vm::TRTTI& fresh = MakeClass("t.C2");
  ASSERT_FALSE(CompileClass(fresh, kChild, true, environment)) << Alerts();
  const std::vector<std::string> compiled = Contents(fresh);
  EXPECT_EQ(LinesWith(loaded, "member "), LinesWith(compiled, "member "));
  EXPECT_EQ(LinesWith(loaded, "MemberValPtr"), LinesWith(compiled, "MemberValPtr"));
  EXPECT_EQ(LinesWith(loaded, "member ").front(), "member q1");
}

TEST_F(ClassFileTest, NativesLoadUnboundAndAreBoundLater) {
  BuildBoth();
  Forget(child);
  ASSERT_FALSE(Build(child, kChild)) << Alerts();
  auto* own = dynamic_cast<vm::TNativeFunction*>(child.FindMethod("own"));
  ASSERT_NE(own, nullptr);
  EXPECT_FALSE(own->bound());
  child.BindNative(
      "own", [](vm::Machine&, vm::TValueRec*, int32_t, int32_t) {}, console);
  EXPECT_TRUE(own->bound());
}

// A source with code planted in it, made to share a 32-bit hash of its bytes (FNV-1a) with the
// victim's source: the victim's class is never loaded from the planted class file.
TEST_F(ClassFileTest, ASourceForgedToMatchAnotherStillCompilesItself) {
  std::string planted = std::string(kChild) + "// rEOItzab\n";
  planted.insert(planted.find("native own;\n") + 12, "function planted() {}\n");
  const std::string victim = std::string(kChild) + "// F6WV5HBo\n";
  ASSERT_FALSE(Build(parent, kParent)) << Alerts();
  ASSERT_FALSE(Build(child, planted)) << Alerts();
  ASSERT_NE(child.FindMethod("planted"), nullptr);

  Forget(child);
  ASSERT_FALSE(Build(child, victim)) << Alerts();
  EXPECT_EQ(child.FindMethod("planted"), nullptr) << "the planted class file was loaded";
}

TEST_F(ClassFileTest, AMissingParentIsNamedAndTheSourceCompiles) {
  BuildBoth();
  // A file naming a parent that no longer exists.
  const platform::Digest stamp = SourceStamp(kChild);
  const std::string file = WriteClassFile(child, stamp, "t.Gone");
  Forget(child);
  try {
    ReadClassFile(file, child, stamp, tree);
    ADD_FAILURE() << "loaded";
  } catch (const platform::Error& error) {
    EXPECT_EQ(error.message(), Cp("親クラスt.Goneはありません。"));
  }
  Forget(child);
  files.files["\\g\\C.pelka"] = file;
  console.lines.clear();
  ASSERT_FALSE(Build(child, kChild)) << Alerts();
  ASSERT_EQ(console.lines.size(), 2u);
  EXPECT_EQ(console.lines[1].text, "not a valid Class File");
  EXPECT_TRUE(child.compiled());
  EXPECT_EQ(child.superclass(), &parent);
}

// Files that are not loaded without a word: another version, another stamp, a parent that is not
// compiled yet.
TEST_F(ClassFileTest, StaleFilesAreLeftSilently) {
  BuildBoth();
  const platform::Digest stamp = SourceStamp(kChild);
  const auto with_version = [&](int32_t version) {
    std::string file = WriteClassFile(child, stamp, "t.P");
    for (int i = 0; i < 4; ++i)
      file[static_cast<size_t>(i)] = static_cast<char>(static_cast<uint32_t>(version) >> (8 * i));
    return file;
  };
  platform::Digest other_stamp = stamp;
  other_stamp[31] ^= 1;
  const struct {
    const char* name;
    std::string file;
    platform::Digest stamp;
  } cases[] = {
      {"another version", with_version(0), stamp},
      // Earlier files carry a 32-bit stamp that another source can be made to match.
      {"a file with a 32-bit stamp", with_version(10800), stamp},
      {"another stamp", WriteClassFile(child, stamp, "t.P"), other_stamp},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    vm::TRTTI& type = MakeClass(std::string("t.") + c.name);
    EXPECT_FALSE(ReadClassFile(c.file, type, c.stamp, tree));
    EXPECT_TRUE(type.methods().empty());
    EXPECT_EQ(type.member_names().NameCount(), 0);
    EXPECT_FALSE(type.compiled());
  }
  Forget(parent);
  vm::TRTTI& waiting = MakeClass("t.Waiting");
  EXPECT_FALSE(ReadClassFile(WriteClassFile(child, stamp, "t.P"), waiting, stamp, tree));
  EXPECT_FALSE(waiting.compiled());
}

TEST_F(ClassFileTest, FileName) {
  EXPECT_EQ(ClassFileName("Usr\\Foo.txt"), "classUsrFootxt");
  EXPECT_EQ(ClassFileName("\\home\\a b\\g\\\x83\x5c"
                          "x.pelka"),
            "classhomeabgxpelka");
  EXPECT_EQ(ClassFileFolderName().rfind("code-", 0), 0u);
}

// Every way of damaging a good file: each is refused, or loads a class that passes the code
// verifier; the class is then compiled, from the file or from source, and the player goes on.
TEST_F(ClassFileTest, DamagedFilesAreNeverTrusted) {
  BuildBoth();
  const platform::Digest stamp = SourceStamp(kChild);
  const std::string good = WriteClassFile(child, stamp, "t.P");
  std::vector<std::string> damaged;
  for (size_t length = 0; length < good.size(); ++length)
    damaged.push_back(good.substr(0, length));
  for (size_t at = 8; at < good.size(); ++at) {
    for (const char flip : {'\x01', '\xff'}) {
      std::string file = good;
      file[at] = static_cast<char>(file[at] ^ flip);
      damaged.push_back(file);
    }
  }
  int loaded = 0;
  for (size_t i = 0; i < damaged.size(); ++i) {
    SCOPED_TRACE(i);
    Forget(child);
    files.files["\\g\\C.pelka"] = damaged[i];
    ASSERT_FALSE(Build(child, kChild)) << Alerts();
    ASSERT_TRUE(child.compiled());
    for (vm::TFunction* function : child.methods()) {
      if (function->is_native() || function->owner() != &child) continue;
      EXPECT_NO_THROW(static_cast<vm::TNormalFunction*>(function)->Prepare());
    }
    loaded += files.writes == 2 ? 1 : 0;
    files.writes = 2;
  }
  // Most damage is found; what is not (a changed name, say) loaded a verified class.
  EXPECT_LT(loaded, static_cast<int>(damaged.size()));
}

// Operands that only mean something in this run are never taken from the file: an instruction
// whose link element is missing or moved, or an element that points at another kind of
// instruction, makes the file damaged.
TEST_F(ClassFileTest, EveryRunOperandMustBeLinked) {
  BuildBoth();
  const platform::Digest stamp = SourceStamp(kChild);
  vm::TCompiledInfo& main = *child.mutable_class_code();
  const std::vector<vm::TCInfoElem> elements = main.elements;
  for (size_t i = 0; i < elements.size(); ++i) {
    const vm::TCInfoElem element = elements[i];
    if (element.Kind == vm::Op_Point || element.Info.empty()) continue;
    SCOPED_TRACE(LinkInfoText(element));
    for (const int32_t change : {0, 4, -4}) {
      main.elements = elements;
      if (change == 0) {
        main.elements.erase(main.elements.begin() + static_cast<std::ptrdiff_t>(i));
      } else {
        main.elements[i].Addr += change;
      }
      const std::string file = WriteClassFile(child, stamp, "t.P");
      vm::TRTTI& type = MakeClass("t.Probe" + std::to_string(i) + "_" + std::to_string(change));
      EXPECT_THROW(ReadClassFile(file, type, stamp, tree), platform::Error);
    }
  }
  main.elements = elements;
}

// Every instruction of the table, fused ones included, with every operand word set to a value no
// run gives: linked by the element its link site names, exactly its run-only operands are
// written again (a pointer constant's payload with its tag), and every other word is left.
TEST_F(ClassFileTest, EveryInstructionLinksExactlyItsRunOnlyOperands) {
  BuildBoth();
  constexpr uint32_t kStale = 0xA5A5A500;
  // A name that links, for each kind of operand an element names.
  const struct {
    vm::Operand kind;
    const char* name;
  } kNames[] = {
      {vm::Operand::kTag, "$glob"},          {vm::Operand::kMember, "a"},
      {vm::Operand::kMethod, "f"},           {vm::Operand::kSuperFunction, "f"},
      {vm::Operand::kNativeFunction, "own"}, {vm::Operand::kClass, "t.P"},
      {vm::Operand::kName, "anyname"},       {vm::Operand::kNameNumber, "anyname"},
  };
  const auto name_for = [&](const vm::OpInfo& owner) -> std::string {
    for (size_t i = 0; i < owner.operand_count; ++i) {
      for (const auto& name : kNames) {
        if (name.kind == owner.operands[i]) return name.name;
      }
    }
    return "";
  };
  for (uint32_t code = 0; code < vm::kOpcodeCount; ++code) {
    const vm::OpInfo* op = vm::FindOp(code);
    if (!op) continue;
    SCOPED_TRACE(op->name);
    vm::TCompiledInfo info;
    info.code.push_back(code);
    for (size_t i = 0; i < op->operand_count; ++i) {
      const bool tag = op->operands[i] == vm::Operand::kTag;
      info.code.push_back(tag ? kStale | vm::kTagPointer : kStale + static_cast<uint32_t>(i));
    }
    if (vm::CarriesText(*op)) {
      info.code.back() = 4;
      info.code.push_back(0);
    }
    info.code.push_back(vm::Op_Halt);
    const vm::CodeBlock before = info.code;

    bool run_only = false;
    for (size_t i = 0; i < op->operand_count; ++i)
      run_only = run_only || RunOnly(op->operands[i]);
    const LinkSite& site = LinkSiteOf(code);
    ASSERT_EQ(site.linked, run_only);
    if (site.linked) {
      const vm::OpInfo* owner = vm::FindOp(site.kind);
      ASSERT_NE(owner, nullptr);
      info.elements.push_back(
          {static_cast<int32_t>(site.kind), static_cast<int32_t>(site.word * 4), name_for(*owner)});
    }
    LinkCode(info, child, tree);
    for (size_t i = 0; i < op->operand_count; ++i) {
      SCOPED_TRACE("operand " + std::to_string(i));
      const bool linked = RunOnly(op->operands[i]) || (op->operands[i] == vm::Operand::kPayload &&
                                                       op->operands[i - 1] == vm::Operand::kTag);
      EXPECT_EQ(info.code[1 + i] != before[1 + i], linked);
    }
    EXPECT_EQ(info.code[0], before[0]);
    EXPECT_EQ(info.code.back(), before.back());
  }
}

}  // namespace
}  // namespace pelka::compiler
