#pragma once
// A fresh machine with natives bound by "Class.name" and called as the interpreter calls them:
// the receiver (the integer 77) in the result record, the arguments below it.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "vm/native_table.h"
#include "vm/value_ops.h"
#include "vm/vm_fixture.h"

namespace pelka::storage::testing {

inline constexpr int32_t kReceiver = 77;

// "Class.name" of each entry, in the table's order.
inline std::vector<std::string> NativeNames(const vm::NativeTable& table) {
  std::vector<std::string> names;
  for (const vm::NativeEntry& entry : table)
    names.push_back(entry.class_name + "." + entry.name);
  return names;
}

class NativeCallerTest : public vm::testing::VmTest {
 protected:
  NativeCallerTest() { MakeStringClass(); }
  ~NativeCallerTest() override {
    for (vm::TValueRec& value : kept_)
      vm::SetNull(machine, value);
  }

  // Binds the table's natives, replacing any bound before under the same name.
  void Bind(const vm::NativeTable& table) {
    for (const vm::NativeEntry& entry : table)
      natives[entry.class_name + "." + entry.name] = entry.body;
  }
  // The result record after the call.
  vm::TValueRec Call(vm::Machine& m, const std::string& name,
                     const std::vector<vm::TValueRec>& args = {}) {
    std::vector<vm::TValueRec> records(args.size() + 1);
    vm::TValueRec* result = &records.back();
    *result = vm::IntValue(kReceiver);
    for (size_t i = 0; i < args.size(); ++i)
      result[-static_cast<std::ptrdiff_t>(i + 1)] = args[i];
    natives.at(name)(m, result, static_cast<int32_t>(args.size()), 0);
    return *result;
  }
  vm::TValueRec Call(const std::string& name, const std::vector<vm::TValueRec>& args = {}) {
    return Call(machine, name, args);
  }
  // A string value that lives until the test ends.
  vm::TValueRec Text(const std::string& text) {
    kept_.push_back(vm::NullValue());
    vm::SetObject(machine, kept_.back(), vm::NewString(machine, text));
    return kept_.back();
  }
  // The text of a string result, which is then released; none for anything but a string.
  std::optional<std::string> TakeText(vm::TValueRec value) {
    if (value.tag != vm::kTagObject || !machine.IsString(value.payload)) return std::nullopt;
    const std::string text = vm::StringText(machine, value.payload);
    vm::SetNull(machine, value);
    return text;
  }
  // A result left as the receiver: the native did nothing to it.
  static bool IsReceiver(const vm::TValueRec& result) {
    return result.tag == vm::kTagInt && vm::IntOf(result) == kReceiver;
  }

  std::map<std::string, vm::HostFunction> natives;

 private:
  std::vector<vm::TValueRec> kept_;
};

}  // namespace pelka::storage::testing
