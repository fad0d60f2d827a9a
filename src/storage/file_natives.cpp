#include "storage/file_natives.h"

#include <memory>
#include <utility>

#include "platform/cp932.h"
#include "platform/file_system.h"
#include "platform/paths.h"
#include "storage/stream_handles.h"
#include "vm/native_call.h"
#include "vm/value_ops.h"

namespace pelka::storage {
namespace {

constexpr const char* kReaderClass = "FileReader";
constexpr const char* kWriterClass = "FileWriter";

using vm::NativeArg;
using vm::TValueRec;

std::string FilesFolder(const StorageHost& host) {
  return platform::ResolvePath(kFilesFolder, host.base_folder ? host.base_folder() : "");
}

// The path of the file a script names by argument 2, when it lies inside `folder` (and is not
// the folder itself); "" otherwise.
std::string PathInFolder(vm::Machine& m, const TValueRec* result, const std::string& folder) {
  if (folder.empty()) return {};
  const std::string path =
      platform::ResolvePath(ReducedFileName(vm::ToText(m, NativeArg(result, 2))), folder);
  if (!platform::IsSameOrInside(path, folder) || platform::SamePath(path, folder)) return {};
  return path;
}

// The handle of the opened stream as the result, or 0 when it did not open.
template <class Stream>
void AnswerStream(vm::Machine& m, TValueRec& result, std::unique_ptr<Stream> stream) {
  uint32_t handle = 0;
  if (stream && stream->is_open()) {
    try {
      handle = m.hosts().Adopt(std::move(stream), Stream::kHostKind);
    } catch (const platform::Error&) {
      // A full host table is one more way of failing to open.
    }
  }
  if (handle != 0) {
    vm::SetHost(m, result, handle);
  } else {
    vm::SetInt(m, result, 0);
  }
}

}  // namespace

std::string ReducedFileName(std::string_view name) {
  std::string reduced;
  reduced.reserve(name.size());
  for (size_t i = 0; i < name.size();) {
    const size_t length = platform::CharLength(name, i);
    const char c = name[i];
    if (length == 2 || (c != '\\' && c != ':' && c != '/')) reduced.append(name, i, length);
    i += length;
  }
  return reduced.empty() ? std::string(kUntitledName) : reduced;
}

std::optional<std::string> ReadLn(TBufferedInputStream& stream) {
  uint8_t byte = 0;
  if (stream.Read(&byte, 1) == 0) return std::nullopt;
  std::string line;
  do {
    if (byte == '\n') break;
    if (byte != '\r') line.push_back(static_cast<char>(byte));
  } while (stream.Read(&byte, 1) == 1);
  return line;
}

vm::NativeTable FileNatives(StorageHost& host) {
  // The first argument is not used.
  vm::HostFunction reader_open = [&host](vm::Machine& m, TValueRec* result, int32_t count,
                                         int32_t) {
    if (count < 2) return;
    const std::string path = PathInFolder(m, result, FilesFolder(host));
    std::unique_ptr<TFileReader> stream;
    if (!path.empty() && host.files && host.files->IsFile(path))
      stream = std::make_unique<TFileReader>(*host.files, path);
    AnswerStream(m, *result, std::move(stream));
  };
  // The next byte; null at the end, and for a value that is no reader (such as the 0 of a file
  // that did not open).
  vm::HostFunction reader_read = [](vm::Machine& m, TValueRec* result, int32_t count, int32_t) {
    if (count < 1) return;
    uint8_t byte = 0;
    TBufferedInputStream* stream = StreamArg<TBufferedInputStream>(m, result);
    if (stream && stream->Read(&byte, 1) == 1) {
      vm::SetInt(m, *result, byte);
    } else {
      vm::SetNull(m, *result);
    }
  };
  vm::HostFunction reader_read_line = [](vm::Machine& m, TValueRec* result, int32_t count,
                                         int32_t) {
    if (count < 1) return;
    TBufferedInputStream* stream = StreamArg<TBufferedInputStream>(m, result);
    std::optional<std::string> line = stream ? ReadLn(*stream) : std::nullopt;
    if (line) {
      vm::SetNewString(m, *result, *line);
    } else {
      vm::SetNull(m, *result);
    }
  };
  // The first argument is not used. The files folder is made even when the name is refused.
  vm::HostFunction writer_open = [&host](vm::Machine& m, TValueRec* result, int32_t count,
                                         int32_t) {
    if (count < 2) return;
    const std::string folder = FilesFolder(host);
    std::unique_ptr<TFileWriter> stream;
    bool have_folder = false;
    if (!folder.empty() && host.files) {
      try {
        if (!host.files->IsFolder(folder)) host.files->CreateFolder(folder);
        have_folder = true;
      } catch (const platform::Error&) {
        // Answered by 0 below.
      }
    }
    const std::string path = have_folder ? PathInFolder(m, result, folder) : std::string();
    if (!path.empty()) stream = std::make_unique<TFileWriter>(*host.files, path);
    AnswerStream(m, *result, std::move(stream));
  };
  vm::HostFunction writer_write = [](vm::Machine& m, TValueRec* result, int32_t count, int32_t) {
    if (count < 2) return;
    if (TBufferedOutputStream* stream = StreamArg<TBufferedOutputStream>(m, result)) {
      const uint8_t byte = static_cast<uint8_t>(vm::ToInt(NativeArg(result, 2)) & 0xFF);
      stream->Write(&byte, 1);
    }
  };
  // The text as it stands: the script's wrapper adds the line end.
  vm::HostFunction writer_write_text = [](vm::Machine& m, TValueRec* result, int32_t count,
                                          int32_t) {
    if (count < 2) return;
    if (TBufferedOutputStream* stream = StreamArg<TBufferedOutputStream>(m, result)) {
      const std::string text = vm::ToText(m, NativeArg(result, 2));
      stream->Write(reinterpret_cast<const uint8_t*>(text.data()), text.size());
    }
  };
  return {
      {kReaderClass, "_n_FileReader", reader_open}, {kReaderClass, "_n_close", CloseInputNative},
      {kReaderClass, "_n_read", reader_read},       {kReaderClass, "_n_readLn", reader_read_line},
      {kWriterClass, "_n_FileWriter", writer_open}, {kWriterClass, "_n_close", CloseOutputNative},
      {kWriterClass, "_n_write", writer_write},     {kWriterClass, "_n_writeLn", writer_write_text},
  };
}

}  // namespace pelka::storage
