// The project manager on a scratch folder: project files made and stamped, pages listed,
// parameters, the class list, page requests, recent pages and the file fingerprint.
#include "resource/project_manager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "compiler/random.h"
#include "platform/clock.h"
#include "platform/cp932.h"
#include "resource/file_fingerprint.h"
#include "storage/cookies.h"
#include "world_fixture.h"

namespace pelka::resource {
namespace {

using Lines = std::vector<std::string>;

// Time stands still at 4000000000 ticks, a value above the signed 32-bit range. The stamp cases
// expect "4000000000" as the commentID whenever the file keeps none, which is this tick count
// written as unsigned text.
class FixedClock : public platform::Clock {
 public:
  double NowMs() override { return ticks; }
  uint32_t TickCount() override { return ticks; }
  void Sleep(uint32_t) override {}
  uint32_t ticks = 4000000000u;
};

// Counts each ResetWorld call and ignores open requests. The tests expect no reset when the first
// project opens and exactly one when a second project replaces it.
class RecordingOpener : public PageOpener {
 public:
  void ResetWorld() override { ++resets; }
  void RequestOpen(const std::string&, bool) override {}
  int resets = 0;
};

// A kernel with the page class, whose "page" tags make plain resources here.
class ProjectTest : public testing::WorldTest {
 protected:
  // The maker turns each custom-class element into a plain TResource, so the kernel's "page" class
  // needs no script. The current folder is set so that a relative project name resolves inside the
  // scratch folder. The opener must be attached before any open so that resets are counted.
  void SetUp() override {
    world.set_custom_resource_maker(
        [](ResourceWorld& w, const TSGML& element, TClassResource&) -> std::unique_ptr<TResource> {
          return std::make_unique<TResource>(w, element);
        });
    Load(
        "<resourcelist name=\"kernel\"><resourcelist name=\"usrglobal\"></resourcelist>"
        "<classlist name=\"classes\"><classlist name=\"customres\">"
        "<class name=\"page\" src=\"page.pelka\"/></classlist></classlist></resourcelist>");
    files.set_current_folder(folder);
    manager.set_opener(&opener);
  }

  TResource* Find(const std::string& path) { return world.root()->Find(path); }
  // Lists the children of project.pages as "name=src". The result is empty when that list is
  // missing, because the null check stops the loop before it starts.
  Lines PageNames() {
    Lines names;
    auto* pages = dynamic_cast<TResourceList*>(Find("project.pages"));
    for (size_t i = 0; pages && i < pages->ChildCount(); ++i)
      names.push_back(pages->ChildAt(i)->name() + "=" + pages->ChildAt(i)->src());
    return names;
  }
  // The project root holds an empty "pages" list followed by the caller's markup, so parameters
  // and other nodes sit beside the page list.
  void WriteProject(const std::string& name, const std::string& params) {
    WriteFile(name, "<resourcelist name=\"p\"><resourcelist name=\"pages\"></resourcelist>" +
                        params + "</resourcelist>");
  }

