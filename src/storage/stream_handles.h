#pragma once
// Streams as natives receive them: a host reference in argument 1. Scripts can pass anything
// there (a forged number, a closed stream, a reader where a writer belongs), so every use looks
// the handle up by the kind of stream expected and gets nothing otherwise.
#include <cstdint>

#include "storage/buffered_stream.h"
#include "vm/machine.h"
#include "vm/native_call.h"
#include "vm/value.h"

namespace pelka::storage {

// The live stream of kind `Stream` that argument 1 designates, or none.
template <class Stream>
Stream* StreamArg(vm::Machine& m, const vm::TValueRec* result) {
  return vm::HostArg<Stream>(m, result, 1);
}

// _n_close of a reader: closes the input stream argument 1 designates; anything else is left
// alone.
inline void CloseInputNative(vm::Machine& m, vm::TValueRec* result, int32_t count, int32_t) {
  if (count < 1 || !StreamArg<TBufferedInputStream>(m, result)) return;
  m.hosts().Remove(vm::NativeArg(result, 1).payload);
}

// _n_close of a writer: flushes and closes the output stream argument 1 designates; anything
// else is left alone. The handle is gone even when the last write fails and raises its error.
inline void CloseOutputNative(vm::Machine& m, vm::TValueRec* result, int32_t count, int32_t) {
  TBufferedOutputStream* stream = count < 1 ? nullptr : StreamArg<TBufferedOutputStream>(m, result);
  if (!stream) return;
  const uint32_t handle = vm::NativeArg(result, 1).payload;
  try {
    stream->Flush();
  } catch (...) {
    m.hosts().Remove(handle);
    throw;
  }
  m.hosts().Remove(handle);
}

}  // namespace pelka::storage
