#include "vm/array_natives.h"

#include <memory>
#include <utility>
#include <vector>

#include "platform/error.h"
#include "vm/array_cells.h"
#include "vm/machine.h"
#include "vm/messages.h"
#include "vm/native_call.h"
#include "vm/refcount.h"
#include "vm/value_ops.h"

namespace pelka::vm {
namespace {

constexpr const char* kArrayClass = "classes.lang.Array";

TArrayCells* FindCells(Machine& m, const TValueRec& v) {
  return v.tag == kTagHost ? m.hosts().Get<TArrayCells>(v.payload) : nullptr;
}

// Kept out of line, so that the natives that may raise it stay small on their common path.
[[noreturn]] __attribute__((noinline)) void RaiseNotCellList(Machine& m, const TValueRec& list) {
  throw platform::Error(kMsgNotCellList + ToText(m, list));
}

// The list an array native works on; anything else (a freed list, a forged host value, a number)
// is a runtime error rather than a guess.
CellList& CellsArg(Machine& m, const TValueRec* result) {
  const TValueRec& list = NativeArg(result, 1);
  TArrayCells* cells = FindCells(m, list);
  if (!cells) RaiseNotCellList(m, list);
  return cells->cells;
}

// The position `index` names; `size` itself only where it may stand for the end.
size_t Position(const CellList& cells, const TValueRec& index, bool end_allowed) {
  const int32_t i = ToInt(index);
  const size_t limit = cells.size() + (end_allowed ? 1 : 0);
  if (i < 0 || static_cast<size_t>(i) >= limit) throw platform::Error(MsgListIndex(i));
  return static_cast<size_t>(i);
}

void Init(Machine& m, TValueRec* result, int32_t, int32_t) {
  SetHost(m, *result, m.hosts().Adopt(std::make_unique<TArrayCells>(), HostKind::kArrayCells));
}

void Add(Machine& m, TValueRec* result, int32_t count, int32_t) {
  if (count < 2) return;
  CellList& cells = CellsArg(m, result);
  m.budget().CheckOneMoreCell(cells.size());
  const TValueRec value = NativeArg(result, 2);
  cells.push_back(value);
  Retain(m, value);
  ++m.counters().live_cells;
}

void Insert(Machine& m, TValueRec* result, int32_t count, int32_t) {
  if (count < 3) return;
  CellList& cells = CellsArg(m, result);
  const size_t at = Position(cells, NativeArg(result, 2), true);
  m.budget().CheckOneMoreCell(cells.size());
  const TValueRec value = NativeArg(result, 3);
  cells.InsertAt(at, value);
  Retain(m, value);
  ++m.counters().live_cells;
}

void Get(Machine& m, TValueRec* result, int32_t count, int32_t) {
  if (count < 2) return;
  CellList& cells = CellsArg(m, result);
  const TValueRec cell = cells[Position(cells, NativeArg(result, 2), false)];
  Assign(m, *result, cell);
}

void Set(Machine& m, TValueRec* result, int32_t count, int32_t) {
  if (count < 3) return;
  CellList& cells = CellsArg(m, result);
  Assign(m, cells[Position(cells, NativeArg(result, 2), false)], NativeArg(result, 3));
}

void Size(Machine& m, TValueRec* result, int32_t count, int32_t) {
  if (count < 1) return;
  SetReal(m, *result, static_cast<float>(CellsArg(m, result).size()));
}

void Delete(Machine& m, TValueRec* result, int32_t count, int32_t) {
  if (count < 2) return;
  CellList& cells = CellsArg(m, result);
  const size_t at = Position(cells, NativeArg(result, 2), false);
  const TValueRec removed = cells[at];
  cells.EraseAt(at);
  --m.counters().live_cells;
  Release(m, removed);
}

// Freeing twice, or freeing what is no list, does nothing: an array's destructor frees its list
// even when the script freed it before. A collection may have finalised values of the cells
// already (a cycle through cells); their counts are left alone.
void Free(Machine& m, TValueRec* result, int32_t count, int32_t) {
  if (count < 1) return;
  const TValueRec list = NativeArg(result, 1);
  TArrayCells* found = FindCells(m, list);
  if (!found) return;
  const CellList cells = std::move(found->cells);
  m.hosts().Remove(list.payload);
  m.counters().live_cells -= static_cast<int64_t>(cells.size());
  for (const TValueRec& cell : cells)
    ReleaseQuietly(m, cell);
}

// Backward, so that a removal does not shift a cell past the walk.
void Pack(Machine& m, TValueRec* result, int32_t count, int32_t) {
  if (count < 1) return;
  CellList& cells = CellsArg(m, result);
  for (size_t i = cells.size(); i-- > 0;) {
    if (ToInt(cells[i]) != 0) continue;
    const TValueRec removed = cells[i];
    cells.EraseAt(i);
    --m.counters().live_cells;
    Release(m, removed);
  }
}

}  // namespace

NativeTable ArrayNatives(Machine&) {
  return {
      {kArrayClass, "native_add", Add},   {kArrayClass, "_n_insert", Insert},
      {kArrayClass, "native_init", Init}, {kArrayClass, "native_get", Get},
      {kArrayClass, "native_set", Set},   {kArrayClass, "native_size", Size},
      {kArrayClass, "native_free", Free}, {kArrayClass, "native_delete", Delete},
      {kArrayClass, "_n_pack", Pack},
  };
}

}  // namespace pelka::vm
