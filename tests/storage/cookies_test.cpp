/*
 * Checks how Cookies reads and edits the cookie file Kernel\Cookies.ini under a system folder.
 * LoadCookies keeps every line of the file, including lines that hold no setting. GetEnv answers
 * from the first "env:name=value" line whose name matches without regard to letter case. SetEnv
 * drops the lines whose name matches exactly and appends one new line. Each test works in its own
 * scratch folder, named after the test, which holds an empty Kernel folder and is removed again
 * when the test ends.
 */
#include "storage/cookies.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/file_system.h"

namespace pelka::storage {
namespace {

using Lines = std::vector<std::string>;

// A system folder in the scratch area, with or without a cookie file.
class CookieFileTest : public ::testing::Test {
 protected:
  CookieFileTest() {
    // The folder is named after the current test so tests never share a cookie file; remove_all
    // clears whatever an earlier run left there.
    scratch_ = std::filesystem::path(::testing::TempDir()) / "pelka_cookies" /
               ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::filesystem::remove_all(scratch_);
    std::filesystem::create_directories(scratch_ / "Kernel");
    // FileSystem takes paths in its inside form, so the helpers below join backslash-separated
    // parts onto this string rather than onto scratch_.
    folder = platform::FileSystem::ToInsidePath(scratch_.string());
  }
  ~CookieFileTest() override { std::filesystem::remove_all(scratch_); }

  void WriteCookies(const std::string& content) {
    // The Kernel folder already exists from the constructor, so only the file itself is written
    // here.
    files.WriteFile(folder + "\\Kernel\\Cookies.ini", content);
  }

  const std::filesystem::path& scratch() const { return scratch_; }

  platform::FileSystem files;
  std::string folder;
  Cookies cookies;

