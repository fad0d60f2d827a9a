/*
 * Keeps a script class's bookkeeping: a host-table entry that names it, a member-name list, a
 * method table shared with subclasses, and an instance pool made on the first NewInstance. Methods
 * are shared through their RefCount: each table entry holds one count, and DropMethod deletes a
 * method when the count falls to 0. ConstructorOf and DestructorOf cache a reverse scan of the
 * table, and every table change clears that cache through TablesChanged.
 */
#include "vm/rtti.h"

#include "platform/console.h"
#include "platform/error.h"
#include "vm/machine.h"
#include "vm/messages.h"
#include "vm/refcount.h"

namespace pelka::vm {

TRTTI::TRTTI(Machine& machine, std::string name, std::string src)
    : machine_(machine),
      handle_(machine.hosts().Register(this, kHostKind)),
      name_(std::move(name)),
      src_(std::move(src)),
      member_names_(machine.names()),
      class_value_(machine) {
  // The class value holds this class's own host handle, so the class name in an expression
  // evaluates to this object.
  class_value_.value() = HostRef(handle_);
}

TRTTI::~TRTTI() {
  Reset();
  machine_.hosts().Remove(handle_);
}

std::string TRTTI::DisplayName() const {
  return name_ + "@" + std::to_string(handle_);
}

TRTTI* TRTTI::superclass() const {
  return machine_.hosts().Get<TRTTI>(superclass_);
}

void TRTTI::set_superclass(TRTTI* superclass) {
  superclass_ = superclass ? superclass->handle() : 0;
}

void TRTTI::set_class_code(std::unique_ptr<TCompiledInfo> code) {
  // Keeps live_code_blocks equal to the number of classes holding a code block, across replacing
  // and clearing.
  if (class_code_) --machine_.counters().live_code_blocks;
  class_code_ = std::move(code);
  if (class_code_) ++machine_.counters().live_code_blocks;
}

int32_t TRTTI::IndexOfMember(std::string_view text) {
  // A fresh hint of -1 always takes the scan, which finds the last position holding the name.
  int32_t hint = -1;
  const int32_t index = member_names_.FindId(machine_.names().InternName(text), hint);
  if (index >= 0) return index;
  if (member_names_.NameCount() >= kMaxMembers) throw platform::Error(kMsgTooManyMembers);
  return member_names_.AddName(text);
}

TValueRec* TRTTI::MemberOf(ObjectId o, int32_t id, int32_t& hint) const {
  const int32_t index = member_names_.FindId(id, hint);
  // Members named after the pool was made have no storage in its slots.
  if (index < 0 || !pool_ || index >= pool_->members()) return nullptr;
  return machine_.MembersOf(o) + index;
}

void TRTTI::InheritMembers() {
  const TRTTI* parent = superclass();
  if (!parent) return;
  for (int32_t i = 0; i < parent->member_names_.NameCount(); ++i) {
    // Appending the parent's ids in order gives each inherited member the parent's index when this
    // list starts empty.
    member_names_.AddId(parent->member_names_.NameAt(i));
  }
}

TFunction* TRTTI::FindMethod(std::string_view text) const {
  const int32_t index = IndexOfMethod(text);
  return index >= 0 ? methods_[index] : nullptr;
}

int32_t TRTTI::IndexOfMethod(std::string_view text) const {
  const int32_t id = machine_.names().Find(text);
  if (id < 0) return -1;
  for (size_t i = 0; i < methods_.size(); ++i) {
    if (methods_[i]->name() == id) return static_cast<int32_t>(i);
  }
  return -1;
}

TFunction* TRTTI::MethodById(int32_t id, int32_t& hint) const {
  // MethodAt checks bounds, so a hint of -1 or one past the table falls through to the scan.
  if (TFunction* hinted = MethodAt(hint); hinted && hinted->name() == id) return hinted;
  // Scanning from the end picks the last entry named id; two entries of one name arise when
  // AddNative appends a name already present.
  for (int32_t i = static_cast<int32_t>(methods_.size()) - 1; i >= 0; --i) {
    if (methods_[i]->name() == id) {
      hint = i;
      return methods_[i];
    }
  }
  hint = -1;
  return nullptr;
}

int32_t TRTTI::MethodIndex(const TFunction* function) const {
  for (size_t i = 0; i < methods_.size(); ++i) {
    if (methods_[i] == function) return static_cast<int32_t>(i);
  }
  return -1;
}

TNormalFunction* TRTTI::ConstructorOf() {
  // A table without a constructor caches null too, so the reverse scan runs once per table change,
  // not on every call.
  if (!constructor_known_) {
    constructor_ = nullptr;
    for (auto it = methods_.rbegin(); it != methods_.rend(); ++it) {
      if ((*it)->kind() == FunctionKind::kConstructor) {
        constructor_ = static_cast<TNormalFunction*>(*it);
        break;
      }
    }
    constructor_known_ = true;
  }
  return constructor_;
}

TNormalFunction* TRTTI::DestructorOf() {
  if (!destructor_known_) {
    destructor_ = nullptr;
    for (auto it = methods_.rbegin(); it != methods_.rend(); ++it) {
      if ((*it)->kind() == FunctionKind::kDestructor) {
        destructor_ = static_cast<TNormalFunction*>(*it);
        break;
      }
    }
    destructor_known_ = true;
  }
  return destructor_;
}

void TRTTI::TablesChanged() {
  constructor_known_ = false;
  destructor_known_ = false;
}

void TRTTI::AddShared(TFunction* function) {
  // A method inherited into a subclass is counted once per table that holds it.
  ++function->RefCount;
  methods_.push_back(function);
  TablesChanged();
}

void TRTTI::DropMethod(TFunction* function) {
  if (--function->RefCount <= 0) delete function;
}

TFunction* TRTTI::AddNative(std::unique_ptr<TFunction> function) {
  TFunction* added = function.release();
  AddShared(added);
  return added;
}

TFunction* TRTTI::AddMethod(std::unique_ptr<TFunction> function) {
  // A same-named entry is replaced in place, keeping its position, so cached hints still land on
  // that name. For a parent table [a, b] whose child redefines b, the child table becomes [a, b']
  // and the shared b goes from 2 counts to 1, surviving in the parent.
  const int32_t index = IndexOfMethod(function->NameText());
  if (index < 0) return AddNative(std::move(function));
  TFunction* added = function.release();
  ++added->RefCount;
  TFunction* old = methods_[index];
  methods_[index] = added;
  TablesChanged();
  DropMethod(old);
  return added;
}

void TRTTI::InheritMethods() {
  const TRTTI* parent = superclass();
  if (!parent) return;
  for (TFunction* function : parent->methods_)
    AddShared(function);
}

void TRTTI::BindNative(std::string_view name, HostFunction body, platform::Console& console) {
  TFunction* function = FindMethod(name);
  // Only a native entry is bound; a normal method of that name counts as undefined.
  if (function && function->is_native()) {
    static_cast<TNativeFunction*>(function)->Bind(std::move(body));
    return;
  }
  console.Write(MsgNativeUndefined(name_, std::string(name)), nullptr, true);
}

bool TRTTI::DescendsFrom(const TRTTI* ancestor) const {
  if (!ancestor) return false;
  // A circle of superclasses can exist while its classes wait to compile; no walk is longer
  // than the number of host objects.
  size_t steps = machine_.hosts().live();
  for (const TRTTI* type = this; type && steps > 0; type = type->superclass(), --steps) {
    if (type == ancestor) return true;
  }
  return false;
}

ObjectId TRTTI::NewInstance() {
  if (!compiled_) throw platform::Error(MsgNotCompiled(DisplayName()));
#ifdef PELKA_GC_STRESS
  // The collector stress mode: a whole collection before every new object.
  if (machine_.stress_world()) machine_.StressCollect();
#endif
  if (!pool_) {
    // The slot width is fixed from member_names_ when the pool is first made; names added later
    // have no storage, which MemberOf checks.
    pool_ = std::make_unique<InstancePool>(machine_, handle_, member_names_.NameCount());
    slot_members_ = pool_->members();
  }
  const int32_t index = pool_->FirstFree();
  if (index < 0) throw platform::Error(MsgPoolFull(DisplayName()));
  const ObjectId o = pool_->SlotAt(index);
  // Count 0 marks an unreferenced object still in its slot, finalised (destructor, member
  // releases) before reuse; -1 marks a slot FreeSlot already emptied.
  if (machine_.HeaderOf(o).RefCount == 0) Finalise(machine_, o);
  ObjectHeader& header = machine_.HeaderOf(o);
  // Set back to 0 because Finalise ends in FreeSlot, which left -1; the caller's Retain then makes
  // it 1.
  header.RefCount = 0;
  header.Mark = 0;
  header.Class = handle_;
  TValueRec* members = machine_.MembersOf(o);
  for (int32_t i = 0; i < pool_->members(); ++i)
    members[i] = NullValue();
  ++machine_.counters().live_objects;
  return o;
}

void TRTTI::FinaliseInstances() {
  if (!pool_) return;
  for (int32_t i = 0; i < pool_->slots_made(); ++i) {
    const ObjectId o = pool_->SlotAt(i);
    // Freed slots (-1) are skipped, so no object is finalised twice.
    if (machine_.HeaderOf(o).RefCount >= 0) Finalise(machine_, o);
  }
}

void TRTTI::Reset() {
  compiled_ = false;
  member_names_.ClearNames();
  std::vector<TFunction*> methods;
  // Swapping first leaves methods_ empty and the caches cleared before any method is dropped.
  methods.swap(methods_);
  TablesChanged();
  for (TFunction* function : methods)
    DropMethod(function);
  pool_.reset();
  slot_members_ = 0;
  set_class_code(nullptr);
}

}  // namespace pelka::vm
