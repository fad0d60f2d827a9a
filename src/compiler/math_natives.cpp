#include "compiler/math_natives.h"

#include <cmath>

#include "compiler/math_rules.h"
#include "vm/native_call.h"
#include "vm/value_ops.h"

namespace pelka::compiler {
namespace {

using vm::Machine;
using vm::TValueRec;

constexpr const char* kObjectClass = "classes.lang.Object";

// Reals are kept in single precision; the natives compute in double.
void SetRealResult(Machine& m, TValueRec& result, double value) {
  vm::SetReal(m, result, static_cast<float>(value));
}

// floor of a real, saturated to the integer range like a truncation.
int32_t FloorOf(float r) {
  return vm::TruncateReal(std::floor(r));
}

}  // namespace

vm::NativeTable MathNatives(Machine&, RandomGenerator& random) {
  vm::NativeTable table;
  auto add = [&table](const char* name, vm::HostFunction body) {
    table.push_back({kObjectClass, name, std::move(body)});
  };
  // A native given too few arguments leaves the receiver.
  add("rnd", [&random](Machine& m, TValueRec* result, int32_t count, int32_t) {
    if (count < 1) {
      SetRealResult(m, *result, static_cast<double>(random.Next()) / RandomGenerator::kRange);
    } else {
      vm::SetInt(m, *result, random.Below(vm::ToInt(vm::NativeArg(result, 1))));
    }
  });
  add("sin", [](Machine& m, TValueRec* result, int32_t count, int32_t) {
    if (count < 1) return;
    SetRealResult(m, *result, TableSin(vm::ToInt(vm::NativeArg(result, 1))));
  });
  add("cos", [](Machine& m, TValueRec* result, int32_t count, int32_t) {
    if (count < 1) return;
    SetRealResult(m, *result, TableCos(vm::ToInt(vm::NativeArg(result, 1))));
  });
  add("angle", [](Machine& m, TValueRec* result, int32_t count, int32_t) {
    if (count < 2) return;
    SetRealResult(
        m, *result,
        Angle(vm::ToReal(vm::NativeArg(result, 1)), vm::ToReal(vm::NativeArg(result, 2))));
  });
  add("dist", [](Machine& m, TValueRec* result, int32_t count, int32_t) {
    if (count < 2) return;
    const double x = vm::ToReal(vm::NativeArg(result, 1));
    const double y = vm::ToReal(vm::NativeArg(result, 2));
    SetRealResult(m, *result, std::sqrt(x * x + y * y));
  });
  add("trunc", [](Machine& m, TValueRec* result, int32_t count, int32_t) {
    if (count < 1) return;
    vm::SetInt(m, *result, vm::TruncateReal(vm::ToReal(vm::NativeArg(result, 1))));
  });
  add("floor", [](Machine& m, TValueRec* result, int32_t count, int32_t) {
    if (count < 1) return;
    vm::SetInt(m, *result, FloorOf(vm::ToReal(vm::NativeArg(result, 1))));
  });
  // Without an argument there is nothing to read: the missing argument counts as null, whose
  // text is no number, so the result is null.
  add("valueOf", [](Machine& m, TValueRec* result, int32_t count, int32_t) {
    const TValueRec number =
        count < 1 ? vm::NullValue() : NumberFromText(vm::ToText(m, vm::NativeArg(result, 1)));
    vm::Release(m, *result);
    *result = number;
  });
  return table;
}

}  // namespace pelka::compiler
