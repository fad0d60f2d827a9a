/*
 * Binds the BinWriter and BinReader script classes to natives over byte buffers held in the
 * machine's host table. Each _n_init creates a buffer, adopts it into the table and returns the
 * reference as its result. The other natives look argument 1 up by kind before acting, and _n_free
 * removes it. A writer's bytes leave as Base64 through _n_toB64, and a reader's _n_init decodes
 * such text.
 */
#include "storage/binary_natives.h"

#include <memory>

#include "storage/base64.h"
#include "storage/binary_streams.h"
#include "vm/native_call.h"
#include "vm/value_ops.h"

namespace pelka::storage {
namespace {

constexpr const char* kWriterClass = "BinWriter";
constexpr const char* kReaderClass = "BinReader";

using vm::NativeArg;
using vm::TValueRec;

// The buffer or reader of kind T that argument 1 designates; none for anything else.
template <class T>
T* BufferArg(vm::Machine& m, const TValueRec* result, int32_t count) {
  return count < 1 ? nullptr : vm::HostArg<T>(m, result, 1);
}

template <class T>
void Free(vm::Machine& m, TValueRec* result, int32_t count, int32_t) {
  // Removal happens only once the lookup finds an object of kind T, so passing a reader to a
  // writer's _n_free removes nothing.
  if (BufferArg<T>(m, result, count)) m.hosts().Remove(NativeArg(result, 1).payload);
}

void WriteInt(vm::Machine& m, TValueRec* result, int32_t count, int32_t) {
  // The value to write is argument 2; without it nothing is written.
  if (count < 2) return;
  if (auto* buffer = BufferArg<TBinaryOutputStream>(m, result, count))
    buffer->WriteInt(vm::ToInt(NativeArg(result, 2)));
}

void ToB64(vm::Machine& m, TValueRec* result, int32_t count, int32_t) {
  if (auto* buffer = BufferArg<TBinaryOutputStream>(m, result, count))
    vm::SetNewString(m, *result, TPzConv::Encode(buffer->bytes()));
}

void ReaderInit(vm::Machine& m, TValueRec* result, int32_t count, int32_t) {
  if (count < 1) return;
  auto reader =
      std::make_unique<TBinaryInputStream>(TPzConv::Decode(vm::ToText(m, NativeArg(result, 1))));
  vm::SetHost(m, *result, m.hosts().Adopt(std::move(reader), TBinaryInputStream::kHostKind));
}

void ReadInt(vm::Machine& m, TValueRec* result, int32_t count, int32_t) {
  if (auto* reader = BufferArg<TBinaryInputStream>(m, result, count))
    vm::SetInt(m, *result, reader->ReadInt());
}

}  // namespace

vm::NativeTable BinaryNatives() {
  // The budget is made once per table and captured in the lambda, so every writer this table's
  // _n_init creates shares one byte limit.
  vm::HostFunction writer_init =
      [budget = std::make_shared<vm::HostBudget>(kBinWriterClassPath, kMaxBinaryOutputBytes)](
          vm::Machine& m, TValueRec* result, int32_t, int32_t) {
        auto buffer = std::make_unique<TBinaryOutputStream>(budget);
        vm::SetHost(m, *result, m.hosts().Adopt(std::move(buffer), TBinaryOutputStream::kHostKind));
      };
  return {
      {kWriterClass, "_n_init", writer_init},
      {kWriterClass, "_n_writeInt", WriteInt},
      {kWriterClass, "_n_toB64", ToB64},
      {kWriterClass, "_n_free", Free<TBinaryOutputStream>},
      {kReaderClass, "_n_init", ReaderInit},
      {kReaderClass, "_n_readInt", ReadInt},
      {kReaderClass, "_n_free", Free<TBinaryInputStream>},
  };
}

}  // namespace pelka::storage
