/*
 * Tests FileSystem, which takes Windows-style "inside" paths in CP932 and maps them onto a POSIX
 * tree with UTF-8 names, matching each path component without regard to letter case.
 * FileSystemTest builds a fresh temporary folder for each test and reaches it through
 * ToInsidePath. Its helpers read and write the disk directly, so results are checked without going
 * through FileSystem. ConfinedFileSystemTest then uses Confine to limit which folders can be read
 * and written, including through symbolic links and under a growth budget. Between calls the
 * object keeps state, such as the current folder set by set_current_folder and the confinement.
 */
#include "platform/file_system.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/cp932.h"

namespace pelka::platform {
namespace {

// Test texts are written in UTF-8 and used as CP932.
std::string Cp(const char* utf8) {
  // Utf8ToCp932 writes '?' for characters CP932 lacks, so test names must stay within CP932 to be
  // meaningful.
  return Utf8ToCp932(utf8);
}

// A fresh folder with a small game tree, written directly with POSIX names:
//   Kernel/images/404.bmp, Kernel/resource.pelkares, Usr/
class FileSystemTest : public ::testing::Test {
 protected:
  // mkdtemp replaces the XXXXXX in place, so pattern then holds the new folder's path. inside_ is
  // that path as an inside path, for example "/tmp/pelka-fs-ab12cd" becomes "\tmp\pelka-fs-ab12cd"
  // by the rules in InsidePathsOfCommandLinePaths.
  void SetUp() override {
    char pattern[] = "/tmp/pelka-fs-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    root_ = pattern;
    inside_ = FileSystem::ToInsidePath(root_);
    MakeFolder("Kernel/images");
    MakeFolder("Usr");
    MakeFile("Kernel/images/404.bmp", "BM404");
    MakeFile("Kernel/resource.pelkares", "<resourcelist>");
  }
  // remove_all deletes symbolic links themselves, not their targets, so the links made by the
  // confined tests cannot reach anything outside the folder.
  void TearDown() override { std::filesystem::remove_all(root_); }

