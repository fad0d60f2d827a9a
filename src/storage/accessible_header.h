#pragma once
// The accessible-file header: 96 bytes of text at the start of every byte file that scripts may
// read and rewrite through the resource reader and writer. Only its first 21 characters are
// tested, so later header versions ("..._0002") stay readable.
#include <array>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace pelka::storage {

class TfHeader {
 public:
  static constexpr size_t kSize = 96;
  static constexpr std::string_view kText =
      "PELKA_ACCESSIBLE_FILE_0001____\r\n"
      "READABLE_WRITEABLE____________\r\n"
      "MEMORYCARD_0001_______________\r\n";
  // What a file's first bytes must begin with.
  static constexpr std::string_view kMark = "PELKA_ACCESSIBLE_FILE";
  static constexpr const char* kWarning = "warning: not a pelka accessible";

  using ConsoleWrite = std::function<void(const std::string& line)>;

  // The buffer starts zero-filled, so a file shorter than the header leaves zeros behind it.
  TfHeader() = default;

  // Puts the header's bytes into the buffer.
  void Fill();
  // Whether the buffer begins with the mark, taken as text up to its first zero byte. A buffer
  // that does not writes the warning to `console` (which may be empty).
  bool Check(const ConsoleWrite& console);

  // The kSize bytes a caller reads a file's first bytes into, or writes out.
  char* data() { return buffer_.data(); }
  const char* data() const { return buffer_.data(); }
  bool valid() const { return valid_; }

 private:
  // One byte more than the header, for the zero that ends the text.
  std::array<char, kSize + 1> buffer_{};
  bool valid_ = false;
};

static_assert(TfHeader::kText.size() == TfHeader::kSize);

}  // namespace pelka::storage
