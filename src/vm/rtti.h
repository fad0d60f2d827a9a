#pragma once
// A class of the script language as the machine sees it: its name and source file, superclass,
// member names (inherited first), method table (inherited entries first), compiled main body,
// class value and instance pool. The resource tree owns classes through its own class resource.
//
// The compiler builds a class in this order: superclass (leaving the class pending when the
// superclass is not compiled), InheritMethods, its own functions (AddMethod; AddNative for
// natives), InheritMembers, then the code, adding members with IndexOfMember; compiled last.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "vm/compiled_info.h"
#include "vm/function.h"
#include "vm/host_table.h"
#include "vm/instance_pool.h"
#include "vm/owned_record.h"
#include "vm/rapid_string_list.h"

namespace pelka::platform {
class Console;
}

namespace pelka::vm {

class TRTTI : public HostObject {
 public:
  static constexpr HostKind kHostKind = HostKind::kClass;

  // Not compiled, no superclass, empty tables, no pool; its class value refers to itself.
  TRTTI(Machine& machine, std::string name, std::string src);
  ~TRTTI() override;
  TRTTI(const TRTTI&) = delete;
  TRTTI& operator=(const TRTTI&) = delete;

  const char* HostClassName() const override { return "TRTTI"; }
  uint32_t handle() const { return handle_; }
  Machine& machine() const { return machine_; }
  const std::string& name() const { return name_; }
  const std::string& src() const { return src_; }
  // Name + "@" + the class's identity (its handle) in decimal.
  std::string DisplayName() const;

  TRTTI* superclass() const;
  void set_superclass(TRTTI* superclass);
  bool compiled() const { return compiled_; }
  void set_compiled(bool compiled) { compiled_ = compiled; }
  bool failed() const { return failed_; }
  void set_failed(bool failed) { failed_ = failed; }

  // The value of the class's name in expressions: a host reference to the class, kept in an
  // arena record so that code can point at it.
  OwnedRecord& class_value() { return class_value_; }

  const TCompiledInfo* class_code() const { return class_code_.get(); }
  TCompiledInfo* mutable_class_code() { return class_code_.get(); }
  void set_class_code(std::unique_ptr<TCompiledInfo> code);

  // Members.
  TRapidStringList& member_names() { return member_names_; }
  const TRapidStringList& member_names() const { return member_names_; }
  int32_t MemberIndex(int32_t id, int32_t& hint) const { return member_names_.FindId(id, hint); }
  // Index of `text`, appended when absent.
  int32_t IndexOfMember(std::string_view text);
  // The record of member `id` of `o` (an instance of this class), or none.
  TValueRec* MemberOf(ObjectId o, int32_t id, int32_t& hint) const;
  void InheritMembers();

  // Methods.
  const std::vector<TFunction*>& methods() const { return methods_; }
  // The first method from the start of the table named `text`, or none.
  TFunction* FindMethod(std::string_view text) const;
  int32_t IndexOfMethod(std::string_view text) const;
  // The hinted position when it holds `id`, else the last method named `id`; `hint` becomes the
  // position found (-1 when none).
  TFunction* MethodById(int32_t id, int32_t& hint) const;
  TFunction* MethodAt(int32_t index) const {
    return index >= 0 && static_cast<size_t>(index) < methods_.size() ? methods_[index] : nullptr;
  }
  int32_t MethodIndex(const TFunction* function) const;
  TNormalFunction* ConstructorOf();
  TNormalFunction* DestructorOf();
  // Appends a new method (its RefCount + 1).
  TFunction* AddNative(std::unique_ptr<TFunction> function);
  // Puts a new method in place of the first entry of the same name (whose RefCount - 1), else
  // appends it.
  TFunction* AddMethod(std::unique_ptr<TFunction> function);
  // Appends every method of the superclass, in order; the entries are shared.
  void InheritMethods();
  // Stores `body` in the native method `name`. When there is none, writes "クラス" + name +
  // "のnative関数" + name + "は未定義です" to the console with an alert and goes on. Inherited
  // entries are shared, so binding an inherited name binds it for the superclass too.
  void BindNative(std::string_view name, HostFunction body, platform::Console& console);

  // True when `ancestor` is this class or one of its superclasses.
  bool DescendsFrom(const TRTTI* ancestor) const;

  // A new object, all members null, RefCount 0 (the caller retains it when it stores it). Raises
  // "クラス…はコンパイルが完了していないため、インスタンスを生成できません" before compilation and
  // DisplayName + "：メモリ不足" when all 1024 slots hold referenced objects. A slot whose object
  // is no longer referenced is finalised before it is reused.
  ObjectId NewInstance();
  InstancePool* pool() const { return pool_.get(); }
  // Members each slot of the pool holds: 0 while there is no pool.
  int32_t slot_members() const { return slot_members_; }
  // Finalises every object (RefCount >= 0); used when the running world is thrown away.
  void FinaliseInstances();

  // Forgets the compilation: not compiled, no members, no methods (each RefCount - 1, destroyed
  // at 0), no pool (its objects are not finalised), no class code.
  void Reset();

 private:
  void AddShared(TFunction* function);
  void DropMethod(TFunction* function);
  void TablesChanged();

  Machine& machine_;
  uint32_t handle_;
  std::string name_;
  std::string src_;
  uint32_t superclass_ = 0;
  bool compiled_ = false;
  bool failed_ = false;
  TRapidStringList member_names_;
  std::vector<TFunction*> methods_;
  TNormalFunction* constructor_ = nullptr;
  TNormalFunction* destructor_ = nullptr;
  bool constructor_known_ = false;
  bool destructor_known_ = false;
  std::unique_ptr<TCompiledInfo> class_code_;
  std::unique_ptr<InstancePool> pool_;
  int32_t slot_members_ = 0;
  OwnedRecord class_value_;
};

}  // namespace pelka::vm
