/*
 * Provides the generator natives. Boot.generate runs GenerateAll on the world it captures. The two
 * attribute natives find the generator named by argument 1 through its live host reference and
 * store the value in argument 3 under the field name in argument 2.
 */
#include "resource/generator_natives.h"

#include <utility>

#include "platform/error.h"
#include "resource/generate_all.h"
#include "resource/generator.h"
#include "resource/live_handle.h"
#include "resource/messages.h"
#include "resource/script_literal.h"
#include "vm/native_call.h"
#include "vm/value_ops.h"

namespace pelka::resource {
namespace {

TGenerator* GeneratorArg(vm::Machine& m, const vm::TValueRec* result) {
  // Only a live target of generator kind counts; any other argument gives null.
  const LiveTarget* target = FindLiveTarget(m, vm::NativeArg(result, 1), vm::HostKind::kGenerator);
  return target ? dynamic_cast<TGenerator*>(&target->resource()) : nullptr;
}

void SetGenAttr(vm::Machine& m, vm::TValueRec* result, int32_t count, int32_t) {
  // With fewer than three arguments nothing is stored.
  if (count < 3) return;
  if (TGenerator* generator = GeneratorArg(m, result)) {
    // The value is turned into script source, and a missing generator is ignored here, unlike in
    // ChangeAttr.
    generator->SetFieldValue(vm::ToText(m, vm::NativeArg(result, 2)),
                             ScriptLiteral(m, vm::NativeArg(result, 3)));
  }
}

void ChangeAttr(vm::Machine& m, vm::TValueRec* result, int32_t count, int32_t) {
  if (count < 3) return;
  TGenerator* generator = GeneratorArg(m, result);
  if (!generator) throw platform::Error(kMsgInvalidGenerator);
  // The text is stored as given, not as a literal.
  generator->SetFieldValue(vm::ToText(m, vm::NativeArg(result, 2)),
                           vm::ToText(m, vm::NativeArg(result, 3)));
}

}  // namespace

vm::NativeTable GenerateNatives(ResourceWorld& world) {
  // The world is captured by reference, so it must outlive the bound native.
  vm::HostFunction generate = [&world](vm::Machine&, vm::TValueRec*, int32_t, int32_t) {
    GenerateAll(world);
  };
  return {{"classes.lang.Boot", "generate", std::move(generate)}};
}

vm::NativeTable GeneratorAttrNatives() {
  return {
      {"classes.lang.Object", "_n_setGenAttr", SetGenAttr},
      {"classes.game.Char", "_changeAttr", ChangeAttr},
  };
}

}  // namespace pelka::resource
