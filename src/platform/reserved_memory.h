#pragma once
// A range of address space reserved in one piece. Its pages are taken from the system on first
// touch and read as zeros until written, so a large reservation costs only what is used.
#include <cstddef>

namespace pelka::platform {

class ReservedMemory {
 public:
  // Reserves `bytes`; base() is null when the system refuses.
  explicit ReservedMemory(size_t bytes);
  ~ReservedMemory();
  ReservedMemory(const ReservedMemory&) = delete;
  ReservedMemory& operator=(const ReservedMemory&) = delete;

  std::byte* base() const { return base_; }
  // Gives the whole pages of [at, at + bytes) back to the system; they read as zeros again.
  void Discard(std::byte* at, size_t bytes);

 private:
  std::byte* base_ = nullptr;
  size_t size_;
};

}  // namespace pelka::platform
