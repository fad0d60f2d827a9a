// Where class files are kept: the system folder's Temp when the player may write there, else the
// user's cache folder; always under the key of this build's code format.
#include "resource/class_file_cache.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "compiler/class_file.h"
#include "platform/file_system.h"
#include "recording_console.h"

namespace pelka::resource {
namespace {

namespace fs = std::filesystem;
using platform::FileSystem;

class ClassFileCacheFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    top_ = fs::path(::testing::TempDir()) / "pelka-cache-folder";
    fs::remove_all(top_);
    fs::create_directories(top_ / "system");
    const char* xdg = std::getenv("XDG_CACHE_HOME");
    if (xdg) saved_xdg_ = xdg;
    ::setenv("XDG_CACHE_HOME", (top_ / "xdg").c_str(), 1);
  }
  void TearDown() override {
    if (saved_xdg_) {
      ::setenv("XDG_CACHE_HOME", saved_xdg_->c_str(), 1);
    } else {
      ::unsetenv("XDG_CACHE_HOME");
    }
    fs::remove_all(top_);
  }
  static std::string Inside(const fs::path& path) { return FileSystem::ToInsidePath(path); }

  fs::path top_;
  std::optional<std::string> saved_xdg_;
};

TEST_F(ClassFileCacheFolderTest, TheSystemFolderWhenItCanBeWrittenElseTheUsersCache) {
  const std::string key = compiler::ClassFileFolderName();
  EXPECT_EQ(ClassFileCache::FolderFor(Inside(top_ / "system")),
            Inside(top_ / "system" / "Temp") + "\\" + key);
  // A system folder that is no folder cannot be written.
  EXPECT_EQ(ClassFileCache::FolderFor(Inside(top_ / "missing")),
            Inside(top_ / "xdg" / "pelka") + "\\" + key);
  // A relative cache variable counts as unset.
  ::setenv("XDG_CACHE_HOME", "relative/cache", 1);
  const char* home = std::getenv("HOME");
  if (home && home[0] == '/') {
    EXPECT_EQ(ClassFileCache::FolderFor(Inside(top_ / "missing")),
              Inside(fs::path(home) / ".cache" / "pelka") + "\\" + key);
  }
}

TEST_F(ClassFileCacheFolderTest, FilesAreWrittenAndReadBackByTheirSource) {
  testing::RecordingConsole console;
  ClassFileCache cache(console, ClassFileCache::FolderFor(Inside(top_ / "system")));
  EXPECT_FALSE(cache.Read("\\g\\A.pelka"));
  cache.Write("\\g\\A.pelka", "bytes of A");
  EXPECT_EQ(cache.Read("\\g\\A.pelka"), "bytes of A");
  EXPECT_FALSE(cache.Read("\\g\\B.pelka"));
  // Sources deep in folders, whose names are longer than a file name may be, keep one file each.
  const std::string deep(300, 'd');
  cache.Write("\\" + deep + "\\A.pelka", "deep A");
  cache.Write("\\" + deep + "\\B.pelka", "deep B");
  EXPECT_EQ(cache.Read("\\" + deep + "\\A.pelka"), "deep A");
  EXPECT_EQ(cache.Read("\\" + deep + "\\B.pelka"), "deep B");
  EXPECT_TRUE(console.lines.empty());
  // A cache that cannot be written says so once and costs nothing else.
  ClassFileCache nowhere(console, Inside(top_ / "system" / "Temp" / "file") + "\\sub");
  fs::create_directories(top_ / "system" / "Temp");
  std::ofstream(top_ / "system" / "Temp" / "file") << "in the way";
  nowhere.Write("\\g\\A.pelka", "x");
  nowhere.Write("\\g\\B.pelka", "y");
  EXPECT_EQ(console.lines.size(), 1u);
}

// Sources whose paths keep the same letters and digits (the rest left out of the readable part of
// the name) are different sources, of one game or of two: each keeps its own file.
TEST_F(ClassFileCacheFolderTest, SourcesAlikeButForPunctuationOrLettersBeyondAsciiKeepTheirOwn) {
  testing::RecordingConsole console;
  ClassFileCache cache(console, ClassFileCache::FolderFor(Inside(top_ / "system")));
  const struct {
    const char* name;
    std::string one;
    std::string other;
  } cases[] = {
      {"a space and a dash", "\\g\\my game\\Main.pelka", "\\g\\my-game\\Main.pelka"},
      {"a folder more", "\\g\\a_b\\M.pelka", "\\g\\a\\_b\\M.pelka"},
      {"hiragana", "\\g\\\x82\xa0\\Main.pelka", "\\g\\\x82\xa2\\Main.pelka"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(compiler::ClassFileName(c.one), compiler::ClassFileName(c.other));
    cache.Write(c.one, "one");
    cache.Write(c.other, "other");
    EXPECT_EQ(cache.Read(c.one), "one");
    EXPECT_EQ(cache.Read(c.other), "other");
  }
  EXPECT_TRUE(console.lines.empty());
}

}  // namespace
}  // namespace pelka::resource
