#include "platform/reserved_memory.h"

#include <gtest/gtest.h>

#include <cstring>

namespace pelka::platform {
namespace {

constexpr size_t kPage = 4096;

TEST(ReservedMemoryTest, PagesReadAsZerosUntilWrittenAndAgainOnceDiscarded) {
  // Far more than is touched: only touched pages are taken from the system.
  ReservedMemory memory(size_t{1} << 30);
  ASSERT_NE(memory.base(), nullptr);
  std::byte* page = memory.base() + 100 * kPage;
  EXPECT_EQ(page[0], std::byte{0});
  std::memset(page, 0x5A, 3 * kPage);
  memory.Discard(page + kPage, kPage);
  EXPECT_EQ(page[kPage - 1], std::byte{0x5A}) << "the page before is kept";
  EXPECT_EQ(page[kPage], std::byte{0});
  EXPECT_EQ(page[2 * kPage - 1], std::byte{0});
  EXPECT_EQ(page[2 * kPage], std::byte{0x5A}) << "the page after is kept";
}

TEST(ReservedMemoryTest, ARefusedReservationHasNoBase) {
  // More address space than a 64-bit process has.
  ReservedMemory memory(size_t{1} << 62);
  EXPECT_EQ(memory.base(), nullptr);
}

}  // namespace
}  // namespace pelka::platform
