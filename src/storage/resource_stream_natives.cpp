#include "storage/resource_stream_natives.h"

#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "platform/file_system.h"
#include "platform/paths.h"
#include "storage/accessible_header.h"
#include "storage/buffered_stream.h"
#include "storage/stream_handles.h"
#include "vm/native_call.h"
#include "vm/value_ops.h"

namespace pelka::storage {
namespace {

constexpr const char* kReaderClass = "ResourceReader";
constexpr const char* kWriterClass = "ResourceWriter";
constexpr const char* kReaderUrl = "$_tmp_rrdr.getURL()";
constexpr const char* kWriterUrl = "$_tmp_rwrt.getURL()";

using vm::NativeArg;
using vm::TValueRec;

void Say(const StorageHost& host, const char* line) {
  if (host.console_write) host.console_write(line);
}

// The file named by the reader or writer that the script put in a temporary global, taken in
// the base folder; none when the evaluation failed (the evaluator has reported it).
std::optional<std::string> ScriptPath(StorageHost& host, const char* expression) {
  if (!host.evaluate_text) return std::nullopt;
  std::optional<std::string> url = host.evaluate_text(expression);
  if (!url) return std::nullopt;
  const std::string path =
      platform::ResolvePath(*url, host.base_folder ? host.base_folder() : std::string());
  return path.empty() ? *url : path;
}

// ".map" files are read and rewritten without a header. The test is on the text from the last
// dot, letter case counting.
bool HasMapExtension(const std::string& path) {
  const size_t dot = path.rfind('.');
  return dot != std::string::npos && path.compare(dot, std::string::npos, ".map") == 0;
}

[[noreturn]] void CannotOpen(const std::string& path) {
  throw platform::FileError(platform::CannotOpenFileMessage(path));
}

// The existing plain file `path`, opened for reading, with its first bytes read into `header`
// and checked. A missing file raises the file-open error.
std::unique_ptr<TBufferedInputStream> OpenChecked(StorageHost& host, const std::string& path,
                                                  TfHeader& header) {
  if (!host.files) CannotOpen(path);
  auto stream = std::make_unique<TBufferedInputStream>(*host.files, path);
  if (!stream->is_open()) CannotOpen(path);
  stream->Read(reinterpret_cast<uint8_t*>(header.data()), TfHeader::kSize);
  header.Check(host.console_write);
  return stream;
}

}  // namespace

vm::NativeTable ResourceStreamNatives(StorageHost& host) {
  // A stream after the header, or from the first byte of a ".map" file without one; null for
  // any other file.
  vm::HostFunction reader_init = [&host](vm::Machine& m, TValueRec* result, int32_t, int32_t) {
    const std::optional<std::string> path = ScriptPath(host, kReaderUrl);
    if (vm::CallerReleased(m)) return;
    if (!path) {
      vm::SetNull(m, *result);
      return;
    }
    TfHeader header;
    std::unique_ptr<TBufferedInputStream> stream = OpenChecked(host, *path, header);
    if (!header.valid()) {
      if (!HasMapExtension(*path)) {
        stream.reset();
        Say(host, kNotReadMessage);
        vm::SetNull(m, *result);
        return;
      }
      if (!stream->Rewind()) CannotOpen(*path);
    }
    vm::SetHost(m, *result, m.hosts().Adopt(std::move(stream), TBufferedInputStream::kHostKind));
  };
  // The next byte, or -1 at the end. A value that is no input stream reads as ended, so that a
  // script's reading loop ends.
  vm::HostFunction reader_read = [](vm::Machine& m, TValueRec* result, int32_t count, int32_t) {
    if (count < 1) return;
    uint8_t byte = 0;
    TBufferedInputStream* stream = StreamArg<TBufferedInputStream>(m, result);
    vm::SetInt(m, *result, stream && stream->Read(&byte, 1) == 1 ? byte : -1);
  };
  // Only a file that already exists and is a resource file (or a ".map" file) is rewritten: a
  // header first, then what the script writes. Anything else stays as it is.
  vm::HostFunction writer_init = [&host](vm::Machine& m, TValueRec* result, int32_t, int32_t) {
    const std::optional<std::string> path = ScriptPath(host, kWriterUrl);
    if (vm::CallerReleased(m)) return;
    if (!path) {
      vm::SetNull(m, *result);
      return;
    }
    TfHeader header;
    OpenChecked(host, *path, header);
    if (!header.valid() && !HasMapExtension(*path)) {
      Say(host, kNotWrittenMessage);
      vm::SetNull(m, *result);
      return;
    }
    auto stream = std::make_unique<TBufferedOutputStream>(*host.files, *path);
    if (!stream->is_open()) CannotOpen(*path);
    header.Fill();
    stream->Write(reinterpret_cast<const uint8_t*>(header.data()), TfHeader::kSize);
    vm::SetHost(m, *result, m.hosts().Adopt(std::move(stream), TBufferedOutputStream::kHostKind));
  };
  // Writes the low 8 bits of the value's integer and answers them. A value that is no output
  // stream writes nothing.
  vm::HostFunction writer_write = [](vm::Machine& m, TValueRec* result, int32_t count, int32_t) {
    if (count < 2) return;
    TBufferedOutputStream* stream = StreamArg<TBufferedOutputStream>(m, result);
    if (!stream) return;
    const uint8_t byte = static_cast<uint8_t>(vm::ToInt(NativeArg(result, 2)) & 0xFF);
    stream->Write(&byte, 1);
    vm::SetInt(m, *result, byte);
  };
  return {
      {kReaderClass, "_n_close", CloseInputNative}, {kReaderClass, "_n_init", reader_init},
      {kReaderClass, "_n_read", reader_read},       {kWriterClass, "_n_close", CloseOutputNative},
      {kWriterClass, "_n_init", writer_init},       {kWriterClass, "_n_write", writer_write},
  };
}

}  // namespace pelka::storage
