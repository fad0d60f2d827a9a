#include "vm/owned_record.h"

#include "platform/console.h"
#include "platform/error.h"
#include "vm/refcount.h"

namespace pelka::vm {

OwnedRecord::~OwnedRecord() {
  try {
    Release(machine_, value());
  } catch (const platform::Error& error) {
    if (machine_.console()) machine_.console()->Write(error.message());
  }
  value() = NullValue();
  machine_.FreeRecord(offset_);
}

}  // namespace pelka::vm
