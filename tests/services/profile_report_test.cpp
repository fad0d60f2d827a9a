#include "services/profile_report.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/cp932.h"
#include "profiler_fixture.h"

namespace pelka::services {
namespace {

const std::string kTitles = "No.\t通過回数\t合計ms\t%\t1回平均ms\n";

class ProfileReportTest : public testing::ProfilerTest {
 protected:
  // The report as UTF-8.
  std::string Report() { return platform::Cp932ToUtf8(ProfileReport(profiler)); }
};

// The section numbers of the report's lines, in order.
std::vector<int> Sections(const std::string& report) {
  std::istringstream lines(report);
  std::string line;
  std::getline(lines, line);  // the titles
  std::vector<int> sections;
  while (std::getline(lines, line))
    sections.push_back(std::stoi(line.substr(0, line.find('\t'))));
  return sections;
}

TEST_F(ProfileReportTest, TitlesAreTheSystemsOwnTextsInCp932) {
  const std::string report = ProfileReport(profiler);
  const std::string titles = report.substr(0, report.find('\n') + 1);
  EXPECT_EQ(platform::Cp932ToUtf8(titles), kTitles);
  // "通" is 0x92 0xCA in CP932: the report is the player's own text, converted only when written.
  EXPECT_EQ(titles.substr(4, 2), "\x92\xCA");
}

TEST_F(ProfileReportTest, ListsEachSectionWithPassesInNumberOrder) {
  profiler.ResetSections();
  // Entered again inside itself, section 45 counts its outermost pass only, of 6 ms.
  profiler.BeginSection(45);
  clock.Advance(2);
  profiler.BeginSection(45);
  clock.Advance(3);
  profiler.EndSection(45);
  clock.Advance(1);
  profiler.EndSection(45);
  Pass(45, 3);
  Pass(47, 10);
  // Still open at the end, 47 shows its completed pass only; 48 has none and is left out, as is
  // every section never entered.
  profiler.BeginSection(47);
  profiler.BeginSection(48);
  clock.Advance(101);
  // The report ends section 0, begun by the reset 120 ms ago, so that it has its pass.
  EXPECT_EQ(Report(), kTitles +
                          "0\t1\t120\t100\t120\n"
                          "45\t2\t9\t7.5\t4.5\n"
                          "47\t1\t10\t8.33333\t10\n");
}

TEST_F(ProfileReportTest, WithoutTheWholeMeasurementSectionZeroIsLeftOutAndPercentsAreZero) {
  Pass(63, 4);
  EXPECT_EQ(Report(), kTitles + "63\t1\t4\t0\t4\n");
}

TEST_F(ProfileReportTest, NothingMeasuredGivesTheTitlesOnly) {
  EXPECT_EQ(Report(), kTitles);
}

TEST_F(ProfileReportTest, LinesFollowTheAnalyzersOrder) {
  struct Case {
    const char* order;
    std::function<void(TTimeAnalyzer&)> sort;
    std::vector<int> sections;
  } cases[] = {
      {"number", [](TTimeAnalyzer& a) { a.SortByNumber(); }, {0, 60, 61}},
      // One pass of 100 ms is above ten passes of 50 ms in all. Section 0 is ended by the report,
      // after the sorting, so it sorts as a section without passes: after the others.
      {"average", [](TTimeAnalyzer& a) { a.SortBy(TTimeAnalyzer::kAverageMs); }, {60, 61, 0}},
      {"total", [](TTimeAnalyzer& a) { a.SortBy(TTimeAnalyzer::kTotalMs); }, {60, 61, 0}},
      {"passes", [](TTimeAnalyzer& a) { a.SortBy(TTimeAnalyzer::kPasses); }, {61, 60, 0}},
  };
  for (const Case& c : cases) {
    platform::VirtualClock case_clock;
    TTimeAnalyzer analyzer(case_clock);
    analyzer.ResetSections();
    analyzer.BeginSection(60);
    case_clock.Advance(100);
    analyzer.EndSection(60);
    for (int i = 0; i < 10; ++i) {
      analyzer.BeginSection(61);
      case_clock.Advance(5);
      analyzer.EndSection(61);
    }
    c.sort(analyzer);
    const std::string report = platform::Cp932ToUtf8(ProfileReport(analyzer));
    EXPECT_EQ(Sections(report), c.sections) << c.order << "\n" << report;
    EXPECT_NE(report.find("\n60\t1\t100\t66.6667\t100\n"), std::string::npos) << c.order;
    EXPECT_NE(report.find("\n61\t10\t50\t33.3333\t5\n"), std::string::npos) << c.order;
  }
}

}  // namespace
}  // namespace pelka::services
