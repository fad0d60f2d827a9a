/*
 * Writes a compiled class to a byte image and reads it back into a class, so a source whose stamp
 * matches need not be compiled again. The image holds, as little-endian integers and
 * length-prefixed texts, the version, the source stamp, the parent path, the class's own members
 * and functions, and the top-level code. Reading checks the version and stamp, parses everything
 * into ClassFileData and checks every link element against its code. Only then does it build the
 * class, link each block's run-specific operands by name through LinkCode and verify them. A wrong
 * version, a different stamp or an uncompiled parent returns false, and malformed bytes throw.
 */
#include "compiler/class_file.h"

#include <memory>
#include <utility>
#include <vector>

#include "code_format_key.h"
#include "compiler/link_sites.h"
#include "compiler/messages.h"
#include "platform/error.h"
#include "vm/code_encoding.h"
#include "vm/code_verifier.h"
#include "vm/machine.h"
#include "vm/opcodes.h"
#include "vm/rtti.h"

namespace pelka::compiler {
namespace {

// Files written by any version from here up to the last read as this one.
constexpr int32_t kFirstReadableVersion = 10900;
// A version outside this range makes ReadClassFile return false rather than throw.
constexpr int32_t kLastReadableVersion = 50000;
// More than any class compiles to; a larger claim is damage, not a class.
constexpr uint32_t kMaxCodeBytes = 16u << 20;

class ByteWriter {
 public:
  // Little-endian, low byte first. Example: 0x01020304 is written as the bytes 04 03 02 01.
  void Int(int32_t value) {
    const auto bits = static_cast<uint32_t>(value);
    for (int shift = 0; shift < 32; shift += 8)
      bytes_.push_back(static_cast<char>(bits >> shift));
  }
  void Text(std::string_view text) {
    // The length counts the terminating zero, so an empty text is written as length 1 followed by
    // one zero byte.
    Int(static_cast<int32_t>(text.size() + 1));
    bytes_.append(text);
    bytes_.push_back('\0');
  }
  void Stamp(const platform::Digest& stamp) {
    bytes_.append(reinterpret_cast<const char*>(stamp.data()), stamp.size());
  }
  void List(const std::vector<std::string>& texts) {
    Int(static_cast<int32_t>(texts.size()));
    for (const std::string& text : texts)
      Text(text);
  }
  void Info(const vm::TCompiledInfo& info) {
    Int(static_cast<int32_t>(info.elements.size()));
    for (const vm::TCInfoElem& element : info.elements) {
      Int(element.Kind);
      Int(element.Addr);
      Text(element.Info);
    }
    Int(static_cast<int32_t>(info.CodeSize()));
    for (uint32_t word : info.code)
      Int(static_cast<int32_t>(word));
  }
  std::string Take() { return std::move(bytes_); }

 private:
  std::string bytes_;
};

// Reads what ByteWriter writes; anything short, too long or out of shape raises `damaged`.
class ByteReader {
 public:
  ByteReader(std::string_view bytes, std::string damaged)
      : bytes_(bytes), damaged_(std::move(damaged)) {}

  [[noreturn]] void Damaged() const { throw platform::Error(damaged_); }

