#pragma once
// Methods. A class's method table holds TFunction objects; inherited entries are shared with the
// superclass's table, and RefCount counts the tables that hold a function. Functions are host
// objects so that code can name them in a 32-bit operand.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "vm/compiled_info.h"
#include "vm/host_table.h"
#include "vm/value.h"

namespace pelka::vm {

class Machine;
class TRTTI;

enum class FunctionKind : uint8_t { kNormal, kConstructor, kDestructor, kNative };

class TFunction : public HostObject {
 public:
  static constexpr HostKind kHostKind = HostKind::kFunction;

  ~TFunction() override;
  TFunction(const TFunction&) = delete;
  TFunction& operator=(const TFunction&) = delete;

  FunctionKind kind() const { return kind_; }
  bool is_native() const { return kind_ == FunctionKind::kNative; }
  // The class that declared it; none once that class is gone.
  TRTTI* owner() const;
  int32_t name() const { return name_; }
  const std::string& NameText() const;
  uint32_t handle() const { return handle_; }

  // Number of method tables holding it.
  int32_t RefCount = 0;

 protected:
  TFunction(Machine& machine, FunctionKind kind, TRTTI* owner, std::string_view name);

  Machine& machine_;

 private:
  FunctionKind kind_;
  uint32_t owner_;
  int32_t name_;
  uint32_t handle_;
};

// A function with compiled code: its parameter and local variable names (compared without regard
// to letter case) and its code.
class TNormalFunction : public TFunction {
 public:
  TNormalFunction(Machine& machine, TRTTI* owner, std::string_view name)
      : TNormalFunction(machine, FunctionKind::kNormal, owner, name) {}
  ~TNormalFunction() override;
  const char* HostClassName() const override { return "TNormalFunction"; }

  std::vector<std::string> arg_names;
  std::vector<std::string> local_names;
  // Position of `name` among the parameters (the locals), or -1.
  int32_t ArgIndex(std::string_view name) const;
  int32_t LocalIndex(std::string_view name) const;

  const TCompiledInfo* code() const { return code_.get(); }
  TCompiledInfo* mutable_code() { return code_.get(); }
  void set_code(std::unique_ptr<TCompiledInfo> code);

  // The code checked for this function's locals, ready to run; none until Prepare succeeds. The
  // local names must not change after the first call.
  TCompiledInfo* entry() const { return entry_; }
  int32_t entry_locals() const { return entry_locals_; }
  // Checks the code once (VerifyCode) and remembers it; raises for missing or damaged code.
  TCompiledInfo& Prepare();

 protected:
  TNormalFunction(Machine& machine, FunctionKind kind, TRTTI* owner, std::string_view name)
      : TFunction(machine, kind, owner, name) {}

 private:
  std::unique_ptr<TCompiledInfo> code_;
  TCompiledInfo* entry_ = nullptr;
  int32_t entry_locals_ = 0;
};

class TConstructor : public TNormalFunction {
 public:
  TConstructor(Machine& machine, TRTTI* owner, std::string_view name)
      : TNormalFunction(machine, FunctionKind::kConstructor, owner, name) {}
  const char* HostClassName() const override { return "TConstructor"; }
};

class TDestructor : public TNormalFunction {
 public:
  TDestructor(Machine& machine, TRTTI* owner, std::string_view name)
      : TNormalFunction(machine, FunctionKind::kDestructor, owner, name) {}
  const char* HostClassName() const override { return "TDestructor"; }
};

// The host side of a native method. It receives the result record, which holds the receiver on
// entry; argument i (from 1) is the record i places below it (8 × i bytes lower). The host
// function leaves its result there, releasing the receiver when it overwrites it.
using HostFunction =
    std::function<void(Machine& machine, TValueRec* result, int32_t count, int32_t reserved)>;

class TNativeFunction : public TFunction {
 public:
  TNativeFunction(Machine& machine, TRTTI* owner, std::string_view name)
      : TFunction(machine, FunctionKind::kNative, owner, name) {}
  const char* HostClassName() const override { return "TNativeFunction"; }

  bool bound() const { return static_cast<bool>(body_); }
  void Bind(HostFunction body);
  // Calls the host function; until it is bound, raises "native関数が実装されていません".
  void Invoke(TValueRec* result, int32_t count) {
    if (plain_) {
      plain_(machine_, result, count, 0);
    } else {
      InvokeBody(result, count);
    }
  }

 private:
  using PlainFunction = void (*)(Machine&, TValueRec*, int32_t, int32_t);

  void InvokeBody(TValueRec* result, int32_t count);

  HostFunction body_;
  // The body when it is a plain function, called without the wrapper's indirection: natives are
  // called as often as the script's own small methods.
  PlainFunction plain_ = nullptr;
};

}  // namespace pelka::vm
