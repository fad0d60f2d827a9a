// Pages on the real machine: loading a page into "usr", merging and compiling its classes in the
// project, starting Boot, the start page, page requests from scripts, and the faults a game can
// bring: missing pages, classes that do not compile, markup that is no page.
#include "resource/pages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/cp932.h"
#include "platform/error.h"
#include "resource/class_resource.h"
#include "vm/rtti.h"
#include "world_fixture.h"

namespace pelka::resource {
namespace {

using Lines = std::vector<std::string>;

// Find looks from the root, Compiled needs a class that has compiled, and Logged matches a whole
// console line.
class PagesTest : public ::testing::Test, public testing::PageWorld {
 protected:
  TResource* Find(const std::string& path) { return world.root()->Find(path); }
  bool Compiled(const std::string& path) {
    vm::TRTTI* type = MachineHost::ClassOf(Find(path));
    return type && type->compiled();
  }
  bool Logged(const std::string& text) {
    return std::any_of(console.lines.begin(), console.lines.end(),
                       [&](const auto& line) { return line.text == text; });
  }
  // Writes a class under game whose hp method returns the given number, so such files differ only
  // by that number.
  void WriteHero(const std::string& file, int hp) {
    WriteFile("game\\" + file, "extends classes.lang.Object;\r\nfunction hp() { return " +
                                   std::to_string(hp) + "; }\r\n");
  }
};

TEST_F(PagesTest, RunPageLoadsCompilesAndStartsBoot) {
  WriteHero("Hero.pelka", 5);
  WritePage("a.cmml", {"Hero=Hero.pelka"});
  // runPage takes the page's full path; every check below follows from this one call.
  pages.runPage(Game("a.cmml"));
  EXPECT_TRUE(Alerts().empty()) << Alerts().front();

  ASSERT_NE(Find("usr"), nullptr);
  EXPECT_EQ(Find("usr")->src(), Game("a.cmml"));
  EXPECT_TRUE(pages.classes_ready());
  // The class is copied into project.classes and compiled there, and the alias Hero names that
  // copy.
  EXPECT_TRUE(Compiled("project.classes.Hero"));
  EXPECT_FALSE(Compiled("usr.classes.Hero")) << "the page's own class is only a pattern";
  EXPECT_EQ(world.aliases().Get("Hero"), Find("project.classes.Hero"));

  EXPECT_EQ(pages.page_path(), Game("a.cmml"));
  // Running a page moves the base and current folders to the page's folder and names its project
  // default.pelkaprj there; the page name is $page_ plus the file's stem.
  EXPECT_EQ(world.base_folder(), game_dir);
  EXPECT_EQ(files.current_folder(), game_dir);
  EXPECT_EQ(project.project_file(), Game("default.pelkaprj"));
  EXPECT_EQ(project.current_page_name(), "$page_a");
  EXPECT_EQ(cookies.GetEnv("AutoLoadPage"), Game("a.cmml"));
  EXPECT_EQ(project.recent_pages().pages(), Lines{Game("a.cmml")});
  EXPECT_TRUE(Logged("Loading Page " + Game("a.cmml")));
  EXPECT_NE(Find("usr.global.$screenWidth"), nullptr);
  EXPECT_NE(Find("usr.global.$screenHeight"), nullptr);

  EXPECT_FALSE(shell.page_not_ready);
  EXPECT_FALSE(shell.busy);
  EXPECT_FALSE(project.design_mode());
  ASSERT_NE(machine.RootProcess, nullptr);
  // Each Step gives one pass of Boot's loop, so two steps make $steps 2 while execute ran once.
  Step();
  Step();
  EXPECT_EQ(Global("$runs"), 1);
  EXPECT_EQ(Global("$steps"), 2);
  EXPECT_EQ(GlobalText("$name"), "$page_a");
}

TEST_F(PagesTest, TheSecondPageOfAProjectKeepsTheFirstPagesClassOfTheSameName) {
  WriteHero("HeroA.pelka", 1);
  WriteHero("HeroB.pelka", 2);
  WriteHero("Extra.pelka", 3);
  WritePage("a.cmml", {"Hero=HeroA.pelka"});
  // HERO differs from Hero only in case and still counts as the same class, so the project keeps
  // HeroA; Extra is new and is added after it.
  WritePage("b.cmml", {"HERO=HeroB.pelka", "Extra=Extra.pelka"});
  pages.runPage(Game("a.cmml"));
  pages.runPage(Game("b.cmml"));
  EXPECT_TRUE(Alerts().empty()) << Alerts().front();
  auto* classes = dynamic_cast<TResourceList*>(Find("project.classes"));
  ASSERT_NE(classes, nullptr);
  ASSERT_EQ(classes->ChildCount(), 2u);
  EXPECT_EQ(classes->ChildAt(0)->src(), Game("HeroA.pelka"));
  EXPECT_EQ(classes->ChildAt(1)->src(), Game("Extra.pelka"));
  EXPECT_TRUE(Compiled("project.classes.Extra"));
  EXPECT_EQ(Find("usr")->src(), Game("b.cmml"));
  EXPECT_EQ(project.current_page_name(), "$page_b");
  // Recent pages list the latest page first.
  EXPECT_EQ(project.recent_pages().pages(), (Lines{Game("b.cmml"), Game("a.cmml")}));
}

// The debugger's "mv usr.classes project.classes": a class added to the page after it loaded
// reaches the project compiled; the classes the project has already are left alone.
TEST_F(PagesTest, MovingThePagesClassesCopiesAndCompilesOnlyThoseTheProjectLacks) {
  WriteHero("Hero.pelka", 5);
  WriteHero("Extra.pelka", 7);
  WritePage("a.cmml", {"Hero=Hero.pelka"});
  pages.runPage(Game("a.cmml"));
  ASSERT_TRUE(Alerts().empty()) << Alerts().front();
  // Right after the run, the project has every class of the page, so nothing is moved.
  EXPECT_EQ(pages.MoveClassesToProject(), Lines{});

  Find("usr.classes")
      ->AddChild(ReadResourceText(world, "<class name=\"Extra\" src=\"Extra.pelka\"/>"));
  // Only the new Extra is copied, reported by name and compiled; a second call finds nothing left.
  EXPECT_EQ(pages.MoveClassesToProject(), Lines{"Extra"});
  EXPECT_TRUE(Compiled("project.classes.Extra"));
  EXPECT_TRUE(Compiled("project.classes.Hero"));
  EXPECT_EQ(dynamic_cast<TResourceList*>(Find("project.classes"))->ChildCount(), 2u);
  EXPECT_EQ(pages.MoveClassesToProject(), Lines{});
  EXPECT_TRUE(Alerts().empty()) << Alerts().front();
}

TEST_F(PagesTest, AMissingStartPageIsCreatedWithEightLinesAndRun) {
  // openPageFile creates the missing start page with the lists patterns, classes and gen, and runs
  // it.
  pages.openPageFile(Game("index.cmml"));
  EXPECT_EQ(ReadFile("game\\index.cmml"),
            "<resourcelist name=\"usr\">\r\n <resourcelist name=\"patterns\">\r\n"
            " </resourcelist>\r\n <resourcelist name=\"classes\">\r\n </resourcelist>\r\n"
            " <resourcelist name=\"gen\">\r\n </resourcelist>\r\n</resourcelist>\r\n");
  EXPECT_TRUE(Alerts().empty()) << Alerts().front();
  for (const char* path : {"usr.patterns", "usr.classes", "usr.gen", "usr.global"})
    EXPECT_NE(Find(path), nullptr) << path;
  Step();
  EXPECT_EQ(Global("$runs"), 1);
  // Loaded once to show it and once to run it.
  EXPECT_EQ(
      std::count_if(console.lines.begin(), console.lines.end(),
                    [](const auto& line) { return line.text.rfind("Loading Page ", 0) == 0; }),
      2);
}

TEST_F(PagesTest, AMissingPageIsReportedAndLeavesNothingRunning) {
  WritePage("a.cmml", {});
  pages.runPage(Game("a.cmml"));
  ASSERT_NE(machine.RootProcess, nullptr);
  // A request for a missing page alerts with its path and stops the running game, but leaves usr
  // and the cookie at the old page.
  pages.OpenRequested(Game("gone.cmml"), false);
  EXPECT_EQ(Alerts(), Lines{Game("gone.cmml") + platform::Utf8ToCp932("はありません")});
  EXPECT_TRUE(shell.page_not_ready);
  EXPECT_FALSE(pages.classes_ready());
  EXPECT_EQ(machine.RootProcess, nullptr);
  EXPECT_EQ(Find("usr")->src(), Game("a.cmml")) << "nothing was loaded";
  EXPECT_EQ(cookies.GetEnv("AutoLoadPage"), Game("a.cmml"));
}

TEST_F(PagesTest, AClassThatDoesNotCompileIsReportedAndThePageDoesNotStart) {
  // The parameter list is never closed, so the class does not compile.
  WriteFile("game\\Bad.pelka", "extends classes.lang.Object;\r\nfunction f( {\r\n");
  WritePage("bad.cmml", {"Bad=Bad.pelka"});
  pages.runPage(Game("bad.cmml"));
  const Lines alerts = Alerts();
  EXPECT_NE(std::find(alerts.begin(), alerts.end(), platform::Utf8ToCp932("初期化に失敗しました")),
            alerts.end());
  // A failed Init leaves no root process and the page marked not ready, with the busy flag off.
  EXPECT_EQ(machine.RootProcess, nullptr);
  EXPECT_FALSE(pages.classes_ready());
  EXPECT_TRUE(shell.page_not_ready);
  EXPECT_FALSE(shell.busy);

  // Another game in another folder runs as if nothing had happened.
  std::filesystem::create_directories(files.RealPath(folder) + "/other");
  WriteFile("other\\ok.cmml", "<resourcelist name=\"usr\"></resourcelist>");
  // A page in a different folder, with no classes of its own, starts and runs its Boot.
  pages.runPage(folder + "\\other\\ok.cmml");
  ASSERT_NE(machine.RootProcess, nullptr);
  Step();
  EXPECT_EQ(Global("$runs"), 1);
  EXPECT_FALSE(shell.page_not_ready);
}

TEST_F(PagesTest, MarkupThatIsNoPageIsReportedAndTheAliasesStayOn) {
  WriteFile("game\\junk.cmml", "no tags at all");
  pages.runPage(Game("junk.cmml"));
  // Text without tags gives the single alert Tag Error; the alias switch stays on and nothing
  // runs.
  EXPECT_EQ(Alerts(), Lines{"Tag Error"});
  EXPECT_TRUE(world.alias_switch());
  EXPECT_EQ(machine.RootProcess, nullptr);
}

TEST_F(PagesTest, APageWhoseLinksMultiplyIsRefusedAndTheNextPageRuns) {
  // Each file links the next twice: twenty levels would be a million reads.
  WriteFile("game\\bomb.cmml", "<link src=\"l0.res\"/>");
  for (int level = 0; level < 20; ++level) {
    const std::string next = "l" + std::to_string(level + 1) + ".res";
    WriteFile("game\\l" + std::to_string(level) + ".res", "<resourcelist name=\"l\"><link src=\"" +
                                                              next + "\"/><link src=\"" + next +
                                                              "\"/></resourcelist>");
  }
  WriteFile("game\\l20.res", "<resourcelist name=\"end\"/>");
  // The refusal comes at the 1001st file read, is reported as one alert, and nothing starts.
  pages.runPage(Game("bomb.cmml"));
  const Lines alerts = Alerts();
  ASSERT_EQ(alerts.size(), 1u);
  EXPECT_NE(alerts[0].find(" is one linked file more than the 1000 that one load may read"),
            std::string::npos)
      << alerts[0];
  EXPECT_EQ(machine.RootProcess, nullptr);

  WritePage("ok.cmml", {});
  // The budget belongs to the refused load only, so the next page runs.
  pages.runPage(Game("ok.cmml"));
  ASSERT_NE(machine.RootProcess, nullptr);
  Step();
  EXPECT_EQ(Global("$runs"), 1);
}

TEST_F(PagesTest, StopAndResetThrowTheRunningWorldAway) {
  WritePage("a.cmml", {});
  pages.runPage(Game("a.cmml"));
  Step();
  ASSERT_EQ(Global("$runs"), 1);
  shell.calls.clear();
  // resetWorld stops the process, clears the display list, then stops sound, and empties the
  // globals.
  pages.resetWorld();
  EXPECT_EQ(machine.RootProcess, nullptr);
  EXPECT_EQ(shell.calls, (Lines{"clear display list", "stop sound"}));
  EXPECT_EQ(Global("$runs"), -1) << "global values forget what they held";
  // runCurrentPage runs the page again from the start, so $runs counts from 1 again.
  pages.runCurrentPage();
  Step();
  EXPECT_EQ(Global("$runs"), 1);
}

TEST_F(PagesTest, OpenInRunModeWaitsForTheRequestToBeServed) {
  WritePage("a.cmml", {});
  WritePage("b.cmml", {});
  // $next is set before the run, so Boot's first Step calls Page.open, which only records the
  // request.
  host.EvalStatements("$next = \"b.cmml\";");
  pages.runPage(Game("a.cmml"));
  Step();
  EXPECT_EQ(pages.requested_page(), "b.cmml");
  EXPECT_FALSE(pages.requested_design());
  EXPECT_EQ(Find("usr")->src(), Game("a.cmml")) << "the page opens only when served";
  Step();
  // Boot goes on after its request: its loop takes the second step.
  EXPECT_EQ(Global("$steps"), 2);

  // $next is cleared so that the Boot of page b asks for nothing.
  host.EvalStatements("$next = 0;");
  pages.ServeRequest();
  EXPECT_EQ(Find("usr")->src(), Game("b.cmml"));
  EXPECT_EQ(pages.requested_page(), "");
  Step();
  // $runs reaches 2, so the global kept its value across the change of page.
  EXPECT_EQ(Global("$runs"), 2);
  EXPECT_EQ(GlobalText("$name"), "$page_b");
  EXPECT_TRUE(Alerts().empty()) << Alerts().front();
}

TEST_F(PagesTest, OpenInDesignModeLoadsThePageAndStartsDesign) {
  WritePage("a.cmml", {});
  WritePage("b.cmml", {});
  // loadPage loads without starting; designPage turns on design mode in the project and the shell,
  // and starts Boot's design.
  pages.loadPage(Game("a.cmml"));
  pages.designPage();
  EXPECT_TRUE(project.design_mode());
  EXPECT_TRUE(shell.screen_design);
  Step();
  EXPECT_EQ(Global("$designs"), 1);

  // Page.open from a script in design mode records a request for design.
  ASSERT_EQ(host.EvalStatements("$p = new Page(); $p.open(\"b.cmml\");"), 0);
  EXPECT_TRUE(pages.requested_design());
  shell.calls.clear();
  pages.ServeRequest();
  EXPECT_EQ(Find("usr")->src(), Game("b.cmml"));
  Step();
  EXPECT_EQ(Global("$designs"), 2);
  // Only design ran on page b; execute never ran, so $runs holds no int.
  EXPECT_EQ(Global("$runs"), -1);
  EXPECT_NE(std::find(shell.calls.begin(), shell.calls.end(), "refresh debugger"),
            shell.calls.end());
  EXPECT_NE(std::find(shell.calls.begin(), shell.calls.end(), "sequencer timer"),
            shell.calls.end());
}

TEST_F(PagesTest, ARequestIsServedOnceAtTheNextServing) {
  WritePage("a.cmml", {});
  WritePage("b.cmml", {});
  WritePage("c.cmml", {});
  pages.runPage(Game("a.cmml"));
  // Serving with nothing requested does nothing.
  pages.ServeRequest();
  EXPECT_EQ(Find("usr")->src(), Game("a.cmml")) << "nothing was requested";
  pages.RequestOpen("b.cmml", false);
  // A second request before serving replaces the first.
  pages.RequestOpen("c.cmml", true);
  EXPECT_EQ(Find("usr")->src(), Game("a.cmml")) << "nothing opens before the frame-loop call ends";
  pages.ServeRequest();
  pages.ServeRequest();
  EXPECT_EQ(Find("usr")->src(), Game("c.cmml"));
  EXPECT_TRUE(project.design_mode()) << "the later request, for design, replaced the first";
  // There are two loads, of a and of c: b never loaded, and the second serving found nothing to
  // do.
  EXPECT_EQ(std::count_if(console.lines.begin(), console.lines.end(),
                          [](const auto& line) { return line.text.starts_with("Loading Page "); }),
            2);
  EXPECT_EQ(pages.requested_page(), "");
}

TEST_F(PagesTest, AFailingRequestIsNotServedAgain) {
  // Stopping the game before a run fails here.
  class FailingShell : public testing::RecordingShell {
   public:
    void ClearDisplayList() override { throw platform::Error("no"); }
  } failing;
  // A second TPages over the same world, built with the shell whose clearing throws.
  TPages failing_pages(world, host, project, cookies, failing);
  WritePage("b.cmml", {});
  failing_pages.RequestOpen("b.cmml", false);
  EXPECT_THROW(failing_pages.ServeRequest(), platform::Error);
  // The request is cleared even though serving threw, so the next serving has nothing to do.
  EXPECT_EQ(failing_pages.requested_page(), "");
  EXPECT_NO_THROW(failing_pages.ServeRequest());
}

TEST_F(PagesTest, SystemNativesCloseTheMainWindow) {
  // A global made by one EvalStatements call is still there for the next; exit and openIDE both
  // close the main window.
  EXPECT_EQ(host.EvalStatements("$s = new System(); $s.exit();"), 0) << Alerts().front();
  EXPECT_EQ(shell.closes, 1);
  EXPECT_EQ(host.EvalStatements("$s.openIDE();"), 0);
  EXPECT_EQ(shell.closes, 2);
}

// One start-page case; an empty string stands for no cookie and for no project file.
struct StartCase {
  const char* label;
  const char* cookie;    // AutoLoadPage, or empty
  const char* project;   // the content of game\default.pelkaprj, or none
  const char* expected;  // the start page, relative to the game folder
};

class StartPage : public PagesTest, public ::testing::WithParamInterface<StartCase> {};

TEST_P(StartPage, IsChosenFromProjectCookieAndDefault) {
  const StartCase& c = GetParam();
  // `*c.cookie` is zero only for an empty string.
  if (*c.cookie) cookies.SetEnv("AutoLoadPage", c.cookie);
  if (*c.project) WriteFile("game\\default.pelkaprj", c.project);
  EXPECT_EQ(pages.chooseStartPage(game_dir), Game(c.expected)) << c.label;
  // chooseStartPage also sets $_emChar and $_editMode to 1 in every case.
  EXPECT_EQ(Global("$_emChar"), 1);
  EXPECT_EQ(Global("$_editMode"), 1);
  EXPECT_TRUE(Alerts().empty()) << Alerts().front();
}

// The project's mainPage wins when it names one of its pages; otherwise the project's first page
// is chosen. A mainPage that names nothing falls back to the cookie, not to the first page. With
// no pages listed, the cookie comes next, then index.cmml, even when the project's markup has an
// attribute without a value. Test names are the case indexes.
INSTANTIATE_TEST_SUITE_P(
    Pages, StartPage,
    ::testing::Values(
        StartCase{"nothing named", "", "", "index.cmml"},
        StartCase{"cookie", "last.cmml", "", "last.cmml"},
        StartCase{"main page over the cookie", "last.cmml",
                  "<resourcelist name=\"p\"><resourcelist name=\"pages\">"
                  "<page name=\"$page_intro\" src=\"intro.cmml\"/>"
                  "<page name=\"$page_title\" src=\"title.cmml\"/></resourcelist>"
                  "<resourcelist name=\"params\"><param name=\"mainPage\" value=\"$page_title\"/>"
                  "</resourcelist></resourcelist>",
                  "title.cmml"},
        StartCase{"first page without a main page", "last.cmml",
                  "<resourcelist name=\"p\"><resourcelist name=\"pages\">"
                  "<page name=\"$page_intro\" src=\"intro.cmml\"/>"
                  "<page name=\"$page_title\" src=\"title.cmml\"/></resourcelist></resourcelist>",
                  "intro.cmml"},
        StartCase{"main page naming nothing", "last.cmml",
                  "<resourcelist name=\"p\"><resourcelist name=\"pages\">"
                  "<page name=\"$page_intro\" src=\"intro.cmml\"/></resourcelist>"
                  "<resourcelist name=\"params\"><param name=\"mainPage\" value=\"$page_x\"/>"
                  "</resourcelist></resourcelist>",
                  "last.cmml"},
        StartCase{"empty page list", "",
                  "<resourcelist name>\r\n <resourcelist name=\"pages\">\r\n </resourcelist>\r\n"
                  "</resourcelist>\r\n",
                  "index.cmml"}),
    [](const ::testing::TestParamInfo<StartCase>& info) { return std::to_string(info.index); });

}  // namespace
}  // namespace pelka::resource
