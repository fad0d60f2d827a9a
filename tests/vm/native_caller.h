#pragma once
// A fresh machine with natives bound by "Class.name" and called as the interpreter calls them:
// the receiver (the integer 77) in the result record, the arguments below it. Every subsystem's
// natives tests share it, so it uses nothing above the virtual machine.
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

namespace pelka::vm::testing {

// "Class.name" of each entry, in the table's order.
inline std::vector<std::string> NativeNames(const NativeTable& table) {
  std::vector<std::string> names;
  for (const NativeEntry& entry : table)
    names.push_back(entry.class_name + "." + entry.name);
  return names;
}

class NativeCallerTest : public VmTest {
 protected:
  static constexpr int32_t kReceiver = 77;

  NativeCallerTest() { MakeStringClass(); }
  ~NativeCallerTest() override {
    for (TValueRec& value : kept_)
      SetNull(machine, value);
  }

  // Binds the table's natives, replacing any bound before under the same name.
  void Bind(const NativeTable& table) {
    for (const NativeEntry& entry : table)
      natives[entry.class_name + "." + entry.name] = entry.body;
  }
  // The result record after the call.
  TValueRec Call(Machine& m, const std::string& name, const std::vector<TValueRec>& args = {}) {
    std::vector<TValueRec> records(args.size() + 1);
    TValueRec* result = &records.back();
    *result = IntValue(kReceiver);
    for (size_t i = 0; i < args.size(); ++i)
      result[-static_cast<std::ptrdiff_t>(i + 1)] = args[i];
    natives.at(name)(m, result, static_cast<int32_t>(args.size()), 0);
    return *result;
  }
  TValueRec Call(const std::string& name, const std::vector<TValueRec>& args = {}) {
    return Call(machine, name, args);
  }
  // A string value that lives until the test ends.
  TValueRec Text(const std::string& text) {
    kept_.push_back(NullValue());
    SetObject(machine, kept_.back(), NewString(machine, text));
    return kept_.back();
  }
  // The text of a string result, which is then released; none for anything but a string.
  std::optional<std::string> TakeText(TValueRec value) {
    if (value.tag != kTagObject || !machine.IsString(value.payload)) return std::nullopt;
    const std::string text = StringText(machine, value.payload);
    SetNull(machine, value);
    return text;
  }
  // A result left as the receiver: the native did nothing to it.
  static bool IsReceiver(const TValueRec& result) {
    return result.tag == kTagInt && IntOf(result) == kReceiver;
  }

  std::map<std::string, HostFunction> natives;

 private:
  std::vector<TValueRec> kept_;
};

}  // namespace pelka::vm::testing