  int32_t Int() {
    // Written as a subtraction so the check cannot overflow; pos_ never passes the end, since
    // every advance is checked first.
    if (bytes_.size() - pos_ < 4) Damaged();
    uint32_t bits = 0;
    for (int i = 0; i < 4; ++i)
      bits |= uint32_t{static_cast<uint8_t>(bytes_[pos_ + i])} << (8 * i);
    pos_ += 4;
    return static_cast<int32_t>(bits);
  }
  // A count of items that each take at least 4 bytes: never more than the bytes left can hold.
  size_t Count() {
    const int32_t count = Int();
    // Each item takes at least 4 bytes, so a damaged count cannot make the caller allocate more
    // items than the remaining bytes could hold. Example: 40 bytes left allow a count of at most
    // 10.
    if (count < 0 || static_cast<size_t>(count) > (bytes_.size() - pos_) / 4) Damaged();
    return static_cast<size_t>(count);
  }
  std::string Text() {
    const int32_t length = Int();
    // A length of 0 leaves no room for the terminating zero, and the last counted byte must be
    // that zero.
    if (length < 1 || static_cast<size_t>(length) > bytes_.size() - pos_) Damaged();
    const std::string_view text = bytes_.substr(pos_, static_cast<size_t>(length) - 1);
    if (bytes_[pos_ + static_cast<size_t>(length) - 1] != '\0') Damaged();
    pos_ += static_cast<size_t>(length);
    return std::string(text);
  }
  bool SameStamp(const platform::Digest& stamp) {
    // The stamp bytes are consumed even when they differ.
    if (bytes_.size() - pos_ < stamp.size()) Damaged();
    const bool same = bytes_.substr(pos_, stamp.size()) ==
                      std::string_view(reinterpret_cast<const char*>(stamp.data()), stamp.size());
    pos_ += stamp.size();
    return same;
  }
  std::vector<std::string> List() {
    std::vector<std::string> texts(Count());
    for (std::string& text : texts)
      text = Text();
    return texts;
  }
  std::unique_ptr<vm::TCompiledInfo> Info() {
    auto info = std::make_unique<vm::TCompiledInfo>();
    info->elements.resize(Count());
    for (vm::TCInfoElem& element : info->elements) {
      element.Kind = Int();
      element.Addr = Int();
      element.Info = Text();
    }
    const auto size = static_cast<uint32_t>(Int());
    // The code size is in bytes. It must be nonzero, a whole number of 4-byte words, no more than
    // kMaxCodeBytes and no more than the bytes left.
    if (size == 0 || size % 4 != 0 || size > kMaxCodeBytes || size > bytes_.size() - pos_) {
      Damaged();
    }
    info->code.resize(size / 4);
    for (uint32_t& word : info->code)
      word = static_cast<uint32_t>(Int());
    return info;
  }

