/*
 * Adapts the script machine to the resource tree. A HostValue is a machine value record, and each
 * class resource gets a MachineClassCode that holds a vm::TRTTI. The machine's global-value,
 * class-name, collector and compiler lookups are all answered by searching the attached world's
 * root. Before Attach, world_ is null and each lookup answers nothing. Compiles go through the
 * nested Environment, which remembers the resource being compiled. Evaluation compiles text into a
 * temporary class and runs its top-level code with RunTopLevel.
 */
#include "resource/machine_host.h"

#include <optional>

#include "compiler/class_file.h"
#include "platform/paths.h"
#include "platform/profiler.h"
#include "resource/class_file_cache.h"
#include "resource/class_resource.h"
#include "resource/cpattern.h"
#include "resource/global_value.h"
#include "resource/messages.h"
#include "resource/resource_kinds.h"
#include "resource/resource_list.h"
#include "resource/resource_world.h"
#include "vm/collector.h"
#include "vm/host_table.h"
#include "vm/process.h"
#include "vm/rtti.h"
#include "vm/value_ops.h"

namespace pelka::resource {
namespace {

// Precondition: every HostValue given to this host must be a MachineValue, as NewValue and
// MachineClassCode make them; the cast does not check.
MachineValue& AsMachine(HostValue& value) {
  return static_cast<MachineValue&>(value);
}
const MachineValue& AsMachine(const HostValue& value) {
  return static_cast<const MachineValue&>(value);
}

constexpr char kMsgEvaluationEndless[] = "EvalStatements: the statements did not come to an end";

// What a host reference to a resource designates: the resource's path, so that a reference that
// outlives its resource finds nothing rather than freed memory.
class ResourceRef : public vm::HostObject {
 public:
  explicit ResourceRef(std::string path) : path(std::move(path)) {}
  const char* HostClassName() const override { return "TResource"; }
  std::string path;
};

// The class name of a resource kind, as messages name it.
std::string KindName(TResource& resource) {
  if (dynamic_cast<TClassResource*>(&resource)) return "TRTTI";
  if (dynamic_cast<TGlobalValue*>(&resource)) return "TGlobalValue";
  if (dynamic_cast<TfParam*>(&resource)) return "TfParam";
  if (dynamic_cast<TCPat*>(&resource)) return "TCPat";
  if (dynamic_cast<TResourceList*>(&resource)) return "TResourceList";
  return "TResource";
}

class MachineClassCode : public ClassCode {
 public:
  // class_value_ borrows the record the TRTTI owns, taken by its offset. It must be built after
  // type_, and the declaration order (type_ before class_value_) guarantees this.
  MachineClassCode(MachineHost& host, TClassResource& resource)
      : host_(host),
        resource_(resource),
        type_(host.machine(), resource.name(), resource.src()),
        class_value_(host.machine(), type_.class_value().offset()) {}

  vm::TRTTI& type() { return type_; }

  bool compiled() const override { return type_.compiled(); }
  // Reset clears any earlier compile, so a recompile starts afresh. host_.Compile returns true on
  // error, which maps to kFailed. A compile without error that still leaves the type uncompiled
  // counts as kPending.
  ClassState Compile(const std::string& source) override {
    type_.Reset();
    if (host_.Compile(type_, &resource_, source)) return ClassState::kFailed;
    return type_.compiled() ? ClassState::kCompiled : ClassState::kPending;
  }
  HostValue& ClassValue() override { return class_value_; }
  // A collection sweeps every class's pool itself (vm::Collect with the host as its world).
  void SweepInstances() override {}

 private:
  MachineHost& host_;
  TClassResource& resource_;
  vm::TRTTI type_;
  MachineValue class_value_;
};

// Runs the class's top-level code on a new instance until it halts; the process's result code.
// The instance and everything it made of its class are finalised afterwards.
int RunTopLevel(vm::Machine& machine, vm::TRTTI& type) {
  // 2 stays the result when the process does not halt or an exception ends the run; only a halted
  // process replaces it with its own result code.
  int result = 2;
  // The machine's Preempted flag is saved here and restored after the try block, also when an
  // exception was caught, so an evaluation leaves it as it found it.
  const bool preempted = machine.Preempted;
  try {
    // The receiver lives in an owned machine record for the run. SetNull drops its reference to
    // the instance before the record goes out of scope.
    vm::OwnedRecord receiver(machine);
    vm::SetObject(machine, receiver.value(), type.NewInstance());
    vm::TProcess* process = vm::CreateProcess(machine, receiver.value(), nullptr);
    int runs = 0;
    // runs counts from 0, and the test passes for 0 through 4095, so Run is called at most
    // kMaxEvaluationRuns (4096) times.
    while (!process->halted && runs++ < MachineHost::kMaxEvaluationRuns)
      vm::Run(*process, vm::kDefaultBudget);
    if (process->halted) {
      result = process->result_code;
    } else if (machine.console()) {
      machine.console()->Write(kMsgEvaluationEndless, nullptr, true);
    }
    vm::DestroyProcess(*process);
    vm::SetNull(machine, receiver.value());
  } catch (const std::exception& error) {
    // An exception from creating or running the process is written to the console, when there is
    // one, and the result stays 2.
    if (machine.console()) machine.console()->Write(error.what(), nullptr, true);
  }
  machine.Preempted = preempted;
  // Runs on every path, after the try block, so instances are finalised whether or not the run
  // succeeded.
  type.FinaliseInstances();
  return result;
}

}  // namespace

// The compiler's view of the world: its console, the host itself as resource lookup, paths shown
// relative to the world's base folder, the profiler, and the optional class-file cache.
class MachineHost::Environment : public compiler::CompileEnvironment {
 public:
  Environment(ResourceWorld& world, compiler::ResourceLookup& lookup)
      : world_(world), lookup_(lookup) {}