  void MakeFolder(const std::string& relative) {
    std::filesystem::create_directories(root_ + "/" + relative);
  }
  void MakeFile(const std::string& relative, const std::string& content) {
    // The temporary stream is flushed and closed at the end of the statement, so the file is
    // complete before the next step.
    std::ofstream(root_ + "/" + relative, std::ios::binary) << content;
  }
  // A missing file reads as an empty string, because the failed stream yields no characters.
  std::string Content(const std::string& relative) {
    std::ifstream in(root_ + "/" + relative, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  bool OnDisk(const std::string& relative) {
    return std::filesystem::exists(root_ + "/" + relative);
  }
  // The inside path of a file under the test folder (`relative` in CP932).
  std::string In(const std::string& relative) { return inside_ + "\\" + relative; }

  // Each test gets its own FileSystem and its own folder, so nothing a test does is seen by the
  // next one.
  FileSystem fs_;
  std::string root_;
  std::string inside_;
};

// Each component that exists is matched in any letter case. From the first missing component on,
// the caller's spelling is kept, as in "kernel\Missing\IMAGES" giving /Kernel/Missing/IMAGES. "."
// and ".." are resolved, "/" acts like "\", and doubled or trailing separators are dropped.
TEST_F(FileSystemTest, EachComponentIsMatchedWithoutLetterCase) {
  const struct {
    std::string inside;
    std::string real;
  } cases[] = {
      {"Kernel\\images\\404.bmp", "/Kernel/images/404.bmp"},
      {"kernel\\IMAGES\\404.BMP", "/Kernel/images/404.bmp"},
      {"KERNEL\\resource.PelkaRes", "/Kernel/resource.pelkares"},
      {"kernel\\New.txt", "/Kernel/New.txt"},
      {"kernel\\Missing\\IMAGES", "/Kernel/Missing/IMAGES"},
      {"kernel\\.\\images\\..\\resource.pelkares", "/Kernel/resource.pelkares"},
      {"kernel/images/404.bmp", "/Kernel/images/404.bmp"},
      {"kernel\\\\images\\", "/Kernel/images"},
      {"usr", "/Usr"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(fs_.RealPath(In(c.inside)), root_ + c.real) << c.inside;
  EXPECT_TRUE(fs_.IsFile(In("kernel\\IMAGES\\404.BMP")));
  EXPECT_TRUE(fs_.IsFolder(In("KERNEL\\Images\\")));
  EXPECT_EQ(fs_.ReadFile(In("KERNEL\\IMAGES\\404.bmp")), "BM404");
}

// An exact spelling wins. "dAtA" matches none of the three exactly and resolves to "DATA", the
// first in byte order, since capital letters sort before small ones.
TEST_F(FileSystemTest, CaseVariantsPreferTheExactNameElseTheFirstSorted) {
  for (const char* name : {"data", "Data", "DATA"}) {
    MakeFolder(name);
    MakeFile(std::string(name) + "/which", name);
  }
  EXPECT_EQ(fs_.ReadFile(In("Data\\which")), "Data");
  EXPECT_EQ(fs_.ReadFile(In("data\\which")), "data");
  EXPECT_EQ(fs_.ReadFile(In("dAtA\\which")), "DATA");
}

// CP932 names become UTF-8 on disk, and ListFiles returns them in CP932 again. "ソフトa" still finds
// "ソフトA", because ASCII letters inside a CP932 name match without case.
TEST_F(FileSystemTest, Cp932NamesAreUtf8OnDisk) {
  MakeFolder("ソフト");
  MakeFile("ソフト/表.bmp", "hyou");
  MakeFolder("ソフトA");
  MakeFile("ソフトA/表.BMP", "upper");
  const std::string file = In(Cp("ソフト\\表.bmp"));
  EXPECT_EQ(fs_.RealPath(file), root_ + "/ソフト/表.bmp");
  EXPECT_EQ(fs_.ReadFile(file), "hyou");
  EXPECT_EQ(fs_.ReadFile(In(Cp("ソフトa\\表.bmp"))), "upper");
  EXPECT_TRUE(fs_.IsFolder(In(Cp("ソフト"))));
  EXPECT_EQ(fs_.ListFiles(In(Cp("ソフト")), "bmp"), std::vector<std::string>{Cp("表.bmp")});

  fs_.WriteFile(In(Cp("ソフト\\表2.txt")), Cp("中身"));
  EXPECT_EQ(Content("ソフト/表2.txt"), Cp("中身"));
  fs_.CreateFolder(In(Cp("ソフト\\ソ\\表")));
  EXPECT_TRUE(std::filesystem::is_directory(root_ + "/ソフト/ソ/表"));
}

TEST_F(FileSystemTest, LetterCaseNeverChangesATrailByte) {
  // "ア" is 0x83 0x41; lower-casing its trail byte would give 0x83 0x61, "ヂ".
  MakeFolder("ア");
  // A case-folding compare that also touched trail bytes would find "ア" here.
  EXPECT_FALSE(fs_.Exists(In(Cp("ヂ"))));
  // The missing name keeps the caller's spelling and is written as the UTF-8 of "ヂ".
  EXPECT_EQ(fs_.RealPath(In(Cp("ヂ\\x"))), root_ + "/ヂ/x");
  EXPECT_TRUE(fs_.IsFolder(In(Cp("ア"))));
}

// Disk names that do not survive the trip through CP932 are listed in their CP932 form, with '?'
// where nothing fits. Reading back exactly that listed name must reach the original file. The list
// is sorted, and the extension "TXT" matches ".txt".
TEST_F(FileSystemTest, DiskNamesOutsideCp932AreFoundThroughTheirListedName) {
  MakeFile("wave\u301Cdash.txt", "wave");  // CP932 writes U+301C as 0x8160, which reads U+FF5E
  MakeFile("caf\u00E9.txt", "cafe");       // no CP932 character: listed with '?'
  const std::vector<std::string> listed = fs_.ListFiles(inside_, "TXT");
  const std::vector<std::string> expected = {"caf?.txt",
                                             "wave\x81\x60"
                                             "dash.txt"};
  EXPECT_EQ(listed, expected);
  EXPECT_EQ(fs_.ReadFile(In(listed[0])), "cafe");
  EXPECT_EQ(fs_.ReadFile(In(listed[1])), "wave");
}

// Writes reuse existing folders and files in whatever case they are on disk, and a new file gets
// the caller's spelling. CreateFolder on a folder that already exists in another case neither
// throws nor makes a second folder.
TEST_F(FileSystemTest, FilesAreCreatedInExistingFoldersWhateverTheLetterCase) {
  fs_.WriteFile(In("KERNEL\\Images\\new.txt"), "one");
  EXPECT_EQ(Content("Kernel/images/new.txt"), "one");
  fs_.AppendFile(In("kernel\\images\\NEW.TXT"), "+two");
  EXPECT_EQ(Content("Kernel/images/new.txt"), "one+two");
  fs_.AppendFile(In("kernel\\log.txt"), "first");
  EXPECT_EQ(Content("Kernel/log.txt"), "first");
  fs_.WriteFile(In("kernel\\images\\new.txt"), "replaced");
  EXPECT_EQ(Content("Kernel/images/new.txt"), "replaced");
  fs_.CreateFolder(In("kernel\\IMAGES\\sub\\deeper"));
  EXPECT_TRUE(std::filesystem::is_directory(root_ + "/Kernel/images/sub/deeper"));
  fs_.CreateFolder(In("kernel\\IMAGES\\sub"));
  EXPECT_FALSE(OnDisk("kernel"));
  EXPECT_FALSE(OnDisk("KERNEL"));
}

// A replaced file is whole or absent, never in part, and no temporary file stays behind; it is
// refused where writing is refused.
TEST_F(FileSystemTest, ReplaceFileLeavesOnlyTheWholeFile) {
  fs_.ReplaceFile(In("Usr\\cache.bin"), std::string(100000, 'a'));
  EXPECT_EQ(Content("Usr/cache.bin"), std::string(100000, 'a'));
  fs_.ReplaceFile(In("usr\\CACHE.BIN"), "short");
  EXPECT_EQ(Content("Usr/cache.bin"), "short");
  // A missing parent folder makes the replacement fail rather than be created.
  EXPECT_THROW(fs_.ReplaceFile(In("Usr\\none\\x.bin"), "x"), FileError);
  // From here on, the whole test folder stays readable but only Usr is writable.
  fs_.Confine({inside_}, {In("Usr")});
  EXPECT_THROW(fs_.ReplaceFile(In("Kernel\\x.bin"), "x"), FileError);
  EXPECT_FALSE(OnDisk("Kernel/x.bin"));
  // Only the replaced file may remain in Usr.
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(root_ + "/Usr"))
    names.push_back(entry.path().filename());
  EXPECT_EQ(names, std::vector<std::string>{"cache.bin"});
}

TEST_F(FileSystemTest, WritableFolders) {
  // Only an existing folder counts; a file or a missing path gives false.
  EXPECT_TRUE(fs_.IsWritableFolder(In("usr")));
  EXPECT_FALSE(fs_.IsWritableFolder(In("Kernel\\resource.pelkares")));
  EXPECT_FALSE(fs_.IsWritableFolder(In("missing")));
}

TEST_F(FileSystemTest, MissingFilesAndPathsThatNameNothing) {
  // With no current folder set in this test, a relative name resolves to nothing, as do a drive
  // letter, a UNC share, an empty path and a name with a zero byte. Queries answer false or empty,
  // and reads and copies throw FileError.
  const std::string nothing[] = {
      In("nothing.txt"),
      In("Kernel\\nothing\\x.txt"),
      "C:\\Kernel\\resource.pelkares",
      "\\\\server\\share\\x",
      "relative.txt",
      "",
      In(std::string("a\0b", 3)),
  };
  for (const std::string& path : nothing) {
    SCOPED_TRACE(path);
    EXPECT_FALSE(fs_.Exists(path));
    EXPECT_FALSE(fs_.IsFile(path));
    EXPECT_FALSE(fs_.ModifiedTime(path).has_value());
    EXPECT_FALSE(fs_.DeleteFile(path));
    EXPECT_TRUE(fs_.ListFiles(path, "").empty());
    EXPECT_THROW(fs_.ReadFile(path), FileError);
    EXPECT_THROW(fs_.CopyFile(path, In("copy.txt")), FileError);
  }
  EXPECT_EQ(fs_.RealPath("C:\\Kernel"), "");
  EXPECT_THROW(fs_.WriteFile("C:\\x.txt", "x"), FileError);
  EXPECT_THROW(fs_.WriteFile(In("nothing\\x.txt"), "x"), FileError);
  EXPECT_THROW(fs_.AppendFile(In("nothing\\x.txt"), "x"), FileError);
  EXPECT_THROW(fs_.CreateFolder("C:\\folder"), FileError);
  // A failed write or copy leaves no folder or file behind.
  EXPECT_FALSE(OnDisk("nothing"));
  EXPECT_FALSE(OnDisk("copy.txt"));
}

TEST_F(FileSystemTest, ErrorMessagesNameThePathAndTheReason) {
  try {
    fs_.ReadFile(In("Kernel\\gone.bmp"));
    FAIL() << "no error";
  } catch (const FileError& error) {
    // The message quotes the inside path as the caller gave it, followed by the text of the system
    // error.
    EXPECT_EQ(error.message(),
              "Cannot read file \"" + In("Kernel\\gone.bmp") + "\": No such file or directory");
  }
}

// Relative paths start at the current folder, and ".." may leave it.
TEST_F(FileSystemTest, RelativePathsAreTakenInTheCurrentFolder) {
  fs_.set_current_folder(In("kernel"));
  EXPECT_EQ(fs_.ReadFile("images\\404.bmp"), "BM404");
  EXPECT_EQ(fs_.ReadFile("..\\Kernel\\resource.pelkares"), "<resourcelist>");
  fs_.WriteFile("made.txt", "m");
  EXPECT_EQ(Content("Kernel/made.txt"), "m");
}

// The second ReadFile argument is a size limit in bytes that includes its own value: 1000 bytes
// pass with a limit of 1000 and fail with 999, and a limit of 0 still reads an empty file.
TEST_F(FileSystemTest, ReadFileRefusesLargeFilesAndNonFiles) {
  MakeFile("big.bin", std::string(1000, 'x'));
  EXPECT_EQ(fs_.ReadFile(In("big.bin"), 1000).size(), 1000u);
  EXPECT_THROW(fs_.ReadFile(In("big.bin"), 999), FileError);
  EXPECT_THROW(fs_.ReadFile(In("Kernel")), FileError);
  MakeFile("empty", "");
  EXPECT_EQ(fs_.ReadFile(In("empty"), 0), "");
  // A FIFO without a writer would block a plain open; it is refused at once.
  ASSERT_EQ(::mkfifo((root_ + "/pipe").c_str(), 0600), 0);
  EXPECT_THROW(fs_.ReadFile(In("pipe")), FileError);
  EXPECT_THROW(fs_.WriteFile(In("pipe"), "x"), FileError);
  EXPECT_THROW(fs_.WriteFile(In("Kernel"), "x"), FileError);
}

TEST_F(FileSystemTest, StreamsAreUnbufferedAndOpenPlainFilesOnly) {
  StreamFile in = fs_.OpenStream(In("kernel\\IMAGES\\404.BMP"), StreamMode::kRead);
  ASSERT_TRUE(in);
  // Zero-filled so that the five bytes read stay null-terminated for EXPECT_STREQ.
  char text[8] = {};
  // The file holds 5 bytes, so fread returns 5 although 8 were asked for.
  EXPECT_EQ(std::fread(text, 1, sizeof text, in.get()), 5u);
  EXPECT_STREQ(text, "BM404");

  MakeFile("Usr/old.txt", "older text");
  StreamFile out = fs_.OpenStream(In("usr\\OLD.txt"), StreamMode::kWrite);
  ASSERT_TRUE(out);
  EXPECT_EQ(Content("Usr/old.txt"), "") << "opening for writing empties the file";
  ASSERT_EQ(std::fwrite("new", 1, 3, out.get()), 3u);
  // The content is checked while the stream is still open, so the write must already be on disk.
  EXPECT_EQ(Content("Usr/old.txt"), "new") << "each write reaches the file at once";
  StreamFile fresh = fs_.OpenStream(In("usr\\fresh.txt"), StreamMode::kWrite);
  EXPECT_TRUE(fresh);
  EXPECT_TRUE(OnDisk("Usr/fresh.txt"));

  // A FIFO without a writer would block a plain open; it is refused at once.
  ASSERT_EQ(::mkfifo((root_ + "/pipe").c_str(), 0600), 0);
  // Each path is refused for reading and for writing, and writing creates nothing.
  const std::string refused[] = {
      In("pipe"), In("Kernel"), In("nothing\\x.txt"), "C:\\x.txt", "", In(std::string("a\0b", 3)),
  };
  for (const std::string& path : refused) {
    SCOPED_TRACE(path);
    EXPECT_FALSE(fs_.OpenStream(path, StreamMode::kRead));
    EXPECT_FALSE(fs_.OpenStream(path, StreamMode::kWrite));
  }
  EXPECT_FALSE(fs_.OpenStream(In("nothing.txt"), StreamMode::kRead));
  // Opening "a\0b" for writing must not create a file named "a".
  EXPECT_FALSE(OnDisk("a")) << "the name is not cut at the zero byte";
  EXPECT_FALSE(OnDisk("nothing"));
}

// The extension matches without case and with or without a leading dot. Folders such as d.cmml, a
// name that equals the bare extension ("cmml"), and a longer extension ("x.cmmlx") are excluded.
// An empty extension lists every file, and a file path lists nothing.
TEST_F(FileSystemTest, ListFilesByExtension) {
  MakeFolder("game/d.cmml");
  MakeFile("game/b.cmml", "");
  MakeFile("game/A.CMML", "");
  MakeFile("game/c.txt", "");
  MakeFile("game/cmml", "");
  MakeFile("game/x.cmmlx", "");
  const std::vector<std::string> pages = {"A.CMML", "b.cmml"};
  EXPECT_EQ(fs_.ListFiles(In("game"), "cmml"), pages);
  EXPECT_EQ(fs_.ListFiles(In("GAME\\"), ".CMML"), pages);
  const std::vector<std::string> all = {"A.CMML", "b.cmml", "c.txt", "cmml", "x.cmmlx"};
  EXPECT_EQ(fs_.ListFiles(In("game"), ""), all);
  EXPECT_TRUE(fs_.ListFiles(In("game\\c.txt"), "").empty());
}

// Copying over a longer file truncates it, so the 16-byte "old card, longer" becomes the 8-byte
// "new card". Copying a file onto itself under another spelling leaves its content intact.
TEST_F(FileSystemTest, CopyAndDelete) {
  MakeFile("Usr/card.tmp", "new card");
  MakeFile("Usr/card.dat", "old card, longer");
  fs_.CopyFile(In("usr\\CARD.TMP"), In("USR\\card.dat"));
  EXPECT_EQ(Content("Usr/card.dat"), "new card");
  fs_.CopyFile(In("usr\\card.dat"), In("Usr\\Card.Dat"));
  EXPECT_EQ(Content("Usr/card.dat"), "new card");
  fs_.CopyFile(In("usr\\card.dat"), In("usr\\fresh.dat"));
  EXPECT_EQ(Content("Usr/fresh.dat"), "new card");
  EXPECT_THROW(fs_.CopyFile(In("usr\\card.dat"), In("nothing\\x")), FileError);

  // DeleteFile returns true when it removed a file and false when the file was missing, and it
  // throws for a folder, which stays.
  EXPECT_TRUE(fs_.DeleteFile(In("USR\\card.TMP")));
  EXPECT_FALSE(OnDisk("Usr/card.tmp"));
  EXPECT_FALSE(fs_.DeleteFile(In("usr\\card.tmp")));
  EXPECT_THROW(fs_.DeleteFile(In("usr")), FileError);
  EXPECT_TRUE(OnDisk("Usr"));
}

TEST_F(FileSystemTest, ModifiedTime) {
  // utimensat takes access time first and modification time second. ModifiedTime returns
  // nanoseconds: 1234567890 × 1e9 + 123456789 = 1234567890123456789.
  const timespec times[2] = {{1000, 0}, {1234567890, 123456789}};
  ASSERT_EQ(::utimensat(AT_FDCWD, (root_ + "/Usr").c_str(), times, 0), 0);
  EXPECT_EQ(fs_.ModifiedTime(In("usr")), int64_t{1234567890123456789});
  fs_.WriteFile(In("usr\\x.pelka"), "a");
  EXPECT_TRUE(fs_.ModifiedTime(In("USR\\X.PELKA")).has_value());
}

// ToInsidePath is static and normalises without touching the disk: "/.." stays at the root, a
// relative path gets the working folder's inside path in front, and an empty path stays empty.
TEST_F(FileSystemTest, InsidePathsOfCommandLinePaths) {
  char cwd[PATH_MAX];
  ASSERT_NE(::getcwd(cwd, sizeof cwd), nullptr);
  const struct {
    std::string posix;
    std::string inside;
  } cases[] = {
      {"/home/a/game", "\\home\\a\\game"},
      {"/home/a/game/", "\\home\\a\\game"},
      {"//home//a", "\\home\\a"},
      {"/a/./b/../c", "\\a\\c"},
      {"/..", "\\"},
      {"/", "\\"},
      {"/ソフト/表", Cp("\\ソフト\\表")},
      {"game", FileSystem::ToInsidePath(cwd) + "\\game"},
      {"", ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(FileSystem::ToInsidePath(c.posix), c.inside) << c.posix;
  EXPECT_EQ(fs_.RealPath(inside_), root_);
  EXPECT_EQ(fs_.RealPath("\\"), "/");
}

// Names are matched against a folder's listing kept between calls; it follows what this process
// and others add and remove.
TEST_F(FileSystemTest, CaseMatchingFollowsChangesFromThisProcessAndFromOthers) {
  // Before the file exists, the caller's spelling is kept.
  EXPECT_EQ(fs_.RealPath(In("Usr\\NEW.TXT")), root_ + "/Usr/NEW.TXT");
  MakeFile("Usr/new.txt", "by another program");
  // A file made outside FileSystem is matched on the very next call.
  EXPECT_EQ(fs_.RealPath(In("Usr\\NEW.TXT")), root_ + "/Usr/new.txt");
  fs_.WriteFile(In("Usr\\mine.txt"), "by the player");
  EXPECT_EQ(fs_.RealPath(In("Usr\\MINE.TXT")), root_ + "/Usr/mine.txt");
  fs_.CreateFolder(In("Usr\\made"));
  EXPECT_EQ(fs_.RealPath(In("Usr\\MADE\\x")), root_ + "/Usr/made/x");
  EXPECT_TRUE(fs_.DeleteFile(In("Usr\\mine.txt")));
  // Once the file is deleted, the name falls back to the caller's spelling.
  EXPECT_EQ(fs_.RealPath(In("Usr\\MINE.TXT")), root_ + "/Usr/MINE.TXT");
  std::filesystem::remove(root_ + "/Usr/new.txt");
  EXPECT_EQ(fs_.RealPath(In("Usr\\NEW.TXT")), root_ + "/Usr/NEW.TXT");
}

}  // namespace
}  // namespace pelka::platform

namespace pelka::platform {
namespace {

// A game confined to Usr\game, reading the system's Kernel too, beside folders and links that lead
// out of it.
class ConfinedFileSystemTest : public FileSystemTest {
 protected:
  // Usr\game holds pages, a sub folder, a link "out" to Usr\other, and a link named secret.txt to
  // a file at the test root. Confine's first list gives the readable folders and its second the
  // writable ones. The current folder is set first, so relative paths in these tests start in
  // Usr\game.
  void SetUp() override {
    FileSystemTest::SetUp();
    MakeFolder("Usr/game/sub");
    MakeFolder("Usr/other");
    MakeFile("Usr/game/page.cmml", "page");
    MakeFile("Usr/game/sub/deep.cmml", "deep");
    MakeFile("Usr/other/victim.map", "victim");
    MakeFile("secret.txt", "secret");
    std::filesystem::create_symlink(root_ + "/Usr/other", root_ + "/Usr/game/out");
    std::filesystem::create_symlink(root_ + "/secret.txt", root_ + "/Usr/game/secret.txt");
    // A CP932 name whose second byte is a backslash: "ソ" is 0x83 0x5C.
    MakeFolder("Usr/game/" + Cp932ToUtf8(Cp("ソ")));
    fs_.set_current_folder(In("Usr\\game"));
    fs_.Confine({In("Usr\\game"), In("Kernel")}, {In("Usr\\game")});
  }
};

// "..\..\Kernel" leaves the game and re-enters through the readable Kernel, so it passes. The
// sibling folder, the link "out" and the link to secret.txt all lead outside and read as missing.
// So the check follows where a link points, not only how the path is written.
TEST_F(ConfinedFileSystemTest, ReadsOutsideTheGameAndTheSystemReadAsMissing) {
  struct Case {
    std::string path;
    bool readable;
  };
  const Case cases[] = {
      {"page.cmml", true},
      {"sub\\deep.cmml", true},
      {"sub\\..\\page.cmml", true},
      {In("Kernel\\resource.pelkares"), true},
      {"..\\..\\Kernel\\resource.pelkares", true},
      {"..\\other\\victim.map", false},
      {In("Usr\\other\\victim.map"), false},
      {"out\\victim.map", false},
      {"secret.txt", false},
      {In("secret.txt"), false},
      {"..\\..\\secret.txt", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(fs_.IsFile(c.path), c.readable) << c.path;
    EXPECT_EQ(fs_.OpenStream(c.path, StreamMode::kRead) != nullptr, c.readable) << c.path;
    if (c.readable) {
      EXPECT_NO_THROW(fs_.ReadFile(c.path)) << c.path;
    } else {
      EXPECT_THROW(fs_.ReadFile(c.path), FileError) << c.path;
    }
  }
  // A listing or a timestamp outside the readable folders also behaves as missing.
  EXPECT_TRUE(fs_.ListFiles("..\\other", "").empty());
  EXPECT_FALSE(fs_.ModifiedTime("..\\other\\victim.map").has_value());
}

// Kernel is readable but not writable. "ソ\new.txt" must land inside the folder "ソ", whose 0x5C
// trail byte must not be read as a separator.
TEST_F(ConfinedFileSystemTest, WritesGoOnlyIntoTheGame) {
  struct Case {
    std::string path;
    bool writable;
  };
  const Case cases[] = {
      {"new.txt", true},
      {"sub\\new.txt", true},
      {Cp("ソ\\new.txt"), true},
      {"..\\other\\victim.map", false},
      {In("Usr\\other\\victim.map"), false},
      {"out\\victim.map", false},
      {"secret.txt", false},
      {In("Kernel\\resource.pelkares"), false},
      {"sub\\..\\..\\planted.cmml", false},
  };
  for (const Case& c : cases) {
    if (c.writable) {
      EXPECT_NO_THROW(fs_.WriteFile(c.path, "x")) << c.path;
    } else {
      EXPECT_THROW(fs_.WriteFile(c.path, "x"), FileError) << c.path;
      EXPECT_THROW(fs_.AppendFile(c.path, "x"), FileError) << c.path;
      EXPECT_EQ(fs_.OpenStream(c.path, StreamMode::kWrite), nullptr) << c.path;
      EXPECT_THROW(fs_.CopyFile("page.cmml", c.path), FileError) << c.path;
    }
  }
  // Every refused write leaves the files outside exactly as they were.
  EXPECT_EQ(Content("Usr/other/victim.map"), "victim");
  EXPECT_EQ(Content("secret.txt"), "secret");
  EXPECT_EQ(Content("Kernel/resource.pelkares"), "<resourcelist>");
  EXPECT_FALSE(OnDisk("Usr/planted.cmml"));
  EXPECT_EQ(Content("Usr/game/" + Cp932ToUtf8(Cp("ソ")) + "/new.txt"), "x");
  // A refused delete throws instead of returning false.
  EXPECT_THROW(fs_.DeleteFile("..\\other\\victim.map"), FileError);
  EXPECT_THROW(fs_.CreateFolder("..\\made"), FileError);
  EXPECT_FALSE(OnDisk("Usr/made"));
  EXPECT_TRUE(OnDisk("Usr/other/victim.map"));
}

// Links a game ships whose targets outside do not exist yet: every way of writing through them
// fails, and nothing appears outside.
TEST_F(ConfinedFileSystemTest, LinksToMissingFilesOutsideAreNeverFollowed) {
  // These links point at targets that do not exist yet, so any write that followed them would
  // create a file or folder outside.
  std::filesystem::create_symlink(root_ + "/planted.txt", root_ + "/Usr/game/absolute.txt");
  std::filesystem::create_symlink("../../planted-relative.txt", root_ + "/Usr/game/relative.txt");
  std::filesystem::create_symlink(root_ + "/made", root_ + "/Usr/game/folder");
  const std::string cases[] = {"absolute.txt", "ABSOLUTE.TXT", "relative.txt", "folder\\x.txt"};
  for (const std::string& path : cases) {
    EXPECT_THROW(fs_.WriteFile(path, "x"), FileError) << path;
    EXPECT_THROW(fs_.AppendFile(path, "x"), FileError) << path;
    EXPECT_THROW(fs_.CopyFile("page.cmml", path), FileError) << path;
    EXPECT_EQ(fs_.OpenStream(path, StreamMode::kWrite), nullptr) << path;
    EXPECT_EQ(fs_.OpenStream(path, StreamMode::kRead), nullptr) << path;
    EXPECT_FALSE(fs_.IsFile(path)) << path;
  }
  EXPECT_THROW(fs_.CreateFolder("folder\\sub"), FileError);
  // Replacing a file whole puts a file of the game's own in the link's place.
  fs_.ReplaceFile("absolute.txt", "x");
  EXPECT_FALSE(std::filesystem::is_symlink(root_ + "/Usr/game/absolute.txt"));
  EXPECT_EQ(Content("Usr/game/absolute.txt"), "x");
  EXPECT_FALSE(OnDisk("planted.txt"));
  EXPECT_FALSE(OnDisk("planted-relative.txt"));
  EXPECT_FALSE(OnDisk("made"));
}

// What a game adds to its folder counts against its budget; what it empties or deletes gives
// room back, and a write past the budget fails whole with the disk-quota error.
TEST_F(ConfinedFileSystemTest, WritesPastTheGrowthBudgetFail) {
  // Confine's third argument is the budget in bytes of growth. After a.txt takes 60, another 60
  // would make 120 and appending 41 would make 101, so both fail, as does copying a.txt.
  fs_.Confine({In("Usr\\game")}, {In("Usr\\game")}, 100);
  fs_.WriteFile("a.txt", std::string(60, 'a'));
  EXPECT_THROW(fs_.WriteFile("b.txt", std::string(60, 'b')), FileError);
  EXPECT_THROW(fs_.AppendFile("a.txt", std::string(41, 'a')), FileError);
  EXPECT_THROW(fs_.CopyFile("a.txt", "c.txt"), FileError);
  EXPECT_EQ(Content("Usr/game/a.txt"), std::string(60, 'a'));
  try {
    fs_.ReplaceFile("a.txt", std::string(101, 'a'));
    ADD_FAILURE() << "a file past the budget was written";
  } catch (const FileError& error) {
    EXPECT_NE(std::string(error.what()).find(std::strerror(EDQUOT)), std::string::npos)
        << error.what();
  }
  // Replacing a.txt with 100 bytes brings the total to exactly 100, which is allowed. Emptying it
  // then returns all 100.
  fs_.ReplaceFile("a.txt", std::string(100, 'a'));
  fs_.WriteFile("a.txt", "");
  {
    // The stream is closed at the end of the block, before d.txt is deleted.
    StreamFile stream = fs_.OpenStream("d.txt", StreamMode::kWrite);
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(std::fwrite(std::string(100, 'd').data(), 1, 100, stream.get()), 100u);
    // The 100 bytes of d.txt use the whole budget, so one more byte is refused with EDQUOT and
    // fwrite reports 0 written.
    EXPECT_EQ(std::fwrite("d", 1, 1, stream.get()), 0u);
    EXPECT_EQ(errno, EDQUOT);
  }
  EXPECT_TRUE(fs_.DeleteFile("d.txt"));
  // Deleting d.txt gave its 100 bytes back, so appending 100 now fits.
  fs_.AppendFile("a.txt", std::string(100, 'a'));
  EXPECT_EQ(Content("Usr/game/a.txt"), std::string(100, 'a'));
}

// A link inside the game to a file inside is written through to that file.
TEST_F(ConfinedFileSystemTest, LinksThatStayInsideAreFollowed) {
  // The link's target is relative to the link's own folder and stays inside the game.
  std::filesystem::create_symlink("sub/deep.cmml", root_ + "/Usr/game/near.cmml");
  EXPECT_EQ(fs_.ReadFile("near.cmml"), "deep");
  fs_.WriteFile("near.cmml", "rewritten");
  EXPECT_EQ(Content("Usr/game/sub/deep.cmml"), "rewritten");
  // Writing went through the link to its target; the link itself stays in place.
  EXPECT_TRUE(std::filesystem::is_symlink(root_ + "/Usr/game/near.cmml"));
}

}  // namespace
}  // namespace pelka::platform