 private:
  std::string_view bytes_;
  size_t pos_ = 0;
  std::string damaged_;
};

struct FunctionRecord {
  std::string class_name;
  std::string name;
  std::vector<std::string> arg_names;
  std::vector<std::string> local_names;
  std::unique_ptr<vm::TCompiledInfo> code;
};

// Everything a class file holds after its version and stamp, read before any of it goes into the
// class.
struct ClassFileData {
  std::string parent;
  std::vector<std::string> members;
  std::vector<FunctionRecord> functions;
  std::unique_ptr<vm::TCompiledInfo> main;
};

// These are the function kinds stored with argument names, local names and code. TNativeFunction
// is stored as its two names only.
bool IsCompiledFunction(std::string_view class_name) {
  return class_name == "TNormalFunction" || class_name == "TConstructor" ||
         class_name == "TDestructor";
}

ClassFileData ReadData(ByteReader& in) {
  ClassFileData data;
  data.parent = in.Text();
  data.members = in.List();
  data.functions.resize(in.Count());
  for (FunctionRecord& function : data.functions) {
    function.class_name = in.Text();
    function.name = in.Text();
    if (IsCompiledFunction(function.class_name)) {
      function.arg_names = in.List();
      function.local_names = in.List();
      if (function.arg_names.size() > static_cast<size_t>(vm::kMaxArgs) ||
          function.local_names.size() > static_cast<size_t>(vm::kMaxLocals)) {
        in.Damaged();
      }
      function.code = in.Info();
    } else if (function.class_name != "TNativeFunction") {
      in.Damaged();
    }
  }
  data.main = in.Info();
  return data;
}

// The instructions of a block up to its Op_Halt: true at each one's first word.
std::vector<bool> InstructionStarts(const vm::CodeBlock& code, const ByteReader& in) {
  std::vector<bool> starts(code.size(), false);
  // Decodes instruction by instruction from word 0. Running past the end before Op_Halt, or an
  // instruction that cannot be decoded, is damage.
  size_t pos = 0;
  for (;;) {
    if (pos >= code.size()) in.Damaged();
    size_t words = 0;
    try {
      words = vm::InstructionWords(code, pos);
    } catch (const platform::Error&) {
      in.Damaged();
    }
    starts[pos] = true;
    if (code[pos] == vm::Op_Halt) return starts;
    pos += words;
  }
}

// The word where the link element of `kind` for the instruction at `pos` sits, or -1 when the
// instruction has no operand that only means something in this run.
int64_t LinkedWord(const vm::CodeBlock& code, size_t pos, int32_t& kind) {
  const LinkSite& site = LinkSiteOf(code[pos]);
  if (!site.linked) return -1;
  // When the operand's tag word says it is not a pointer, the operand holds a plain value and
  // needs no link.
  if (site.tag_word != 0 && (code[pos + site.tag_word] & 0xFF) != vm::kTagPointer) return -1;
  kind = static_cast<int32_t>(site.kind);
  return static_cast<int64_t>(pos + site.word);
}

// Every link element patches an instruction of its kind, and every instruction whose operand
// only means something in this run has its element: after LinkCode no operand is left as the
// file gave it.
void CheckLinks(const vm::TCompiledInfo& info, const ByteReader& in) {
  const vm::CodeBlock& code = info.code;
  const std::vector<bool> starts = InstructionStarts(code, in);
  // The kind of link element at each word, 0 for none.
  std::vector<int32_t> linked(code.size(), 0);
  // First pass: for each instruction start, marks the word its link element must address with the
  // element kind expected there.
  for (size_t pos = 0; pos < code.size(); ++pos) {
    if (!starts[pos]) continue;
    int32_t kind = 0;
    const int64_t word = LinkedWord(code, pos, kind);
    if (word >= 0) linked[static_cast<size_t>(word)] = kind;
  }
  std::vector<bool> found(code.size(), false);
  // Second pass: each element must lie on a 4-byte boundary inside the block and match the kind
  // expected at its word, with at most one element per word.
  for (const vm::TCInfoElem& element : info.elements) {
    if (element.Addr < 0 || element.Addr % 4 != 0 ||
        static_cast<size_t>(element.Addr / 4) >= code.size()) {
      in.Damaged();
    }
    // Op_Point elements are passed over here and are not matched against any instruction.
    if (element.Kind == vm::Op_Point) continue;
    const auto word = static_cast<size_t>(element.Addr / 4);
    // A push of a constant may carry an element without a name, which links nothing.
    if (element.Kind == vm::Op_Push && element.Info.empty() && starts[word] &&
        code[word] == vm::Op_Push && linked[word] == 0) {
      continue;
    }
    if (linked[word] != element.Kind || found[word]) in.Damaged();
    found[word] = true;
  }
  // Third pass: a word that expects a link but has no element would keep its operand exactly as
  // the file gave it, so that is damage.
  for (size_t word = 0; word < code.size(); ++word) {
    if (linked[word] != 0 && !found[word]) in.Damaged();
  }
}

vm::TRTTI* FindClass(ResourceLookup& root, const std::string& path) {
  const TResolved found = root.Find(path);
  if (!found.type) throw platform::Error(MsgClassNotFound(path));
  return found.type;
}

vm::TFunction* SuperFunction(vm::TRTTI& type, const std::string& name) {
  vm::TRTTI* parent = type.superclass();
  vm::TFunction* function = nullptr;
  if (parent) {
    // Constructors and destructors are found through their own accessors and any other name as a
    // method of the parent. A class without a parent always throws.
    if (name == "constructor") {
      function = parent->ConstructorOf();
    } else if (name == "destructor") {
      function = parent->DestructorOf();
    } else {
      function = parent->FindMethod(name);
    }
  }
  if (!function) throw platform::Error(MsgSuperMethodNotFound(name));
  return function;
}

// Writes the operand at `word` of a kind that RunOnly names, found by `name`; leaves any other
// (the class file tests check that the two agree on every instruction).
void LinkOperand(vm::Operand kind, const std::string& name, uint32_t* word, vm::TRTTI& type,
                 ResourceLookup& root) {
  using enum vm::Operand;
  switch (kind) {
    case kTag: {
      // A push of a constant carries an element without a name.
      if (name.empty()) return;
      const TResolved found = root.Find(name);
      if (!found.has_cell) throw platform::Error(MsgValueNotFound(name));
      vm::CodeBlock push;
      // EmitPush builds a whole push instruction; only its two operand words after the opcode are
      // copied into place.
      vm::EmitPush(push, vm::PointerValue(found.cell));
      word[0] = push[1];
      word[1] = push[2];
      return;
    }
    case kMember:
      *word = static_cast<uint32_t>(type.IndexOfMember(name));
      return;
    case kMethod: {
      const int32_t index = type.IndexOfMethod(name);
      if (index < 0) throw platform::Error(MsgMethodNotFound(name));
      *word = static_cast<uint32_t>(index);
      return;
    }
    case kName:
    case kNameNumber:
      *word = static_cast<uint32_t>(type.machine().names().InternName(name));
      return;
    case kCache:
      *word = 0;
      return;
    case kSuperFunction:
      *word = SuperFunction(type, name)->handle();
      return;
    case kNativeFunction: {
      vm::TFunction* function = type.FindMethod(name);
      if (!function) throw platform::Error(MsgNativeMethodNotFound(name));
      *word = function->handle();
      return;
    }
    case kClass:
      *word = FindClass(root, name)->handle();
      return;
    default:
      return;
  }
}

}  // namespace

// The folder name carries the code format key, so class files of different keys go to different
// folders.
std::string ClassFileFolderName() {
  return std::string("code-") + PELKA_CODE_FORMAT_KEY;
}

// Keeps only ASCII letters, digits and underscores after the prefix. Example: "src/Main-1.x"
// becomes "classsrcMain1x".
std::string ClassFileName(std::string_view source_file) {
  std::string name = "class";
  for (const char c : source_file) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_') {
      name.push_back(c);
    }
  }
  return name;
}