  platform::Console& Console() override { return world_.console(); }
  compiler::ResourceLookup& ResourceRoot() override { return lookup_; }
  // While a resource is being compiled, its full tree path names the class; otherwise the type's
  // own name does.
  std::string ClassPath(const vm::TRTTI& type) override {
    return compiling_ ? compiling_->FullName() : type.name();
  }
  std::string DisplayPath(const std::string& source_file) override {
    return platform::RelativePath(source_file, world_.base_folder());
  }
  platform::Profiler* Profiler() override { return world_.profiler(); }

  // Returns true only when the world has a cache, the cache holds bytes for the type's source
  // file, and ReadClassFile accepts them against `stamp`.
  bool LoadClassFile(vm::TRTTI& type, const platform::Digest& stamp) override {
    ClassFileCache* cache = world_.class_files();
    if (!cache) return false;
    const std::optional<std::string> bytes = cache->Read(type.src());
    return bytes && compiler::ReadClassFile(*bytes, type, stamp, lookup_);
  }
  void SaveClassFile(vm::TRTTI& type, const platform::Digest& stamp) override {
    ClassFileCache* cache = world_.class_files();
    if (!cache) return;
    // The saved file names the superclass by the tree path of the class resource that holds it, or
    // "" when there is none.
    cache->Write(type.src(),
                 compiler::WriteClassFile(type, stamp, ResourcePathOf(type.superclass())));
  }

  // The class resource being compiled, for its path.
  TResource* compiling_ = nullptr;

 private:
  // The resource path of the class resource that holds `type`; "" for none.
  std::string ResourcePathOf(const vm::TRTTI* type) const {
    if (!type || !world_.root()) return "";
    // Search visits the whole tree; the path.empty() test keeps the first class resource whose
    // machine class is the wanted one.
    class Search : public TResourceIterator {
     public:
      explicit Search(const vm::TRTTI* wanted) : wanted_(wanted) {}
      void Visit(TResource& resource) override {
        if (path.empty() && ClassOf(&resource) == wanted_) path = resource.FullName();
      }
      std::string path;

     private:
      const vm::TRTTI* wanted_;
    } search(type);
    world_.root()->Accept(search);
    return search.path;
  }

