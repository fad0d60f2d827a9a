#pragma once
// The byte buffers behind the kernel classes BinWriter and BinReader. Integers are 4 bytes, least
// significant first.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "vm/host_budget.h"
#include "vm/host_table.h"

namespace pelka::storage {

// The capacity of all live buffers together.
inline constexpr int64_t kMaxBinaryOutputBytes = int64_t{256} << 20;
inline constexpr const char* kBinWriterClassPath = "classes.io.BinWriter";

// A growable byte buffer. The capacity starts at 128 bytes and becomes twice itself plus one
// whenever a byte, or an integer's four, would not fit; it is counted in a budget shared by the
// buffers, whose error a growth past the limit raises.
class TBinaryOutputStream : public vm::HostObject {
 public:
  static constexpr vm::HostKind kHostKind = vm::HostKind::kBinaryOutput;
  static constexpr size_t kInitialCapacity = 128;

  explicit TBinaryOutputStream(std::shared_ptr<vm::HostBudget> budget);
  ~TBinaryOutputStream() override;
  TBinaryOutputStream(const TBinaryOutputStream&) = delete;
  TBinaryOutputStream& operator=(const TBinaryOutputStream&) = delete;
  const char* HostClassName() const override { return "TBinaryOutputStream"; }

  void WriteByte(uint8_t byte);
  // The four bytes, or none of them when the buffer may not grow.
  void WriteInt(int32_t value);

  std::string_view bytes() const { return bytes_; }
  size_t capacity() const { return capacity_; }

 private:
  std::shared_ptr<vm::HostBudget> budget_;
  std::string bytes_;
  size_t capacity_ = kInitialCapacity;
};

// Bytes read from the start; bytes past the end read as 0.
class TBinaryInputStream : public vm::HostObject {
 public:
  static constexpr vm::HostKind kHostKind = vm::HostKind::kBinaryInput;

  explicit TBinaryInputStream(std::string bytes) : bytes_(std::move(bytes)) {}
  const char* HostClassName() const override { return "TBinaryInputStream"; }

  // The next 4 bytes as a signed integer.
  int32_t ReadInt();

  size_t size() const { return bytes_.size(); }
  size_t position() const { return position_; }

 private:
  std::string bytes_;
  size_t position_ = 0;
};

}  // namespace pelka::storage