platform::Digest SourceStamp(std::string_view source) {
  return platform::DigestOf(source);
}

std::string WriteClassFile(const vm::TRTTI& type, const platform::Digest& stamp,
                           const std::string& parent_path) {
  const vm::NameTable& names = type.machine().names();
  ByteWriter out;
  out.Int(kClassFileVersion);
  out.Stamp(stamp);
  out.Text(parent_path);
  const vm::TRTTI* parent = type.superclass();
  std::vector<std::string> members;
  // Only members the parent does not already have are written; the reader gets the others by
  // inheriting them.
  for (int32_t i = 0; i < type.member_names().NameCount(); ++i) {
    const int32_t id = type.member_names().NameAt(i);
    int32_t hint = -1;
    if (parent && parent->member_names().FindId(id, hint) >= 0) continue;
    members.push_back(names.NameOf(id));
  }
  out.List(members);
  std::vector<const vm::TFunction*> own;
  for (const vm::TFunction* function : type.methods()) {
    // Inherited methods are left out, and only functions this class owns are written.
    if (function->owner() == &type) own.push_back(function);
  }
  out.Int(static_cast<int32_t>(own.size()));
  for (const vm::TFunction* function : own) {
    out.Text(function->HostClassName());
    out.Text(function->NameText());
    // A native function is written as its two names only, which matches what ReadData expects.
    if (function->is_native()) continue;
    const auto* normal = static_cast<const vm::TNormalFunction*>(function);
    out.List(normal->arg_names);
    out.List(normal->local_names);
    out.Info(normal->code() ? *normal->code() : vm::TCompiledInfo{});
  }
  out.Info(type.class_code() ? *type.class_code() : vm::TCompiledInfo{});
  return out.Take();
}

