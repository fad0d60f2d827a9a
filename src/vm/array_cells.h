#pragma once
// An array's cells: the host list that an Array object's member "_x" refers to. The cells are
// value records; a stored cell holds one counted reference.
#include <vector>

#include "vm/host_table.h"
#include "vm/value.h"

namespace pelka::vm {

class TArrayCells : public HostObject {
 public:
  static constexpr HostKind kHostKind = HostKind::kArrayCells;

  const char* HostClassName() const override { return "TList"; }

  std::vector<TValueRec> cells;
};

}  // namespace pelka::vm
