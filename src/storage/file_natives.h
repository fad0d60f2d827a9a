#pragma once
// The natives of the kernel classes FileReader and FileWriter: plain files of a game's own, kept
// in the folder "files" of the base folder and nowhere else. A script's file name is cut down to
// a plain name, so it can neither climb out of that folder nor reach into a subfolder. Opening
// never raises an error into the script: every failure answers 0.
#include <optional>
#include <string>
#include <string_view>

#include "storage/buffered_stream.h"
#include "storage/storage_host.h"
#include "vm/native_table.h"

namespace pelka::storage {

// The folder, below the base folder, that holds every file of FileReader and FileWriter.
inline constexpr const char* kFilesFolder = "files";
// The name of a file whose name was empty.
inline constexpr const char* kUntitledName = "untitled";

class TFileReader : public TBufferedInputStream {
 public:
  using TBufferedInputStream::TBufferedInputStream;
  const char* HostClassName() const override { return "TFileReader"; }
};

class TFileWriter : public TBufferedOutputStream {
 public:
  using TBufferedOutputStream::TBufferedOutputStream;
  const char* HostClassName() const override { return "TFileWriter"; }
};

// `name` without its backslashes, colons and slashes; "untitled" when nothing is left. A
// double-byte character is kept whole, even one whose second byte is a backslash.
std::string ReducedFileName(std::string_view name);

// The next line: the bytes up to the next LF, without the LF and without any CR; none when the
// stream is at its end before a byte was read.
std::optional<std::string> ReadLn(TBufferedInputStream& stream);

// FileReader's _n_FileReader, _n_close, _n_read, _n_readLn, then FileWriter's _n_FileWriter,
// _n_close, _n_write, _n_writeLn, in the boot's order. `host` must outlive the natives.
vm::NativeTable FileNatives(StorageHost& host);

}  // namespace pelka::storage
