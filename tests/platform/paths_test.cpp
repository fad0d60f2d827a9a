/*
 * These tests cover path helpers for backslash-separated CP932 paths, where the trail byte of a
 * double-byte character can equal a backslash or an ASCII letter. Such a trail byte must never be
 * read as a separator or changed in case. Table tests fix the result of each function on edge
 * cases. Two seeded random tests check invariants that hold on arbitrary bytes, and check that
 * RelativePath followed by ResolvePath gives back the original path. A final test passes names
 * that end in such a trail byte through the functions that combine paths.
 */
#include "platform/paths.h"

#include <gtest/gtest.h>

#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "platform/cp932.h"

namespace pelka::platform {
namespace {

// Test texts are written in UTF-8 and used as CP932. "ソ" is 0x83 0x5C and "表" is 0x95 0x5C:
// their trail byte is a backslash. "ア" is 0x83 0x41: its trail byte is an 'A'.
std::string Cp(const char* utf8) {
  // The conversion lets multibyte cases be written readably in UTF-8 while testing the CP932
  // bytes.
  return Utf8ToCp932(utf8);
}

// "C:\" followed by the lone lead byte of "ソ": a byte-wise prefix of "C:\ソ...".
const std::string kLoneLead = "C:\\\x83";

// Unary holds an input and the expected result of a one-argument helper. Binary adds a second
// path, used as the base, and Predicate holds two strings and the expected answer.
struct Unary {
  std::string path;
  std::string expected;
};

struct Binary {
  std::string path;
  std::string other;
  std::string expected;
};

struct Predicate {
  std::string a;
  std::string b;
  bool expected;
};

// Only ASCII A to Z are lowered. The 'B' after "ア" becomes 'b', but the 'A' trail byte inside "ア"
// and the full-width letters are left as they are.
TEST(Paths, ToLowerAscii) {
  const Unary cases[] = {
      {"Kernel\\IMAGES\\404.BMP", "kernel\\images\\404.bmp"},
      {Cp("アB"), Cp("アb")},
      {Cp("ＡＢ"), Cp("ＡＢ")},
      {"", ""},
  };
  for (const Unary& c : cases)
    EXPECT_EQ(ToLowerAscii(c.path), c.expected) << c.path;
}

// Every separator backslash splits, so empty pieces are kept for leading, doubled and trailing
// backslashes, and "" gives one empty piece. Joining with backslashes rebuilds the input.
// Trail-byte backslashes in "ソ" and "表" do not split.
TEST(Paths, SplitPath) {
  const struct {
    std::string path;
    std::vector<std::string> pieces;
  } cases[] = {
      {"a\\b", {"a", "b"}},
      {"", {""}},
      {"\\x", {"", "x"}},
      {"a\\\\b\\", {"a", "", "b", ""}},
      {Cp("ソフト\\表.bmp"), {Cp("ソフト"), Cp("表.bmp")}},
      {Cp("..\\ソ\\.\\表"), {"..", Cp("ソ"), ".", Cp("表")}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(SplitPath(c.path), c.pieces) << c.path;
}

// The result is the text after the last separator or drive colon, cut at its last dot. So
// ".hidden" gives "", a dot in a folder name is ignored, and "C:name.txt" gives "name".
TEST(Paths, BaseNameNoExt) {
  const Unary cases[] = {
      {"C:\\game\\img\\a.bmp", "a"},
      {"C:\\game\\a.b.bmp", "a.b"},
      {"C:\\game\\noext", "noext"},
      {"C:\\game\\trailingdot.", "trailingdot"},
      {"C:\\game\\.hidden", ""},
      {"C:\\game.d\\file", "file"},
      {"plain.cmml", "plain"},
      {"C:name.txt", "name"},
      {"C:\\game\\", ""},
      {"", ""},
      {Cp("ソフト\\表.bmp"), Cp("表")},
      {Cp("C:\\ソ.bmp"), Cp("ソ")},
      {Cp("ソ.bmp"), Cp("ソ")},
      {Cp("表"), Cp("表")},
  };
  for (const Unary& c : cases)
    EXPECT_EQ(BaseNameNoExt(c.path), c.expected) << c.path;
}

// A drive letter followed by a backslash is absolute, and so is a leading backslash. "C:name" and
// "C:" are not, and neither is a digit or a double-byte character before the colon.
TEST(Paths, IsAbsolutePath) {
  const struct {
    std::string path;
    bool absolute;
  } cases[] = {
      {"C:\\game", true},
      {"c:\\", true},
      {"C:name", false},
      {"C:", false},
      {"\\home\\a\\game", true},
      {"\\\\server\\share", true},
      {"\\", true},
      {"img\\a.bmp", false},
      {"1:\\x", false},
      {"", false},
      {Cp("ソ\\x"), false},
      {Cp("\\ソフト\\表.bmp"), true},
      {Cp("表:\\x"), false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(IsAbsolutePath(c.path), c.absolute) << c.path;
}

// Exactly one separator backslash is removed, so "\\" becomes empty and a doubled backslash keeps
// one. A final 0x5C that is the trail byte of "ソ" stays.
TEST(Paths, StripTrailingBackslash) {
  const Unary cases[] = {
      {"", ""},
      {"C:\\game\\", "C:\\game"},
      {"C:\\game", "C:\\game"},
      {"C:\\game\\\\", "C:\\game\\"},
      {"\\", ""},
      {Cp("ソ"), Cp("ソ")},
      {Cp("C:\\ソフト\\表"), Cp("C:\\ソフト\\表")},
      {Cp("C:\\ソ\\"), Cp("C:\\ソ")},
  };
  for (const Unary& c : cases)
    EXPECT_EQ(StripTrailingBackslash(c.path), c.expected) << c.path;
}

// One trailing separator is dropped first, then the text is cut at the last separator. "C:\\game"
// gives "C:", "C:" and "\\home" give "", and "\\\\server\\share" gives "\\\\server".
TEST(Paths, ParentDir) {
  const Unary cases[] = {
      {"C:\\game\\stage", "C:\\game"},
      {"C:\\game\\stage\\", "C:\\game"},
      {"C:\\game", "C:"},
      {"C:", ""},
      {"\\home\\a", "\\home"},
      {"\\home", ""},
      {"\\\\server\\share", "\\\\server"},
      {"a", ""},
      {"", ""},
      {Cp("ソフト\\表.bmp"), Cp("ソフト")},
      {Cp("C:\\ソ\\表"), Cp("C:\\ソ")},
      {Cp("C:\\ソ"), "C:"},
      {Cp("C:\\ソ\\"), "C:"},
      {Cp("表"), ""},
  };
  for (const Unary& c : cases)
    EXPECT_EQ(ParentDir(c.path), c.expected) << c.path;
}

// An absolute path is returned unchanged, and an empty path or a relative path with an empty base
// gives "". Otherwise the path is appended to the base and "." and ".." are folded. ".." stops at
// the root, so "..\\..\\..\\x" against "\\home\\a" gives "\\x". Doubled and trailing backslashes
// are kept, and "C:x" counts as relative.
TEST(Paths, ResolvePath) {
  const Binary cases[] = {
      {"img\\a.bmp", "C:\\game\\", "C:\\game\\img\\a.bmp"},
      {"..\\b.cmml", "C:\\game\\stage", "C:\\game\\b.cmml"},
      {".\\x", "C:\\g", "C:\\g\\x"},
      {"D:\\x", "C:\\game", "D:\\x"},
      {"D:\\x", "", "D:\\x"},
      {"\\home\\a", "C:\\game", "\\home\\a"},
      {"x", "", ""},
      {"", "C:\\game", ""},
      {"img\\..\\..\\x", "C:\\game\\stage", "C:\\game\\x"},
      {"..\\..\\..\\x", "\\home\\a", "\\x"},
      {"x", "\\", "\\x"},
      {"a\\\\b", "C:\\g", "C:\\g\\a\\\\b"},
      {"img\\", "C:\\g", "C:\\g\\img\\"},
      {"C:x", "\\home", "\\home\\C:x"},
      {Cp("ソフト\\表.bmp"), "C:\\g", Cp("C:\\g\\ソフト\\表.bmp")},
      {Cp("..\\表.bmp"), Cp("C:\\ソフト\\ソ"), Cp("C:\\ソフト\\表.bmp")},
      {Cp("ソ\\..\\表"), Cp("\\home\\ソ\\"), Cp("\\home\\ソ\\表")},
      {"..\\x", Cp("\\home\\ソ"), "\\home\\x"},
  };
  for (const Binary& c : cases) {
    EXPECT_EQ(ResolvePath(c.path, c.other), c.expected) << c.path << " against " << c.other;
  }
}

// Relative inputs and inputs on another root are returned unchanged. Otherwise whole pieces are
// compared without regard to case, and each leftover base piece becomes "..\\". For example,
// "C:\\lib\\k.pelka" from "C:\\game\\stage" gives two "..\\" and then "lib\\k.pelka". With
// kLoneLead, the lone lead byte does not match "ソ", so that piece costs one "..".
TEST(Paths, RelativePath) {
  const Binary cases[] = {
      {"C:\\game\\img\\a.bmp", "C:\\game", "img\\a.bmp"},
      {"C:\\lib\\k.pelka", "C:\\game\\stage", "..\\..\\lib\\k.pelka"},
      {"D:\\x", "C:\\game", "D:\\x"},
      {"C:\\game", "C:\\game\\stage", "..\\"},
      {"C:\\GAME\\img\\a.bmp", "c:\\game\\", "img\\a.bmp"},
      {"C:\\game\\", "C:\\game", ""},
      {"C:\\gamex\\a", "C:\\game", "..\\gamex\\a"},
      {"img\\a.bmp", "C:\\game", "img\\a.bmp"},
      {"", "C:\\game", ""},
      {"\\home\\a\\b", "\\home\\c", "..\\a\\b"},
      {"\\usr\\x", "\\home", "\\usr\\x"},
      {"\\home\\a\\", "\\", "home\\a"},
      {"\\home\\a", "", "\\home\\a"},
      {"\\\\server\\x", "", "\\\\server\\x"},
      {Cp("C:\\ソフト\\表.bmp"), Cp("C:\\ソフト"), Cp("表.bmp")},
      {Cp("C:\\ソフト\\表.bmp"), Cp("C:\\ソフト\\ソ"), Cp("..\\表.bmp")},
      {Cp("C:\\ソ\\表"), kLoneLead, Cp("..\\ソ\\表")},
      {Cp("C:\\表"), Cp("C:\\表\\ソ\\"), "..\\"},
  };
  for (const Binary& c : cases) {
    EXPECT_EQ(RelativePath(c.path, c.other), c.expected) << c.path << " to " << c.other;
  }
}

// Any string starts with the empty prefix. A prefix that ends partway through a character fails,
// and so does one whose trail byte differs only in case.
TEST(Paths, StartsWithCI) {
  const Predicate cases[] = {
      {"Kernel\\images", "kernel", true},
      {"kernel\\resource.pelkares", "KERNEL\\", true},
      {"abc", "abcd", false},
      {"abc", "", true},
      {"", "", true},
      {"abc", "b", false},
      {Cp("アB"), Cp("アb"), true},
      {Cp("ア"), "\x83\x61", false},
      {Cp("ソフト"), "\x83", false},
      {Cp("ソフト"), Cp("ソ"), true},
  };
  for (const Predicate& c : cases)
    EXPECT_EQ(StartsWithCI(c.a, c.b), c.expected) << c.a;
}

// Whole pieces are compared without regard to case, and a trailing backslash is ignored, so
// "gamex" is not inside "game". "\\" contains rooted paths but not drive paths, and an empty base
// contains only "".
TEST(Paths, IsSameOrInside) {
  const Predicate cases[] = {
      {"C:\\gamex\\a", "C:\\game", false},
      {"C:\\GAME\\a", "c:\\game\\", true},
      {"C:\\game", "C:\\game", true},
      {"C:\\game\\", "c:\\GAME", true},
      {"C:\\game", "C:\\game\\a", false},
      {"C:\\game\\a\\b", "C:\\game", true},
      {"\\home\\a", "\\", true},
      {"C:\\x", "\\", false},
      {"\\home\\a", "", false},
      {"", "", true},
      {Cp("C:\\ソフト\\表.bmp"), Cp("C:\\ソフト"), true},
      {Cp("C:\\ソフト\\表.bmp"), Cp("c:\\ソフト\\"), true},
      {Cp("C:\\ソフト"), Cp("C:\\ソ"), false},
      {Cp("C:\\ソ\\a"), kLoneLead, false},
      {Cp("C:\\ア\\a"), "C:\\\x83\x61", false},
  };
  for (const Predicate& c : cases) {
    EXPECT_EQ(IsSameOrInside(c.a, c.b), c.expected) << c.a << " in " << c.b;
  }
}

// Case is ignored and one trailing backslash is ignored, but a doubled one is not. A lone lead
// byte or a trail byte differing only in case breaks the match.
TEST(Paths, SamePath) {
  const Predicate cases[] = {
      {"C:\\Game\\", "c:\\game", true},
      {"C:\\game\\\\", "C:\\game", false},
      {"C:\\game", "C:\\games", false},
      {"", "", true},
      {Cp("C:\\ソフト\\表.BMP"), Cp("c:\\ソフト\\表.bmp"), true},
      {Cp("ソ\\"), Cp("ソ"), true},
      {Cp("ソ"), "\x83", false},
      {Cp("ア"), "\x83\x61", false},
  };
  for (const Predicate& c : cases)
    EXPECT_EQ(SamePath(c.a, c.b), c.expected) << c.a;
}

// JoinPieces is the inverse expected of SplitPath, used to check that split pieces rebuild the
// input.
std::string JoinPieces(const std::vector<std::string>& pieces) {
  std::string joined;
  for (size_t i = 0; i < pieces.size(); ++i)
    joined += (i == 0 ? "" : "\\") + pieces[i];
  return joined;
}

// Arbitrary byte strings, rich in backslashes, letters and lead bytes, never break the operations.
TEST(Paths, RandomBytesKeepTheInvariants) {
  // The alphabet includes the lead bytes named above, so random strings contain lone lead bytes
  // and trail bytes that equal a backslash or a letter. The fixed seed makes a failure repeat.
  const std::string alphabet = std::string("\\\\aA.:C") + "\x83\x95\xFC\x41\x5C\x7F";
  std::mt19937 random(5);
  std::uniform_int_distribution<size_t> pick(0, alphabet.size() - 1);
  std::uniform_int_distribution<int> length(0, 12);
  for (int round = 0; round < 20000; ++round) {
    std::string path(length(random), '\0');
    for (char& c : path)
      c = alphabet[pick(random)];
    std::string other(length(random), '\0');
    for (char& c : other)
      c = alphabet[pick(random)];
    SCOPED_TRACE(path);
    ASSERT_EQ(JoinPieces(SplitPath(path)), path);
    const std::string stripped = StripTrailingBackslash(path);
    ASSERT_TRUE(stripped == path || stripped + "\\" == path);
    // The parent must be a byte prefix of the path.
    ASSERT_EQ(path.compare(0, ParentDir(path).size(), ParentDir(path)), 0);
    // Lowering must not change the number of decoded characters, so no trail byte may be lowered.
    ASSERT_EQ(DecodeCp932(ToLowerAscii(path)).size(), DecodeCp932(path).size());
    ASSERT_TRUE(SamePath(path, ToLowerAscii(path)));
    ASSERT_TRUE(IsSameOrInside(path, path));
    ASSERT_TRUE(StartsWithCI(path, ToLowerAscii(path)));
    ASSERT_LE(BaseNameNoExt(path).size(), path.size());
    const std::string resolved = ResolvePath(path, other);
    const std::string relative = RelativePath(path, other);
    // Resolving leaves an absolute path unchanged, and RelativePath leaves a relative path
    // unchanged, whatever the other string is.
    if (IsAbsolutePath(path)) {
      ASSERT_EQ(resolved, path);
    } else {
      ASSERT_EQ(relative, path);
    }
  }
}

// Folder names made of double-byte characters whose trail byte is a backslash or a letter.
std::string RandomAbsolutePath(std::mt19937& random) {
  static const char* const kPieces[] = {"a", "A", "b", "ソ", "表", "ア", "ヂ"};
  static const char* const kRoots[] = {"", "C:", "c:", "D:"};
  std::uniform_int_distribution<size_t> piece(0, std::size(kPieces) - 1);
  std::uniform_int_distribution<size_t> root(0, std::size(kRoots) - 1);
  std::uniform_int_distribution<int> count(1, 4);
  std::string path = kRoots[root(random)];
  for (int n = count(random); n > 0; --n) {
    path += "\\";
    for (int k = count(random); k > 0; --k)
      path += Cp(kPieces[piece(random)]);
  }
  return path;
}

TEST(Paths, RelativePathResolvesBackToThePath) {
  std::mt19937 random(54);
  for (int round = 0; round < 5000; ++round) {
    const std::string path = RandomAbsolutePath(random);
    const std::string base = RandomAbsolutePath(random);
    const std::string relative = RelativePath(path, base);
    SCOPED_TRACE(path + " to " + base + " is " + relative);
    // SamePath is needed rather than byte equality, because the result takes the base's spelling.
    // A "c:" path resolved against a "C:" base comes back as "C:".
    if (relative.empty()) {
      ASSERT_TRUE(SamePath(path, base));
    } else {
      ASSERT_TRUE(SamePath(ResolvePath(relative, base), path));
    }
  }
}

// A folder and a file whose names end in the byte 0x5C, through the operations that combine.
TEST(Paths, DoubleByteNamesRoundTrip) {
  // The base's last folder "ソ" ends in 0x5C, so ".." must drop the whole character rather than
  // treat its trail byte as a separator.
  const std::string base = Cp("\\home\\ゲーム\\ソ");
  const std::string relative = Cp("..\\ソフト\\表.bmp");
  const std::string resolved = ResolvePath(relative, base);
  EXPECT_EQ(resolved, Cp("\\home\\ゲーム\\ソフト\\表.bmp"));
  EXPECT_EQ(RelativePath(resolved, base), relative);
  EXPECT_EQ(ParentDir(ParentDir(resolved)), Cp("\\home\\ゲーム"));
  EXPECT_EQ(BaseNameNoExt(resolved), Cp("表"));
  EXPECT_TRUE(IsSameOrInside(resolved, ParentDir(resolved)));
  // ResolvePath keeps the trailing backslash after "表.bmp", and SamePath ignores it.
  EXPECT_TRUE(SamePath(ResolvePath(Cp("ソフト\\表.bmp\\"), Cp("\\home\\ゲーム")), resolved));
}

}  // namespace
}  // namespace pelka::platform
