// The accessible-file header: its exact bytes, and which first bytes of a file pass as one.
#include "storage/accessible_header.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace pelka::storage {
namespace {

// The header is 96 bytes in three 32-byte lines, each 30 characters padded with underscores and
// then CR LF (30 + 2 = 32, and 3 × 32 = 96).
TEST(AccessibleHeader, IsThreePaddedLinesOf30CharactersWithCrLf) {
  const std::string text(TfHeader::kText);
  ASSERT_EQ(text.size(), 96u);
  EXPECT_EQ(text.substr(0, 32), "PELKA_ACCESSIBLE_FILE_0001____\r\n");
  EXPECT_EQ(text.substr(32, 32), "READABLE_WRITEABLE____________\r\n");
  EXPECT_EQ(text.substr(64, 32), "MEMORYCARD_0001_______________\r\n");
}

// Fill puts exactly kText into the buffer, and Check then accepts it and marks the header valid
// without calling the console callback.
TEST(AccessibleHeader, FillThenCheckIsValidAndQuiet) {
  TfHeader header;
  header.Fill();
  EXPECT_EQ(std::string(header.data(), TfHeader::kSize), std::string(TfHeader::kText));
  std::vector<std::string> lines;
  EXPECT_TRUE(header.Check([&](const std::string& line) { lines.push_back(line); }));
  EXPECT_TRUE(header.valid());
  EXPECT_TRUE(lines.empty());
}

// Each case gives the bytes that go into a fresh header and whether Check must accept them.
struct CheckCase {
  const char* label;
  std::string first_bytes;  // what a file's first bytes put into the buffer
  bool valid;
};

class HeaderCheck : public ::testing::TestWithParam<CheckCase> {};

TEST_P(HeaderCheck, OnlyTheMarkCountsAndAFailureWarns) {
  const CheckCase& c = GetParam();
  TfHeader header;
  // Only the first min(size, kSize) bytes are copied, so a long input is cut at kSize, and bytes
  // past a short input keep what a fresh header holds.
  std::copy_n(c.first_bytes.begin(), std::min(c.first_bytes.size(), TfHeader::kSize),
              header.data());
  std::vector<std::string> lines;
  EXPECT_EQ(header.Check([&](const std::string& line) { lines.push_back(line); }), c.valid)
      << c.label;
  EXPECT_EQ(header.valid(), c.valid) << c.label;
  // A rejected header sends exactly one warning line through the callback, and an accepted one
  // sends none.
  EXPECT_EQ(lines, c.valid ? std::vector<std::string>{}
                           : std::vector<std::string>{"warning: not a pelka accessible"})
      << c.label;
}

// Every accepted case starts at byte 0 with the exact, upper-case "PELKA_ACCESSIBLE_FILE", and
// whatever follows it does not matter. Each rejected case has that mark shifted, shortened, broken
// by a zero, in lower case or absent. Test names are the case index because the labels hold
// spaces, which parameter names may not.
INSTANTIATE_TEST_SUITE_P(
    AccessibleHeader, HeaderCheck,
    ::testing::Values(
        CheckCase{"a later version", "PELKA_ACCESSIBLE_FILE_0002____\r\nanything else", true},
        CheckCase{"only the mark, then zeros", "PELKA_ACCESSIBLE_FILE", true},
        CheckCase{"the mark, then a zero byte", std::string("PELKA_ACCESSIBLE_FILE\0xyz", 25),
                  true},
        CheckCase{"other lines after the mark", "PELKA_ACCESSIBLE_FILE" + std::string(75, '#'),
                  true},
        CheckCase{"first byte zero", std::string("\0PELKA_ACCESSIBLE_FILE", 22), false},
        CheckCase{"empty file", "", false},
        CheckCase{"mark cut one short", "PELKA_ACCESSIBLE_FIL", false},
        CheckCase{"zero inside the mark", std::string("PELKA_ACCESS\0BLE_FILE", 21), false},
        CheckCase{"lower case", "pelka_accessible_file_0001", false},
        CheckCase{"leading space", " PELKA_ACCESSIBLE_FILE_0001", false},
        CheckCase{"a memory card's line alone", "MEMORYCARD_0001_______________\r\n", false},
        CheckCase{"96 bytes without a zero", std::string(96, 'P'), false}),
    [](const ::testing::TestParamInfo<CheckCase>& info) { return std::to_string(info.index); });

// A null callback is allowed, and Check still gives its answer: false on a fresh header and true
// after Fill.
TEST(AccessibleHeader, ACheckWithoutConsoleStillAnswers) {
  TfHeader header;
  EXPECT_FALSE(header.Check(nullptr));
  header.Fill();
  EXPECT_TRUE(header.Check(nullptr));
}

}  // namespace
}  // namespace pelka::storage