bool ReadClassFile(std::string_view bytes, vm::TRTTI& type, const platform::Digest& stamp,
                   ResourceLookup& root) {
  ByteReader in(bytes, MsgClassFileDamaged(type.name()));
  const int32_t version = in.Int();
  // A different version or stamp returns false before the rest is parsed, leaving the class
  // unchanged.
  if (version < kFirstReadableVersion || version > kLastReadableVersion) return false;
  if (!in.SameStamp(stamp)) return false;
  ClassFileData data = ReadData(in);
  // Every block is parsed and checked before the class is changed, so damage found here throws
  // with the class still untouched.
  CheckLinks(*data.main, in);
  for (const FunctionRecord& function : data.functions) {
    if (function.code) CheckLinks(*function.code, in);
  }

  vm::TRTTI* parent = nullptr;
  if (!data.parent.empty()) {
    parent = root.Find(data.parent).type;
    if (!parent) throw platform::Error(MsgParentMissing(data.parent));
    // The parent has been found, but the class is not yet changed when an uncompiled parent makes
    // this return false.
    if (!parent->compiled()) return false;
    type.set_superclass(parent);
    type.InheritMethods();
    type.InheritMembers();
  }
  // Called for each own member in the order written, with the result discarded; members the parent
  // has were inherited just above.
  for (const std::string& member : data.members)
    type.IndexOfMember(member);

  vm::Machine& machine = type.machine();
  // As compiling the source does: natives are appended, compiled functions replace an inherited
  // one of their name.
  for (FunctionRecord& record : data.functions) {
    // A record without code is a native, since ReadData reads code only for the compiled kinds.
    if (!record.code) {
      type.AddNative(std::make_unique<vm::TNativeFunction>(machine, &type, record.name));
      continue;
    }
    std::unique_ptr<vm::TNormalFunction> function;
    if (record.class_name == "TConstructor") {
      function = std::make_unique<vm::TConstructor>(machine, &type, record.name);
    } else if (record.class_name == "TDestructor") {
      function = std::make_unique<vm::TDestructor>(machine, &type, record.name);
    } else {
      function = std::make_unique<vm::TNormalFunction>(machine, &type, record.name);
    }
    function->arg_names = std::move(record.arg_names);
    function->local_names = std::move(record.local_names);
    function->set_code(std::move(record.code));
    type.AddMethod(std::move(function));
  }
  type.set_class_code(std::move(data.main));

  // Linked code is checked now rather than at its first run: damage found here still leaves the
  // source to compile from.
  for (vm::TFunction* function : type.methods()) {
    if (function->owner() != &type || function->is_native()) continue;
    auto* normal = static_cast<vm::TNormalFunction*>(function);
    if (!normal->mutable_code()) continue;
    // Linking looks up methods and members by name, so it runs only after every function has been
    // added to the class.
    LinkCode(*normal->mutable_code(), type, root);
    vm::VerifyCode(machine, *normal->mutable_code(),
                   static_cast<int32_t>(normal->local_names.size()));
  }
  LinkCode(*type.mutable_class_code(), type, root);
  vm::VerifyCode(machine, *type.mutable_class_code(), 0);
  // The class is marked compiled only after every block has linked and verified; a throw before
  // this leaves it unmarked.
  type.set_compiled(true);
  return true;
}

void LinkCode(vm::TCompiledInfo& info, vm::TRTTI& type, ResourceLookup& root) {
  for (const vm::TCInfoElem& element : info.elements) {
    const vm::OpInfo* op = vm::FindOp(static_cast<uint32_t>(element.Kind));
    // Elements of an unknown kind, at a misaligned address, or whose instruction would run past
    // the block are skipped.
    if (!op || element.Addr < 0 || element.Addr % 4 != 0) continue;
    const auto at = static_cast<size_t>(element.Addr / 4);
    if (at + vm::FixedWords(*op) > info.code.size()) continue;
    // Operands start one word after the opcode, and every operand of the instruction is linked
    // with the element's name.
    uint32_t* operands = info.code.data() + at + 1;
    for (size_t i = 0; i < op->operand_count; ++i)
      LinkOperand(op->operands[i], element.Info, operands + i, type, root);
  }
}

// Example: a push element at byte 8 with info x gives "op=", the op's name, then " ,addr=8
// ,info=x".
std::string LinkInfoText(const vm::TCInfoElem& element) {
  return std::string("op=") + vm::OpName(static_cast<uint32_t>(element.Kind)) +
         " ,addr=" + std::to_string(element.Addr) + " ,info=" + element.Info;
}

}  // namespace pelka::compiler
