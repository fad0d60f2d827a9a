#pragma once
// The natives of the kernel classes ResourceReader and ResourceWriter: whole byte files that
// carry the accessible-file header (or are ".map" files), read and rewritten byte by byte
// through buffered streams. The script names the file by setting $_tmp_rrdr or $_tmp_rwrt to the
// reader or writer, whose getURL() gives a path taken in the base folder.
#include "storage/storage_host.h"
#include "vm/native_table.h"

namespace pelka::storage {

inline constexpr const char* kNotReadMessage = "not a valid file. read aborted";
inline constexpr const char* kNotWrittenMessage = "not a valid file. not wrote";

// ResourceReader's _n_close, _n_init, _n_read, then ResourceWriter's _n_close, _n_init,
// _n_write, in the boot's order. `host` must outlive the natives.
vm::NativeTable ResourceStreamNatives(StorageHost& host);

}  // namespace pelka::storage
