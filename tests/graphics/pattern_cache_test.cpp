/*
 * Tests the pattern cache over real files in a temporary folder. Each test writes 24-bit BMP
 * pictures of red frames with a chosen modification time, then asks TPatCache, or TPatternList
 * through it, for the cut patterns. A cached set is cut again only when the file's stamp changes,
 * and it keeps its object across recuts. Names that differ only in letter case reach the same
 * entry, and a set survives a failed reread. Unreadable files throw and add no entry.
 */
#include "graphics/pattern_cache.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "bmp_fixture.h"
#include "graphics/bmp_decoder.h"
#include "platform/file_system.h"

namespace pelka::graphics {
namespace {

using testing::Bmp24;
using testing::Frames;

class PatternCache : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the XXXXXX in place, so folder holds the new folder's name afterwards.
    char folder[] = "/tmp/pelka_pat_XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    folder_ = folder;
  }
  void TearDown() override {
    // Only files written through Write are removed; rmdir then succeeds only if nothing else was
    // left in the folder.
    for (const std::string& name : written_)
      std::remove((folder_ + "/" + name).c_str());
    rmdir(folder_.c_str());
  }
  void Write(const std::string& name, const std::string& data, time_t stamp) {
    std::string path = folder_ + "/" + name;
    { std::ofstream(path, std::ios::binary) << data; }
    // Access and modification times are both set to the given whole second, so the cache sees
    // exactly the stamp the test chose.
    timespec times[2] = {{stamp, 0}, {stamp, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
    written_.push_back(name);
  }
  std::string Inside(const std::string& name) {
    return platform::FileSystem::ToInsidePath(folder_ + "/" + name);
  }

  std::string folder_;
  std::vector<std::string> written_;
  platform::FileSystem files_;
};

TEST_F(PatternCache, CutsOnceWhileTheStampStays) {
  // Frames(2) is 12 * 2 + 4 = 28 pixels wide.
  Write("chara.bmp", Bmp24(Frames(2)), 1000000);
  TPatCache cache(files_);
  std::vector<std::string> console;
  TPatRects& set = cache.MakeAllSpPats(Inside("chara.bmp"), console);
  EXPECT_EQ(set.Elements.size(), 2u);
  EXPECT_EQ(set.Surface.SurfaceWidth(), 28);
  // A set's CurrentKey is -2 before any key is set.
  EXPECT_EQ(set.CurrentKey, -2);
  // The same stamp: the file is not read again, even though its contents changed.
  Write("chara.bmp", Bmp24(Frames(3)), 1000000);
  // Setting a key marks the set: if the file were cut again, the key would go back to -2.
  set.UseColorKey(set.Elements[0]);
  EXPECT_EQ(&cache.MakeAllSpPats(Inside("CHARA.BMP"), console), &set);
  EXPECT_EQ(set.Elements.size(), 2u);
  EXPECT_EQ(set.CurrentKey, 0x0000FF);
  // A new stamp: cut again, in the same set.
  Write("chara.bmp", Bmp24(Frames(3)), 2000000);
  EXPECT_EQ(&cache.MakeAllSpPats(Inside("chara.bmp"), console), &set);
  EXPECT_EQ(set.Elements.size(), 3u);
  EXPECT_EQ(set.CurrentKey, -2);
  EXPECT_EQ(cache.size(), 1u);
  EXPECT_TRUE(console.empty());
}

TEST_F(PatternCache, AddPatternFileNumbersAfterTheSetsBefore) {
  Write("a.bmp", Bmp24(Frames(5)), 1000000);
  Write("b.bmp", Bmp24(Frames(2)), 1000000);
  TPatCache cache(files_);
  TPatternList list;
  std::vector<std::string> console;
  list.AddPatternFile(cache, Inside("a.bmp"), console);
  EXPECT_EQ(list.PatternCount(), 5);  // the next file's first pattern is number 5
  list.AddPatternFile(cache, Inside("b.bmp"), console);
  list.AddPatternFile(cache, Inside("A.bmp"), console);
  // A.bmp reaches the cached a.bmp, so its set is added again: 5 + 2 + 5 = 12 patterns. Pattern 7
  // lies in the third entry, which is the same set as pattern 2's.
  EXPECT_EQ(list.PatternCount(), 12);
  EXPECT_EQ(list.Locate(7).set, 2);
  EXPECT_EQ(list.Lookup(7).set, list.Lookup(2).set);
  EXPECT_EQ(cache.size(), 2u);
}

TEST_F(PatternCache, CuttingFailuresReachTheConsole) {
  Surface broken = Frames(1);
  // Frames(1) is 16 by 16, and the red line on row 8 joins the frame to the right border, which
  // makes the cut fail.
  broken.FillRect({0, 8, 28, 9}, 0x0000FF);  // a line from the frame to the right border
  Write("broken.bmp", Bmp24(broken), 1000000);
  TPatCache cache(files_);
  std::vector<std::string> console;
  TPatRects& set = cache.MakeAllSpPats(Inside("broken.bmp"), console);
  EXPECT_EQ(console, (std::vector<std::string>{"fail to q"}));
  EXPECT_EQ(set.Elements, (std::vector<TPatElem>{{1, 1, 16, 16, 0}}));
}

TEST_F(PatternCache, UnreadableFilesThrowAndLeaveNoEntry) {
  // 60 bytes hold the 54-byte header but not the pixels it promises.
  Write("damaged.bmp", Bmp24(Frames(1)).substr(0, 60), 1000000);
  TPatCache cache(files_);
  std::vector<std::string> console;
  EXPECT_THROW(cache.MakeAllSpPats(Inside("missing.bmp"), console), platform::FileError);
  EXPECT_THROW(cache.MakeAllSpPats(Inside("damaged.bmp"), console), ImageError);
  EXPECT_EQ(cache.size(), 0u);
  // A file that breaks after it was cut keeps its last good set.
  Write("chara.bmp", Bmp24(Frames(2)), 1000000);
  TPatRects& set = cache.MakeAllSpPats(Inside("chara.bmp"), console);
  // The new stamp forces a reread of a two-byte file, which throws, while the set cut before stays
  // as it was.
  Write("chara.bmp", "BM", 3000000);
  EXPECT_THROW(cache.MakeAllSpPats(Inside("chara.bmp"), console), ImageError);
  EXPECT_EQ(set.Elements.size(), 2u);
  EXPECT_EQ(cache.size(), 1u);
}

}  // namespace
}  // namespace pelka::graphics
