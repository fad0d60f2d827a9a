#include "vm/owned_record.h"

#include "platform/console.h"
#include "platform/error.h"
#include "vm/refcount.h"

namespace pelka::vm {

OwnedRecord::~OwnedRecord() {
  const TValueRec held = value();
  try {
    // An object whose class went first (the world being taken down) is gone with its pool: there
    // is nothing left to release.
    if (held.tag != kTagObject || machine_.ObjectFromId(held.payload) != 0) {
      Release(machine_, held);
    }
  } catch (const platform::Error& error) {
    if (machine_.console()) machine_.console()->Write(error.message());
  }
  value() = NullValue();
  machine_.FreeRecord(offset_);
}

}  // namespace pelka::vm
