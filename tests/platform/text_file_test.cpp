#include "platform/text_file.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

namespace pelka::platform {
namespace {

std::string ReadBack(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(TextFileTest, WritesTheTextByteForByteAndReplacesAnOlderFile) {
  const std::string path = ::testing::TempDir() + "text_file_test.txt";
  std::string error;
  ASSERT_TRUE(WriteTextFile(path, "a longer first text\nof two lines\n", error)) << error;
  // UTF-8, tabs, line ends and a NUL byte go out unchanged; nothing of the longer text remains.
  const std::string text = "No.\t通過回数\r\n" + std::string(1, '\0') + "end";
  ASSERT_TRUE(WriteTextFile(path, text, error)) << error;
  EXPECT_EQ(ReadBack(path), text);
  ASSERT_TRUE(WriteTextFile(path, "", error)) << error;
  EXPECT_EQ(ReadBack(path), "");
}

TEST(TextFileTest, AFileThatCannotBeWrittenIsReported) {
  struct Case {
    std::string path;
  } cases[] = {
      {"/nonexistent-folder/x.txt"},
      // A folder is no file.
      {::testing::TempDir()},
      // The device opens, and the write fails when the buffer goes out.
      {"/dev/full"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(WriteTextFile(c.path, "text", error)) << c.path;
    EXPECT_NE(error.find("cannot write " + c.path), std::string::npos) << error;
  }
}

}  // namespace
}  // namespace pelka::platform
