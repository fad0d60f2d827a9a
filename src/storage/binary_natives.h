#pragma once
// The natives of the kernel classes BinWriter and BinReader, which pack integers into a Base64
// text and read them back. A buffer or reader is a host reference; every lookup checks it, so a
// forged, stale, freed or wrong-kind reference does nothing.
#include "vm/native_table.h"

namespace pelka::storage {

// BinWriter's _n_init, _n_writeInt, _n_toB64, _n_free, then BinReader's _n_init, _n_readInt,
// _n_free, in the boot's order.
vm::NativeTable BinaryNatives();

}  // namespace pelka::storage