  ResourceWorld& world_;
  compiler::ResourceLookup& lookup_;
};

MachineHost::MachineHost(vm::Machine& machine) : machine_(machine) {}

MachineHost::~MachineHost() {
  // Each machine hook is cleared only if it still points at this host, so a host attached later to
  // the same machine keeps its own hooks.
  if (machine_.globals() == this) machine_.set_globals(nullptr);
  if (machine_.class_finder() == this) machine_.set_class_finder(nullptr);
  if (machine_.stress_world() == this) machine_.set_stress_world(nullptr);
  // Every resource handle handed out is removed, so references that scripts still hold afterwards
  // designate nothing.
  for (const auto& [path, handle] : resource_handles_)
    machine_.hosts().Remove(handle);
}

void MachineHost::Attach(ResourceWorld& world) {
  world_ = &world;
  // The Environment borrows this host as its ResourceLookup, so compile-time lookups go through
  // Find below.
  environment_ = std::make_unique<Environment>(world, *this);
  machine_.set_globals(this);
  machine_.set_class_finder(this);
  // The collector stress mode collects the tree's objects before each new one.
  if (vm::Machine::StressRequested()) machine_.set_stress_world(this);
}

// Static and stateless: only a TClassResource whose code is a MachineClassCode yields a class.
vm::TRTTI* MachineHost::ClassOf(TResource* resource) {
  auto* class_resource = dynamic_cast<TClassResource*>(resource);
  auto* code = class_resource ? dynamic_cast<MachineClassCode*>(class_resource->code()) : nullptr;
  return code ? &code->type() : nullptr;
}

// The path is looked up anew on each call. A resource removed from the tree gives null, and a
// resource later mounted at the same path is returned in its place.
TResource* MachineHost::ResourceFromHandle(uint32_t handle) const {
  const vm::HostObject* object = machine_.hosts().Find(handle, vm::HostKind::kResource);
  const auto* ref = dynamic_cast<const ResourceRef*>(object);
  if (!ref || !world_ || !world_->root()) return nullptr;
  return world_->root()->Find(ref->path);
}

std::unique_ptr<HostValue> MachineHost::NewValue() {
  return std::make_unique<MachineValue>(machine_);
}

// An object tag alone is not enough: the id must still map to a live object that has a class, so a
// stale id gives false.
bool MachineHost::HoldsObject(const HostValue& value) const {
  const vm::TValueRec& record = AsMachine(value).record();
  return record.tag == vm::kTagObject && machine_.ObjectFromId(record.payload) != 0 &&
         machine_.ClassOf(record.payload) != nullptr;
}

// Handles are shared per path. operator[] inserts 0 for a new path, and the !handle test adopts a
// ResourceRef only then. For example, two calls for "usr.a" adopt once, and both values hold the
// same handle.
void MachineHost::SetResourceRef(HostValue& value, TResource& resource) {
  const std::string path = resource.FullName();
  uint32_t& handle = resource_handles_[path];
  if (!handle) {
    handle = machine_.hosts().Adopt(std::make_unique<ResourceRef>(path), vm::HostKind::kResource);
  }
  vm::SetHost(machine_, AsMachine(value).record(), handle);
}

void MachineHost::SetInt(HostValue& value, int32_t number) {
  vm::SetInt(machine_, AsMachine(value).record(), number);
}

void MachineHost::Assign(HostValue& target, const HostValue& source) {
  vm::Assign(machine_, AsMachine(target).record(), AsMachine(source).record());
}

// Writes null straight into the record, while SetInt and Assign go through the vm functions.
void MachineHost::Forget(HostValue& value) {
  AsMachine(value).record() = vm::NullValue();
}

void MachineHost::Mark(HostValue& value) {
  vm::MarkValue(machine_, AsMachine(value).record());
}

// An int comes back as decimal text (42 gives "42") and a string as ToQuoted renders it. Reals,
// other objects and every other tag give nullopt.
std::optional<std::string> MachineHost::QuotedIntOrString(const HostValue& value) const {
  const vm::TValueRec& record = AsMachine(value).record();
  if (record.tag == vm::kTagInt) return std::to_string(vm::IntOf(record));
  if (record.tag == vm::kTagObject && machine_.IsString(record.payload)) {
    return vm::ToQuoted(machine_, record);
  }
  return std::nullopt;
}

// Copies an int, real or string out of the machine as plain data, so that Put can rebuild it
// later. Any other value, including non-string objects, cannot be kept.
std::optional<KeptValue> MachineHost::Keep(const HostValue& value) const {
  const vm::TValueRec& record = AsMachine(value).record();
  KeptValue kept;
  if (record.tag == vm::kTagInt) {
    kept.number = vm::IntOf(record);
  } else if (record.tag == vm::kTagReal) {
    kept.kind = KeptValue::Kind::kReal;
    kept.real = vm::ToReal(record);
  } else if (record.tag == vm::kTagObject && machine_.IsString(record.payload)) {
    kept.kind = KeptValue::Kind::kString;
    kept.text = vm::StringText(machine_, record.payload);
  } else {
    return std::nullopt;
  }
  return kept;
}

// A kept string is rebuilt as a new machine string, so Keep followed by Put gives an equal text
// but a distinct object.
void MachineHost::Put(HostValue& value, const KeptValue& kept) {
  vm::TValueRec& record = AsMachine(value).record();
  switch (kept.kind) {
    case KeptValue::Kind::kInt:
      vm::SetInt(machine_, record, kept.number);
      break;
    case KeptValue::Kind::kReal:
      vm::SetReal(machine_, record, kept.real);
      break;
    case KeptValue::Kind::kString:
      vm::SetObject(machine_, record, vm::NewString(machine_, kept.text));
      break;
  }
}

// Returns 1 when there is no world, when the temporary resource yields no machine class, or when
// compiling fails or leaves the class uncompiled; otherwise it returns RunTopLevel's result. The
// holder owns the temporary resource until return.
int MachineHost::EvalStatements(const std::string& text) {
  if (!world_) return 1;
  platform::Profiler* profiler = world_->profiler();
  platform::ProfilerSpan whole(profiler, platform::kSectionEvaluate);
  // A temporary class without source file; it takes the short name "eval" while it exists,
  // unless that is taken.
  std::unique_ptr<TResource> holder = ReadResourceText(*world_, "<class name=\"eval\" src=\"\"/>");
  vm::TRTTI* type = ClassOf(holder.get());
  if (!type) return 1;
  bool failed = true;
  {
    platform::ProfilerSpan compiling(profiler, platform::kSectionEvaluateCompile);
    // The holder is passed as the compiling resource, so ClassPath names the class by that
    // resource's full name during the compile.
    failed = Compile(*type, holder.get(), text) || !type->compiled();
  }
  if (failed) return 1;
  platform::ProfilerSpan running(profiler, platform::kSectionEvaluateRun);
  return RunTopLevel(machine_, *type);
}

vm::TValueRec* MachineHost::EvalExpression(const std::string& text, int* code) {
  // The expression is wrapped into a store to a global. For example, "1+2" becomes "extends
  // Object; $_tmp_valueOf=1+2;". The global is looked up whatever the result code, so the returned
  // record is null when no such global exists.
  const int result = EvalStatements("extends Object; $_tmp_valueOf=" + text + ";");
  if (code) *code = result;
  return GlobalRecord("$_tmp_valueOf");
}

std::unique_ptr<ClassCode> MachineHost::NewClassCode(TClassResource& resource) {
  return std::make_unique<MachineClassCode>(*this, resource);
}

// Null when there is no world, no global of that name, or the global has no value cell.
vm::TValueRec* MachineHost::GlobalRecord(const std::string& name) {
  TResource* global = world_ ? world_->Global(name) : nullptr;
  HostValue* cell = global ? global->ValueCell() : nullptr;
  return cell ? &AsMachine(*cell).record() : nullptr;
}

// Globals live in the list usr.global, which is made on demand under usr; nothing happens when usr
// is missing. present=true adds a globalvalue with an empty value only if none of that name
// exists, and false removes an existing one, so repeating a call changes nothing. The name goes
// through TagValue before entering the tag text.
void MachineHost::DeclareGlobal(const std::string& name, bool present) {
  TResource* root = world_ ? world_->root() : nullptr;
  if (!root) return;
  TResource* list = root->Find("usr.global");
  if (!list) {
    TResource* usr = root->Find("usr");
    if (!usr) return;
    usr->AddChild(ReadResourceText(*world_, "<resourcelist name=\"global\"></resourcelist>"));
    list = root->Find("usr.global");
    if (!list) return;
  }
  TResource* existing = list->FindChild(name);
  if (present && !existing) {
    list->AddChild(
        ReadResourceText(*world_, "<globalvalue name=\"" + TagValue(name) + "\" value=\"\"/>"));
  } else if (!present && existing) {
    list->RemoveChild(existing);
  }
}

vm::TRTTI* MachineHost::FindClass(const std::string& name) {
  TResource* root = world_ ? world_->root() : nullptr;
  return root ? ClassOf(root->Find(name)) : nullptr;
}

// Marking starts at the root; without a world or root nothing is marked.
void MachineHost::MarkRoots(vm::Machine&) {
  if (world_ && world_->root()) world_->root()->MarkValues();
}

// Classes come in the tree's visiting order; resources without a machine class are skipped.
std::vector<vm::TRTTI*> MachineHost::Classes() {
  class Collector : public TResourceIterator {
   public:
    void Visit(TResource& resource) override {
      if (vm::TRTTI* type = ClassOf(&resource)) classes.push_back(type);
    }
    std::vector<vm::TRTTI*> classes;
  } collector;
  if (world_ && world_->root()) world_->root()->Accept(collector);
  return collector.classes;
}

// Returns true on error. Before Attach there is no environment, so the type is marked failed.
// compiling_ is saved and restored, so a compile started inside another one gives the outer
// resource back to ClassPath when it ends.
bool MachineHost::Compile(vm::TRTTI& type, TResource* resource, const std::string& source) {
  if (!environment_) {
    type.set_failed(true);
    return true;
  }
  TResource* outer = environment_->compiling_;
  environment_->compiling_ = resource;
  const bool error = compiler::CompileClass(type, source, true, *environment_);
  environment_->compiling_ = outer;
  return error;
}

// A path that is not found leaves resolved at its defaults, with found false. A class resource
// also fills in type and class_path, and a resource with a value cell gives that cell's record
// offset.
compiler::TResolved MachineHost::Find(const std::string& path) {
  compiler::TResolved resolved;
  TResource* root = world_ ? world_->root() : nullptr;
  TResource* found = root ? root->Find(path) : nullptr;
  if (!found) return resolved;
  resolved.found = true;
  resolved.kind_name = KindName(*found);
  if (vm::TRTTI* type = ClassOf(found)) {
    resolved.type = type;
    resolved.class_path = found->FullName();
  }
  if (HostValue* cell = found->ValueCell()) {
    resolved.has_cell = true;
    resolved.cell = AsMachine(*cell).offset();
  }
  return resolved;
}

}  // namespace pelka::resource