 private:
  std::filesystem::path scratch_;
};

TEST_F(CookieFileTest, WithoutAFileEveryValueIsEmpty) {
  // A missing file is not an error: loading leaves no lines and every lookup answers the empty
  // string.
  cookies.LoadCookies(files, folder);
  EXPECT_TRUE(cookies.lines().empty());
  EXPECT_EQ(cookies.GetEnv("AutoLoadPage"), "");
  EXPECT_EQ(cookies.GetEnv("RecentPage0"), "");
}

TEST_F(CookieFileTest, LinesEndAtCrLfLfOrCr) {
  // The last line has no terminator and still counts; "plain line" ends at a bare CR rather than
  // running into the next setting.
  WriteCookies("env:a=1\r\nenv:b=2\nplain line\renv:c=3");
  cookies.LoadCookies(files, folder);
  EXPECT_EQ(cookies.lines(), (Lines{"env:a=1", "env:b=2", "plain line", "env:c=3"}));
  EXPECT_EQ(cookies.GetEnv("c"), "3");
}

TEST_F(CookieFileTest, TheFileIsFoundWhateverTheLetterCaseOfItsName) {
  // Both the folder and the file name are given in different letter case from the fixture's, so
  // the load has to match names case-insensitively to find the file.
  std::filesystem::remove_all(scratch() / "Kernel");
  std::filesystem::create_directories(scratch() / "kernel");
  files.WriteFile(folder + "\\kernel\\cookies.INI", "env:AutoLoadPage=\\g\\title.cmml\r\n");
  cookies.LoadCookies(files, folder);
  EXPECT_EQ(cookies.GetEnv("AutoLoadPage"), "\\g\\title.cmml");
}

TEST_F(CookieFileTest, AnOversizedFileIsRefusedUnread) {
  // One byte over kMaxCookieFileSize must raise FileError before anything is kept, so no line is
  // left behind.
  WriteCookies(std::string(kMaxCookieFileSize + 1, 'x'));
  EXPECT_THROW(cookies.LoadCookies(files, folder), platform::FileError);
  EXPECT_TRUE(cookies.lines().empty());
}

struct GetEnvCase {
  const char* label;
  Lines lines;
  const char* name;
  const char* value;
};

class CookieValues : public CookieFileTest, public ::testing::WithParamInterface<GetEnvCase> {};

TEST_P(CookieValues, GetEnvReadsTheFirstMatchingLine) {
  const GetEnvCase& c = GetParam();
  std::string content;
  // Every case line is written with CRLF, the same ending the other tests use.
  for (const std::string& line : c.lines)
    content += line + "\r\n";
  WriteCookies(content);
  cookies.LoadCookies(files, folder);
  EXPECT_EQ(cookies.GetEnv(c.name), c.value) << c.label;
}

// The cases show the matching rules: letter case is ignored in both directions, the whole name
// must match (RecentPage10 and Recent are other names), and the value is everything after the
// first '='. Tests are named by index because the labels contain spaces.
INSTANTIATE_TEST_SUITE_P(
    Cookies, CookieValues,
    ::testing::Values(
        GetEnvCase{"as written",
                   {"env:AutoLoadPage=C:\\game\\title.cmml"},
                   "AutoLoadPage",
                   "C:\\game\\title.cmml"},
        GetEnvCase{"lower-case line",
                   {"env:autoloadpage=C:\\game\\title.cmml"},
                   "AutoLoadPage",
                   "C:\\game\\title.cmml"},
        GetEnvCase{"upper-case name", {"env:RecentPage1=a.cmml"}, "RECENTPAGE1", "a.cmml"},
        GetEnvCase{"first of two", {"env:x=1", "env:X=2"}, "x", "1"},
        GetEnvCase{"value holding =", {"env:q=a=b"}, "q", "a=b"},
        GetEnvCase{"empty value", {"env:e="}, "e", ""},
        GetEnvCase{"longer name is another", {"env:RecentPage10=z"}, "RecentPage1", ""},
        GetEnvCase{"shorter name is another", {"env:Recent=z"}, "RecentPage", ""},
        GetEnvCase{"missing", {"env:a=1"}, "b", ""}),
    [](const ::testing::TestParamInfo<GetEnvCase>& info) { return std::to_string(info.index); });

TEST_F(CookieFileTest, LinesWithoutAValueAreKeptButNeverMatch) {
  // Four lines: a section header, a setting with no '=', a line that starts with ';' and not with
  // "env:", and the real setting. The first three never answer, yet all four stay in lines().
  WriteCookies("[section]\r\nenv:AutoLoadPage\r\n; env:x=1\r\nenv:AutoLoadPage=p.cmml\r\n");
  cookies.LoadCookies(files, folder);
  EXPECT_EQ(cookies.GetEnv("AutoLoadPage"), "p.cmml");
  EXPECT_EQ(cookies.GetEnv("x"), "");
  EXPECT_EQ(cookies.lines().size(), 4u);
}

TEST_F(CookieFileTest, SetEnvLeavesOneLineAtTheEnd) {
  WriteCookies("env:AutoLoadPage=a\r\nother\r\nenv:AutoLoadPage=b\r\nenv:autoloadpage=c\r\n");
  cookies.LoadCookies(files, folder);
  // The two exact-case AutoLoadPage lines are removed wherever they sit, and the single new line
  // is appended after everything that remains.
  cookies.SetEnv("AutoLoadPage", "new");
  // The lower-case line differs in case and stays, ahead of the new one, so it now answers.
  EXPECT_EQ(cookies.lines(), (Lines{"other", "env:autoloadpage=c", "env:AutoLoadPage=new"}));
  // GetEnv ignores case and takes the first match, so the surviving "c" line shadows the value
  // just set.
  EXPECT_EQ(cookies.GetEnv("AutoLoadPage"), "c");
}

TEST(CookieNames, SetEnvTakesTheNameAsPlainText) {
  Cookies cookies;
  // No file is loaded; SetEnv works on an empty Cookies. Because "axb" survives the later "a.b",
  // and "a*" is replaced only by "a*", names are compared as plain text with no pattern
  // characters.
  cookies.SetEnv("axb", "1");
  cookies.SetEnv("a.b", "2");
  cookies.SetEnv("a*", "3");
  cookies.SetEnv("a*", "4");
  EXPECT_EQ(cookies.lines(), (Lines{"env:axb=1", "env:a.b=2", "env:a*=4"}));
  EXPECT_EQ(cookies.GetEnv("axb"), "1");
}

}  // namespace
}  // namespace pelka::storage
