/*
 * Reserves address space as one private anonymous mapping without swap reservation and hands pages
 * back with madvise.
 */
#include "platform/reserved_memory.h"

#include <sys/mman.h>

namespace pelka::platform {

ReservedMemory::ReservedMemory(size_t bytes) : size_(bytes) {
  void* address = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE,
                         MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  // On failure base_ stays null, so the destructor unmaps nothing.
  if (address != MAP_FAILED) base_ = static_cast<std::byte*>(address);
}

ReservedMemory::~ReservedMemory() {
  if (base_) ::munmap(base_, size_);
}

void ReservedMemory::Discard(std::byte* at, size_t bytes) {
  ::madvise(at, bytes, MADV_DONTNEED);
}

}  // namespace pelka::platform
