#pragma once
// The script machine as the resource tree sees it: values are arena records of the machine,
// classes are machine classes compiled by the compiler, and the machine's global values are
// answered from the tree. Made before the world it serves, then attached to it.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "compiler/compile_class.h"
#include "resource/script_host.h"
#include "vm/collector.h"
#include "vm/machine.h"
#include "vm/owned_record.h"

namespace pelka::vm {
class TRTTI;
}

namespace pelka::resource {

class ResourceWorld;

// A value record of the machine: owned (a global value's own value, a resource's script object)
// or borrowed (a class's class value, which the class owns).
class MachineValue : public HostValue {
 public:
  explicit MachineValue(vm::Machine& machine)
      : machine_(machine),
        owned_(std::make_unique<vm::OwnedRecord>(machine)),
        offset_(owned_->offset()) {}
  MachineValue(vm::Machine& machine, uint32_t borrowed_offset)
      : machine_(machine), offset_(borrowed_offset) {}

  vm::TValueRec& record() const { return machine_.RecordAt(offset_); }
  // What a pointer value (tag 4) to the record holds.
  uint32_t offset() const { return offset_; }

 private:
  vm::Machine& machine_;
  std::unique_ptr<vm::OwnedRecord> owned_;
  uint32_t offset_;
};

class MachineHost : public ScriptHost,
                    public vm::GlobalTable,
                    public vm::ClassFinder,
                    public vm::GcWorld,
                    public compiler::ResourceLookup {
 public:
  // Runs of 123456 instructions an evaluation may take before it is stopped as endless.
  static constexpr int kMaxEvaluationRuns = 4096;

  explicit MachineHost(vm::Machine& machine);
  ~MachineHost() override;
  MachineHost(const MachineHost&) = delete;
  MachineHost& operator=(const MachineHost&) = delete;

  // Serves `world` from now on and answers the machine's global values and class names from
  // its tree.
  void Attach(ResourceWorld& world);

  vm::Machine& machine() const { return machine_; }
  // The machine class of a class resource; none for another kind or without a machine class.
  static vm::TRTTI* ClassOf(TResource* resource);
  // The resource that a host reference made by SetResourceRef designates, while it still exists
  // in the tree; none for any other handle.
  TResource* ResourceFromHandle(uint32_t handle) const;

  // ScriptHost.
  std::unique_ptr<HostValue> NewValue() override;
  bool HoldsObject(const HostValue& value) const override;
  void SetResourceRef(HostValue& value, TResource& resource) override;
  void SetInt(HostValue& value, int32_t number) override;
  void Assign(HostValue& target, const HostValue& source) override;
  void Forget(HostValue& value) override;
  void Mark(HostValue& value) override;
  std::optional<std::string> QuotedIntOrString(const HostValue& value) const override;
  std::optional<KeptValue> Keep(const HostValue& value) const override;
  void Put(HostValue& value, const KeptValue& kept) override;
  // Compiles `text` as the body of a temporary class "eval" and runs its top-level code on an
  // instance until it halts: 0, 1 when it did not compile, 2 when a run-time error ended it (or
  // it did not halt within kMaxEvaluationRuns runs).
  int EvalStatements(const std::string& text) override;
  // The value of the expression `text`: the record of the global "$_tmp_valueOf", where it stays
  // until the next evaluation (a text that does not compile or run leaves what was there). The
  // result code of the evaluation goes to `code` when given.
  vm::TValueRec* EvalExpression(const std::string& text, int* code = nullptr);
  std::unique_ptr<ClassCode> NewClassCode(TClassResource& resource) override;

  // vm::GlobalTable.
  vm::TValueRec* GlobalRecord(const std::string& name) override;
  void DeclareGlobal(const std::string& name, bool present) override;

  // vm::ClassFinder: the class at a resource path, as source positions name it.
  vm::TRTTI* FindClass(const std::string& name) override;

  // vm::GcWorld: the tree's script objects and global values are the roots; its classes, in
  // visiting order, hold the objects a collection sweeps.
  void MarkRoots(vm::Machine& machine) override;
  std::vector<vm::TRTTI*> Classes() override;

  // compiler::ResourceLookup: `Find` on the root of the tree.
  compiler::TResolved Find(const std::string& path) override;

  // Compiles `source` into `type`, which belongs to `resource` (none for a temporary class).
  bool Compile(vm::TRTTI& type, TResource* resource, const std::string& source);

 private:
  class Environment;

  vm::Machine& machine_;
  ResourceWorld* world_ = nullptr;
  std::unique_ptr<Environment> environment_;
  // Host references handed out for resources, by resource path.
  std::map<std::string, uint32_t> resource_handles_;
};

}  // namespace pelka::resource
