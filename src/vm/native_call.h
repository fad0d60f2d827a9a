#pragma once
// What a native sees of its call: the result record, which holds the receiver on entry, and
// argument i (from 1) i records below it.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "vm/machine.h"
#include "vm/process.h"
#include "vm/string_body.h"
#include "vm/value.h"
#include "vm/value_ops.h"

namespace pelka::vm {

inline const TValueRec& NativeArg(const TValueRec* result, int32_t i) {
  return result[-i];
}

// Argument i read as ToInt reads any value; the caller has checked that the call passed it.
inline int32_t IntArg(const TValueRec* result, int32_t i) {
  return ToInt(NativeArg(result, i));
}
// An argument a script may leave out: `fallback` when the call passed fewer than i arguments,
// else as IntArg.
inline int32_t OptionalIntArg(const TValueRec* result, int32_t count, int32_t i,
                              int32_t fallback = 0) {
  return i <= count ? IntArg(result, i) : fallback;
}
// Argument i read as ToText reads any value; the caller has checked that the call passed it.
inline std::string TextArg(Machine& machine, const TValueRec* result, int32_t i) {
  return ToText(machine, NativeArg(result, i));
}

// The live host object of kind T that argument i designates; none for any other value: scripts
// can pass a forged or stale handle, an object of another kind, or a number.
template <class T>
T* HostArg(Machine& machine, const TValueRec* result, int32_t i) {
  const TValueRec& value = NativeArg(result, i);
  return value.tag == kTagHost ? machine.hosts().Get<T>(value.payload) : nullptr;
}

// Natives that may run other scripts before they answer (an instantiation can run a destructor)
// leave the result alone when those scripts killed the calling process: its stack has been
// released and must not take a new reference.
inline bool CallerReleased(const Machine& machine) {
  return machine.CurrentProcess && machine.CurrentProcess->released;
}

// A new string object as the result. Making it may finalise an old string and run its
// destructor, so the result is left alone when that killed the caller.
inline void SetNewString(Machine& machine, TValueRec& result, std::unique_ptr<TfString> body) {
  const ObjectId o = NewString(machine, std::move(body));
  if (!CallerReleased(machine)) SetObject(machine, result, o);
}
inline void SetNewString(Machine& machine, TValueRec& result, std::string_view text) {
  SetNewString(machine, result, std::make_unique<TfString>(std::string(text)));
}

}  // namespace pelka::vm