  FixedClock clock;
  RecordingOpener opener;
  TPrjManager manager{world, clock};
};

TEST_F(ProjectTest, APageInAnEmptyFolderGetsAFourLineProjectAndIsListed) {
  WriteFile("title.cmml", "<resourcelist name=\"usr\"></resourcelist>");
  manager.openForPage(Path("title.cmml"));
  // The exact bytes are compared: CRLF line ends, and a root tag with a bare name attribute and no
  // value.
  EXPECT_EQ(ReadFile("default.pelkaprj"),
            "<resourcelist name>\r\n <resourcelist name=\"pages\">\r\n </resourcelist>\r\n"
            "</resourcelist>\r\n");
  EXPECT_EQ(manager.project_file(), Path("default.pelkaprj"));
  EXPECT_TRUE(manager.just_opened());
  // The page is named "$page_" plus the file's stem, and its src is the full path.
  EXPECT_EQ(PageNames(), Lines{"$page_title=" + Path("title.cmml")});
  EXPECT_EQ(manager.current_page_name(), "$page_title");
  EXPECT_EQ(Find("project")->src(), Path("default.pelkaprj"));
  EXPECT_NE(Find("project.params"), nullptr) << "an empty parameter list is mounted";
  EXPECT_EQ(opener.resets, 0) << "no project was open";
}

// Only names ending in .cmml, in any case, are listed: "notes.txt" and "c.cmml.bak" are left out,
// while "A.CMML" is kept with its own spelling.
TEST_F(ProjectTest, ScanPagesListsEveryPageFileOnce) {
  WriteFile("b.cmml", "");
  WriteFile("A.CMML", "");
  WriteFile("notes.txt", "");
  WriteFile("c.cmml.bak", "");
  WriteProject("default.pelkaprj", "");
  manager.open(Path("default.pelkaprj"));
  manager.scanPages(Path("b.cmml"));
  EXPECT_EQ(PageNames(), (Lines{"$page_A=" + Path("A.CMML"), "$page_b=" + Path("b.cmml")}));
  EXPECT_EQ(manager.current_page_name(), "$page_b");

  // A rescan starts afresh: a page whose file went is no longer listed.
  std::filesystem::remove(platform::FileSystem().RealPath(Path("b.cmml")));
  // The path is given as "a.cmml" but the file on disk is "A.CMML". The current page is still
  // found because paths are compared in lower case.
  manager.scanPages(Path("a.cmml"));
  EXPECT_EQ(PageNames(), Lines{"$page_A=" + Path("A.CMML")});
  EXPECT_EQ(manager.current_page_name(), "$page_A") << "the page path is compared in lower case";
}

// A clashing name gets "_1", then "_2", and so on. The first entry keeps its bare name.
TEST_F(ProjectTest, PageNamesAreMadeUniqueInTheList) {
  WriteProject("default.pelkaprj", "");
  manager.open(Path("default.pelkaprj"));
  manager.addPage("$page_x", "x.cmml");
  manager.addPage("$page_x", "y.cmml");
  manager.addPage("$page_x", "z.cmml");
  EXPECT_EQ(PageNames(), (Lines{"$page_x=" + Path("x.cmml"), "$page_x_1=" + Path("y.cmml"),
                                "$page_x_2=" + Path("z.cmml")}));
  // "Y.cmml" matches the entry whose src is y.cmml, again through the lower-case comparison.
  manager.findCurrentPage(Path("Y.cmml"));
  EXPECT_EQ(manager.current_page_name(), "$page_x_1");
  // Clearing removes every entry but keeps the list node itself, as the check two lines below
  // shows.
  manager.clearPages();
  EXPECT_TRUE(PageNames().empty());
  EXPECT_NE(Find("project.pages"), nullptr);
}

// When the project file has no "pages" list, getPagesPath falls back to "project" and each added
// page becomes a direct child of the project node.
TEST_F(ProjectTest, WithoutAPageListPagesGoStraightUnderTheProject) {
  WriteFile("default.pelkaprj", "<resourcelist name=\"p\"></resourcelist>");
  manager.open(Path("default.pelkaprj"));
  EXPECT_EQ(manager.getPagesPath(), "project");
  manager.addPage("$page_a", "a.cmml");
  ASSERT_NE(Find("project.$page_a"), nullptr);
  EXPECT_EQ(Find("project.$page_a")->src(), Path("a.cmml"));
}

// A missing file leaves nothing mounted and no project file recorded. Every page then needs a
// reopen, since no project is open.
TEST_F(ProjectTest, OpeningAMissingFileDoesNothing) {
  manager.open(Path("default.pelkaprj"));
  EXPECT_EQ(manager.project_file(), "");
  EXPECT_EQ(Find("project"), nullptr);
  EXPECT_EQ(manager.getParam("savedVersion"), "");
  EXPECT_TRUE(manager.needsReopen(Path("a.cmml")));
}

TEST_F(ProjectTest, ARelativeProjectFileIsTakenInTheCurrentFolder) {
  WriteProject("default.pelkaprj", "");
  manager.open("default.pelkaprj");
  EXPECT_EQ(manager.project_file(), Path("default.pelkaprj"));
}

// Two projects in different folders, each with its own title parameter.
TEST_F(ProjectTest, OpeningAnotherProjectResetsTheWorldAndReplacesTheFirst) {
  std::filesystem::create_directories(platform::FileSystem().RealPath(folder) + "/other");
  WriteProject("default.pelkaprj",
               "<resourcelist name=\"params\"><param name=\"title\" value=\"first\"/>"
               "</resourcelist>");
  WriteProject("other\\default.pelkaprj",
               "<resourcelist name=\"params\"><param name=\"title\" value=\"second\"/>"
               "</resourcelist>");
  manager.open(Path("default.pelkaprj"));
  EXPECT_EQ(opener.resets, 0);
  EXPECT_EQ(manager.getParam("title"), "first");
  // A page in the project's own folder needs no reopen even when its case differs. A page in
  // another folder does need one.
  EXPECT_FALSE(manager.needsReopen(Path("PAGE.cmml")));
  EXPECT_TRUE(manager.needsReopen(Path("other\\page.cmml")));
  // Replacing an open project resets the world once and mounts the new tree in place of the old
  // one, so the root holds a single "project" child.
  manager.open(Path("other\\default.pelkaprj"));
  EXPECT_EQ(opener.resets, 1);
  EXPECT_EQ(manager.getParam("title"), "second");
  EXPECT_EQ(world.root()->FindChild("project"), Find("project")) << "mounted once";
  // Closing unmounts the project node and forgets the file.
  manager.close();
  EXPECT_EQ(Find("project"), nullptr);
  EXPECT_EQ(manager.project_file(), "");
}

// label names the case in failure messages; params is markup placed inside the project root;
// saved_version and comment_id are the expected parameter values after open; warned tells whether
// the newer-version alert must appear.
struct StampCase {
  const char* label;
  const char* params;
  const char* saved_version;
  const char* comment_id;
  bool warned;
};

class ProjectStamp : public ProjectTest, public ::testing::WithParamInterface<StampCase> {};

// After open, savedVersion reads 1080 unless the file holds a larger integer, which is kept and
// raises the warning. For example, 1000 becomes 1080, 1081 stays 1081 with the alert, and "1.5" or
// 99999999999, which are not 32-bit integers, become 1080. A non-empty commentID such as 77 is
// kept; a missing or empty one takes the clock's tick count.
TEST_P(ProjectStamp, OpenStampsTheVersionAndKeepsTheComment) {
  const StampCase& c = GetParam();
  WriteFile("default.pelkaprj",
            std::string("<resourcelist name=\"p\">") + c.params + "</resourcelist>");
  manager.open(Path("default.pelkaprj"));
  EXPECT_EQ(manager.getParam("savedVersion"), c.saved_version) << c.label;
  EXPECT_EQ(manager.getParam("commentID"), c.comment_id) << c.label;
  // The expected alert is converted to CP932 bytes before comparison, because the console's alerts
  // are compared against that encoding.
  const Lines warning = {platform::Utf8ToCp932(
      "このプロジェクトは正常に動作しない可能性があります。Pelkaの最新版をダウンロードしてください"
      "。")};
  EXPECT_EQ(console.Alerts(), c.warned ? warning : Lines{}) << c.label;
}

// Cases are named by index, because the labels contain spaces and apostrophes.
INSTANTIATE_TEST_SUITE_P(
    Project, ProjectStamp,
    ::testing::Values(
        StampCase{"no parameter list", "", "1080", "4000000000", false},
        StampCase{"older version, comment kept",
                  "<resourcelist name=\"params\"><param name=\"savedVersion\" value=\"1000\"/>"
                  "<param name=\"commentID\" value=\"77\"/></resourcelist>",
                  "1080", "77", false},
        StampCase{"not a number",
                  "<resourcelist name=\"params\"><param name=\"savedVersion\" value=\"1.5\"/>"
                  "</resourcelist>",
                  "1080", "4000000000", false},
        StampCase{"beyond the integers",
                  "<resourcelist name=\"params\"><param name=\"savedVersion\" "
                  "value=\"99999999999\"/></resourcelist>",
                  "1080", "4000000000", false},
        StampCase{"the player's own", "<resourcelist name=\"params\"></resourcelist>", "1080",
                  "4000000000", false},
        StampCase{"newer player",
                  "<resourcelist name=\"params\"><param name=\"savedVersion\" value=\"1081\"/>"
                  "<param name=\"commentID\" value=\"\"/></resourcelist>",
                  "1081", "4000000000", true}),
    [](const ::testing::TestParamInfo<StampCase>& info) { return std::to_string(info.index); });

// getParam finds "title" when asked for "TITLE". setParam adds a parameter it cannot find, keeping
// the given name and the value's leading space. The file on disk stays byte for byte the same, so
// parameters change only in the mounted tree.
TEST_F(ProjectTest, ParametersLiveInTheTreeOnly) {
  WriteProject("default.pelkaprj",
               "<resourcelist name=\"params\"><param name=\"title\" value=\"Quest\"/>"
               "</resourcelist>");
  const std::string before = ReadFile("default.pelkaprj");
  manager.open(Path("default.pelkaprj"));
  EXPECT_EQ(manager.getParam("TITLE"), "Quest");
  manager.setParam("title", "Quest II");
  manager.setParam("version", " 2");
  EXPECT_EQ(manager.getParam("title"), "Quest II");
  EXPECT_EQ(manager.getParam("version"), " 2");
  EXPECT_EQ(manager.getParam("author"), "");
  EXPECT_EQ(Find("project.params.version")->name(), "version");
  EXPECT_EQ(ReadFile("default.pelkaprj"), before);
}

// With no project open, setParam creates no project node and getParam still returns empty.
TEST_F(ProjectTest, SetParamWithoutAProjectDoesNothing) {
  manager.setParam("title", "x");
  EXPECT_EQ(manager.getParam("title"), "");
  EXPECT_EQ(Find("project"), nullptr);
}

// Asking before any project is open returns null and raises one alert. After open, the list is
// absent until the first request, which creates project.classes. Later requests return the same
// pointer and raise no further alert.
TEST_F(ProjectTest, TheClassListIsMadeOnFirstRequest) {
  EXPECT_EQ(manager.getClassList(), nullptr);
  EXPECT_EQ(console.Alerts(), Lines{"TPrjManager.getClassList :: !?"});
  WriteProject("default.pelkaprj", "");
  manager.open(Path("default.pelkaprj"));
  EXPECT_EQ(Find("project.classes"), nullptr);
  TResourceList* classes = manager.getClassList();
  ASSERT_NE(classes, nullptr);
  EXPECT_EQ(classes, Find("project.classes"));
  EXPECT_EQ(manager.getClassList(), classes);
  EXPECT_EQ(console.Alerts().size(), 1u);
}

// The list holds at most nine pages, so adding p10 drops p1. Re-adding p5 in a different case
// removes the old entry and puts the new spelling at the front, leaving the size at nine.
TEST(RecentPages, TheTenthDistinctPageDropsTheOldest) {
  RecentPages recent;
  for (int i = 1; i <= 10; ++i)
    recent.addRecentPage("\\g\\p" + std::to_string(i) + ".cmml");
  ASSERT_EQ(recent.pages().size(), 9u);
  EXPECT_EQ(recent.pages().front(), "\\g\\p10.cmml");
  EXPECT_EQ(recent.pages().back(), "\\g\\p2.cmml");
  recent.addRecentPage("\\G\\P5.cmml");
  ASSERT_EQ(recent.pages().size(), 9u);
  EXPECT_EQ(recent.pages()[0], "\\G\\P5.cmml") << "moved to the front in its new spelling";
  EXPECT_EQ(recent.pages()[1], "\\g\\p10.cmml");
  EXPECT_EQ(std::count(recent.pages().begin(), recent.pages().end(), "\\g\\p5.cmml"), 0);
}

// Loading replaces what was there, so "old.cmml" is gone. Relative cookie values resolve inside
// the folder, and the entry for the missing gone.cmml is skipped. RecentPage3 is read despite the
// gap at 2. The second a.cmml, at index 10, does not appear.
TEST_F(ProjectTest, RecentPagesComeFromTheCookiesOfExistingFiles) {
  WriteFile("a.cmml", "");
  WriteFile("b.cmml", "");
  files.CreateFolder(Path("Kernel"));
  WriteFile("Kernel\\Cookies.ini",
            "env:RecentPage0=a.cmml\r\nenv:RecentPage1=gone.cmml\r\nenv:RecentPage3=" +
                Path("b.cmml") + "\r\nenv:RecentPage10=a.cmml\r\n");
  storage::Cookies cookies;
  cookies.LoadCookies(files, folder);
  RecentPages& recent = manager.recent_pages();
  recent.addRecentPage("old.cmml");
  recent.loadRecentPages(cookies, files, folder);
  EXPECT_EQ(recent.pages(), (Lines{Path("a.cmml"), Path("b.cmml")}));
}

// The fingerprint as the algorithm states it, apart from the generator the code uses; `last`
// receives the generator's final state.
uint32_t ReferenceFingerprint(const std::string& bytes, uint32_t* last = nullptr) {
  // For each byte, the seed is the byte times its index, xored with 123459876. The first byte's
  // index is 0, so its seed is always 123459876 whatever the byte is. Each draw multiplies by
  // 48828125 and keeps the low 30 bits. After one discarded draw, k = draw / 357913941 is 0 to 3,
  // so 1 to 4 further draws are added into a sum that wraps at 2^32.
  uint32_t sum = 0;
  uint32_t seed = 0;
  for (size_t i = 0; i < bytes.size(); ++i) {
    seed =
        (static_cast<uint32_t>(static_cast<unsigned char>(bytes[i])) * static_cast<uint32_t>(i)) ^
        123459876u;
    auto draw = [&seed] { return seed = seed * 48828125u & 1073741823u; };
    draw();
    const uint32_t k = draw() / 357913941u;
    for (uint32_t n = 0; n <= k; ++n)
      sum += draw();
  }
  if (last) *last = seed;
  return sum;
}

// The file's bytes include a CP932 pair (0x82 0xa0) and CRLF ends, so they are hashed as stored
// rather than as text.
TEST_F(ProjectTest, FingerprintsCountEachFileOnceAndMissingFilesAsZero) {
  const std::string text = "extends Object;\r\n\x82\xa0 function f() { return 1; }\r\n";
  WriteFile("a.pelka", text);
  WriteFile("empty.pelka", "");
  Load(
      "<resourcelist name=\"k\"><resourcelist name=\"usrglobal\"></resourcelist>"
      "<class name=\"a\" src=\"a.pelka\"/><class name=\"b\" src=\"A.PELKA\"/>"
      "<class name=\"e\" src=\"empty.pelka\"/><class name=\"m\" src=\"missing.pelka\"/>"
      "</resourcelist>");
  std::vector<std::string> collected;
  // a.pelka and A.PELKA name one file, so it is counted once and the whole fingerprint equals that
  // single text's. The empty and missing files add zero.
  const uint32_t fingerprint = SubtreeFingerprint(world, *world.root(), &collected);
  EXPECT_EQ(fingerprint, ReferenceFingerprint(text));
  EXPECT_NE(fingerprint, 0u);
  // The collected list holds each distinct path once, including the missing file. A "hashCode .."
  // line is logged only for files that exist, empty ones included.
  EXPECT_EQ(collected, (Lines{Path("a.pelka"), Path("empty.pelka"), Path("missing.pelka")}));
  Lines hash_lines;
  for (const auto& line : console.lines) {
    if (line.text.rfind("hashCode ..", 0) == 0) hash_lines.push_back(line.text);
  }
  EXPECT_EQ(hash_lines,
            (Lines{"hashCode .." + Path("a.pelka"), "hashCode .." + Path("empty.pelka")}));

  EXPECT_EQ(FileFingerprint(""), 0u);
  EXPECT_EQ(FileFingerprint(text + text), ReferenceFingerprint(text + text));
}

// FileFingerprint draws from the script's shared generator. After the generator is reset, its
// state must end equal to the reference's final seed.
TEST(FileFingerprint, TheGeneratorIsLeftInTheStateOfTheLastDraw) {
  uint32_t last = 0;
  const uint32_t expected = ReferenceFingerprint("\xff\x01xyz", &last);
  compiler::ScriptRandom() = compiler::RandomGenerator();
  EXPECT_EQ(FileFingerprint("\xff\x01xyz"), expected);
  EXPECT_EQ(compiler::ScriptRandom().state(), last);
}

// The displayed number starts from the fingerprint xored with 123459876 and takes five generator
// steps. For fingerprint 123459876 the seed is 0, which stays 0 through every step, so the
// displayed number is 0.
TEST(FileFingerprint, TheDisplayedNumberIsTheFifthDrawFromTheFingerprint) {
  for (uint32_t fingerprint : {0u, 1u, 123459876u, 0xFFFFFFFFu}) {
    uint32_t seed = fingerprint ^ 123459876u;
    for (int draw = 0; draw < 5; ++draw)
      seed = seed * 48828125u & 1073741823u;
    EXPECT_EQ(DisplayedNumber(fingerprint), seed) << fingerprint;
  }
}

// Opening sums the fingerprint of the project file and of each file named by a src in its tree.
// project_files starts with the "$$$project files" header line. computeFingerprint on a single
// node covers only the files beneath that node.
TEST_F(ProjectTest, OpeningAProjectFingerprintsItsFiles) {
  WriteFile("a.cmml", "page a");
  WriteProject("default.pelkaprj", "<param name=\"x\" src=\"a.cmml\"/>");
  manager.open(Path("default.pelkaprj"));
  EXPECT_EQ(manager.fingerprint(),
            ReferenceFingerprint(ReadFile("default.pelkaprj")) + ReferenceFingerprint("page a"));
  EXPECT_EQ(manager.project_files(),
            (Lines{"$$$project files", Path("default.pelkaprj"), Path("a.cmml")}));
  EXPECT_EQ(manager.computeFingerprint(*Find("project.x")), ReferenceFingerprint("page a"));
}

}  // namespace
}  // namespace pelka::resource
