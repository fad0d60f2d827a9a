#pragma once
// Hand-assembled code for the interpreter's tests: an assembler with labels, classes with
// methods and natives, and runs of top-level code.
#include <gtest/gtest.h>

#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "vm/array_cells.h"
#include "vm/code_encoding.h"
#include "vm/function.h"
#include "vm/process.h"
#include "vm/refcount.h"
#include "vm/value_ops.h"
#include "vm_fixture.h"

namespace pelka::vm::testing {

class Asm {
 public:
  Asm& Op(Opcode op, std::initializer_list<int64_t> operands = {}) {
    EmitOp(code_, op, operands);
    return *this;
  }
  Asm& Push(const TValueRec& value) {
    EmitPush(code_, value);
    return *this;
  }
  Asm& Int(int32_t i) { return Push(IntValue(i)); }
  Asm& Real(float r) { return Push(RealValue(r)); }
  Asm& Null() { return Push(NullValue()); }
  Asm& Str(const std::string& text) {
    EmitPushString(code_, text);
    return *this;
  }
  // Byte address of the next instruction.
  int64_t Here() const { return static_cast<int64_t>(code_.size()) * 4; }
  // A jump back to `target`.
  Asm& JumpTo(Opcode op, int64_t target) { return Op(op, {target - Here()}); }
  // A jump whose target is set later by Land.
  size_t JumpForward(Opcode op) {
    const size_t at = code_.size();
    Op(op, {0});
    return at;
  }
  Asm& Land(size_t jump) {
    code_[jump + 1] = static_cast<uint32_t>(Here() - static_cast<int64_t>(jump) * 4);
    return *this;
  }
  CodeBlock Done() {
    CodeBlock code = code_;
    code.push_back(Op_Halt);
    return code;
  }
  // The code as it stands, without a final Op_Halt.
  const CodeBlock& Raw() const { return code_; }

 private:
  CodeBlock code_;
};

inline std::unique_ptr<TCompiledInfo> Info(CodeBlock code) {
  auto info = std::make_unique<TCompiledInfo>();
  info->code = std::move(code);
  return info;
}

class InterpTest : public VmTest {
 protected:
  InterpTest() {
    MakeStringClass();
    TRTTI& array = MakeClass("Array", {"_x"});
    machine.set_array_class(&array, 0);
    array_class = &array;
  }
  ~InterpTest() override {
    for (TProcess* process : processes_) {
      if (machine.hosts().Get<TProcess>(handles_[process]) == process) DestroyProcess(*process);
    }
    if (array_class && array_class->pool()) array_class->FinaliseInstances();
  }

  template <class F = TNormalFunction>
  F& AddFunction(TRTTI& type, const std::string& name, CodeBlock code, int32_t args = 0,
                 int32_t locals = 0) {
    auto function = std::make_unique<F>(machine, &type, name);
    for (int32_t i = 0; i < args; ++i)
      function->arg_names.push_back("a" + std::to_string(i));
    for (int32_t i = 0; i < locals; ++i)
      function->local_names.push_back("l" + std::to_string(i));
    function->set_code(Info(std::move(code)));
    return static_cast<F&>(*type.AddMethod(std::move(function)));
  }
  TNativeFunction& AddNative(TRTTI& type, const std::string& name, HostFunction body) {
    auto function = std::make_unique<TNativeFunction>(machine, &type, name);
    function->Bind(std::move(body));
    return static_cast<TNativeFunction&>(*type.AddNative(std::move(function)));
  }

  // A process running `type`'s top-level code `code` on a new instance.
  TProcess& Start(TRTTI& type, CodeBlock code) {
    type.set_class_code(Info(std::move(code)));
    const ObjectId o = type.NewInstance();
    return Track(CreateProcess(machine, ObjectValue(o), nullptr));
  }
  TProcess& StartMethod(ObjectId o, const std::string& method, std::vector<TValueRec> args = {}) {
    return Track(CreateProcess(machine, ObjectValue(o), &method, args));
  }
  TProcess& Track(TProcess* process) {
    processes_.push_back(process);
    handles_[process] = process->handle();
    return *process;
  }
  // Runs `code` (which leaves one value and ends with Op_Ret) as top-level code of a fresh class.
  TProcess& RunCode(CodeBlock code, int32_t budget = kDefaultBudget) {
    TRTTI& type = MakeClass("T" + std::to_string(counter_++), {"m0", "m1"});
    TProcess& process = Start(type, std::move(code));
    vm::Run(process, budget);
    return process;
  }
  // The value left by `code`, as tag and text.
  std::pair<int, std::string> Result(TProcess& process) {
    EXPECT_TRUE(process.halted);
    EXPECT_EQ(process.result_code, 0);
    if (!process.final_result) return {-1, "no result"};
    return {process.final_result->tag, ToText(machine, *process.final_result)};
  }
  // An array object holding `values`, retained once (released at the end of the test).
  ObjectId MakeArray(std::vector<TValueRec> values) {
    const ObjectId o = array_class->NewInstance();
    auto cells = std::make_unique<TArrayCells>();
    for (const TValueRec& value : values) {
      cells->cells.push_back(value);
      Retain(machine, value);
    }
    const uint32_t handle = machine.hosts().Adopt(std::move(cells), HostKind::kArrayCells);
    machine.MembersOf(o)[0] = HostRef(handle);
    ++machine.HeaderOf(o).RefCount;
    return o;
  }

  TRTTI* array_class = nullptr;

 private:
  std::vector<TProcess*> processes_;
  std::map<TProcess*, uint32_t> handles_;
  int counter_ = 0;
};

}  // namespace pelka::vm::testing
