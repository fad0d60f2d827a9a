#pragma once
// Natives called the way the interpreter calls them: the receiver and the arguments in a small
// stack of records, argument i (from 1) i records below the receiver, arguments released after
// the call.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "compiler/math_natives.h"
#include "compiler/random.h"
#include "compiler/string_natives.h"
#include "vm/refcount.h"
#include "vm/rtti.h"
#include "vm/string_body.h"
#include "vm/value_ops.h"
#include "vm/vm_fixture.h"

namespace pelka::compiler::testing {

class NativeTest : public vm::testing::VmTest {
 protected:
  NativeTest() : string_class(MakeStringClass()), thing_class(MakeClass("Thing", {"a"})) {
    for (vm::NativeEntry& entry : StringNatives(machine)) {
      EXPECT_EQ(entry.class_name, "classes.lang.String");
      natives[entry.name] = entry.body;
    }
    for (vm::NativeEntry& entry : MathNatives(machine, random)) {
      EXPECT_EQ(entry.class_name, "classes.lang.Object");
      natives[entry.name] = entry.body;
    }
    self = Thing();
  }
  ~NativeTest() override {
    for (const vm::TValueRec& value : held_)
      vm::Release(machine, value);
    if (string_class.pool()) string_class.FinaliseInstances();
    if (thing_class.pool()) thing_class.FinaliseInstances();
  }

  // The result record after calling native `name` on `receiver`. The test keeps the reference
  // the result holds until the end.
  vm::TValueRec Call(const std::string& name, const vm::TValueRec& receiver,
                     const std::vector<vm::TValueRec>& args = {}) {
    const auto native = natives.find(name);
    EXPECT_NE(native, natives.end()) << name;
    if (native == natives.end()) return vm::NullValue();
    const size_t count = args.size();
    std::vector<vm::TValueRec> stack(count + 1);
    vm::TValueRec* result = &stack[count];
    *result = receiver;
    vm::Retain(machine, *result);
    for (size_t i = 0; i < count; ++i) {
      result[-static_cast<ptrdiff_t>(i + 1)] = args[i];
      vm::Retain(machine, args[i]);
    }
    native->second(machine, result, static_cast<int32_t>(count), 0);
    for (size_t i = 0; i < count; ++i)
      vm::Release(machine, stack[i]);
    held_.push_back(*result);
    return *result;
  }

  // A string object that the test holds.
  vm::TValueRec Str(const std::string& text) { return Hold(vm::NewString(machine, text)); }
  // A new object of class Thing that the test holds.
  vm::TValueRec Thing() { return Hold(thing_class.NewInstance()); }
  vm::TValueRec Hold(vm::ObjectId o) {
    const vm::TValueRec value = vm::ObjectValue(o);
    vm::Retain(machine, value);
    held_.push_back(value);
    return value;
  }
  std::string Text(const vm::TValueRec& v) { return vm::ToText(machine, v); }
  int32_t RefCount(const vm::TValueRec& object) {
    return machine.HeaderOf(object.payload).RefCount;
  }
  // The host handle in a string object's "_body".
  uint32_t BodyHandle(const vm::TValueRec& string) {
    int32_t hint = -1;
    const vm::TValueRec* body = string_class.MemberOf(string.payload, vm::kNameBody, hint);
    return body && body->tag == vm::kTagHost ? body->payload : 0;
  }
  bool SameValue(const vm::TValueRec& a, const vm::TValueRec& b) {
    return a.tag == b.tag && a.payload == b.payload;
  }

  vm::TRTTI& string_class;
  vm::TRTTI& thing_class;
  // A receiver for natives whose receiver does not matter.
  vm::TValueRec self;
  RandomGenerator random;
  std::map<std::string, vm::HostFunction> natives;

 private:
  std::vector<vm::TValueRec> held_;
};

}  // namespace pelka::compiler::testing
