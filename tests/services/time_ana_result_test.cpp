// The profiler's results window as a model: its title row, the rows it fills from the profiler,
// the four orders of its buttons and the format of its values.
#include "services/time_ana_result.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "platform/cp932.h"
#include "profiler_fixture.h"

namespace pelka::services {
namespace {

using Lines = std::vector<std::string>;
using Order = TFormTimeAnaResult::Order;

class TimeAnaResultTest : public testing::ProfilerTest {
 protected:
  // Rows 1 to 256 as UTF-8 lines of tab-separated cells, without the empty rows at the end: a
  // row left over from an earlier fill, or an empty row between two sections, shows.
  Lines Rows() const {
    Lines rows;
    for (int row = 1; row < TFormTimeAnaResult::kRows; ++row) {
      const TFormTimeAnaResult::Row& cells = results.TAGrid()[row];
      std::string line = cells[0];
      for (int column = 1; column < TFormTimeAnaResult::kColumns; ++column)
        line += "\t" + cells[column];
      rows.push_back(platform::Cp932ToUtf8(line));
    }
    while (!rows.empty() && rows.back() == "\t\t\t\t")
      rows.pop_back();
    return rows;
  }

  TFormTimeAnaResult results{profiler};
};

TEST_F(TimeAnaResultTest, TitleRowCaptionAndButtonsAreTheSystemsTextsInCp932) {
  Lines titles;
  for (const std::string& cell : results.TAGrid()[0])
    titles.push_back(platform::Cp932ToUtf8(cell));
  EXPECT_EQ(titles, (Lines{"No.", "通過回数", "合計ms", "%", "1回平均ms"}));
  EXPECT_EQ(platform::Cp932ToUtf8(TFormTimeAnaResult::Caption()), "測定結果");
  Lines buttons;
  for (Order order : TFormTimeAnaResult::kOrders)
    buttons.push_back(platform::Cp932ToUtf8(TFormTimeAnaResult::ButtonLabel(order)));
  EXPECT_EQ(buttons, (Lines{"番号順", "合計時間順", "平均時間順", "通過回数順"}));
  // "測" is 0x91 0xAA in CP932: the texts are the player's own, converted only when shown.
  EXPECT_EQ(TFormTimeAnaResult::Caption().substr(0, 2), "\x91\xAA");
  EXPECT_TRUE(Rows().empty());
  // Filling keeps the title row.
  profiler.ResetSections();
  results.ShowResults();
  EXPECT_EQ(platform::Cp932ToUtf8(results.TAGrid()[0][1]), "通過回数");
}

TEST_F(TimeAnaResultTest, ASectionEnteredAgainInsideItselfCountsOnePass) {
  profiler.ResetSections();
  profiler.BeginSection(45);
  clock.Advance(2);
  profiler.BeginSection(45);
  clock.Advance(3);
  profiler.EndSection(45);
  clock.Advance(1);
  profiler.EndSection(45);
  clock.Advance(4);
  results.ShowResults();
  EXPECT_EQ(Rows(), (Lines{"0\t1\t10\t100\t10", "45\t1\t6\t60\t6"}));
  EXPECT_EQ(results.filled_rows(), 2);
}

TEST_F(TimeAnaResultTest, ASectionStillOpenAtShowResultsShowsItsCompletedPassesOnly) {
  profiler.ResetSections();
  Pass(47, 10);
  profiler.BeginSection(47);
  profiler.BeginSection(48);
  clock.Advance(30);
  results.ShowResults();
  // 48 never ended a pass and is left out.
  EXPECT_EQ(Rows(), (Lines{"0\t1\t40\t100\t40", "47\t1\t10\t25\t10"}));
}

TEST_F(TimeAnaResultTest, SortingByAveragePutsOneLongPassAboveManyShortOnes) {
  profiler.ResetSections();
  Pass(60, 100);
  for (int i = 0; i < 10; ++i)
    Pass(61, 5);
  results.ShowResults();
  results.Sort(Order::kAverageTime);
  EXPECT_EQ(Rows(),
            (Lines{"0\t1\t150\t100\t150", "60\t1\t100\t66.6667\t100", "61\t10\t50\t33.3333\t5"}));
}

TEST_F(TimeAnaResultTest, EachButtonFillsTheGridInItsOrder) {
  // Every order differs and no two sections tie in any column: section 0 lasts 270 ms in one
  // pass, 60 two passes of 50 ms, 61 ten of 5 ms, 62 four of 30 ms.
  profiler.ResetSections();
  for (int i = 0; i < 10; ++i)
    Pass(61, 5);
  for (int i = 0; i < 4; ++i)
    Pass(62, 30);
  Pass(60, 50);
  Pass(60, 50);
  results.ShowResults();
  const std::map<int, std::string> rows = {
      {0, "0\t1\t270\t100\t270"},
      {60, "60\t2\t100\t37.037\t50"},
      {61, "61\t10\t50\t18.5185\t5"},
      {62, "62\t4\t120\t44.4444\t30"},
  };
  struct Case {
    Order order;
    std::vector<int> sections;
  } cases[] = {
      {Order::kTotalTime, {0, 62, 60, 61}},
      {Order::kAverageTime, {0, 60, 62, 61}},
      {Order::kPasses, {61, 62, 60, 0}},
      {Order::kNumber, {0, 60, 61, 62}},
  };
  for (const Case& c : cases) {
    results.Sort(c.order);
    Lines expected;
    for (int section : c.sections)
      expected.push_back(rows.at(section));
    EXPECT_EQ(Rows(), expected) << platform::Cp932ToUtf8(TFormTimeAnaResult::ButtonLabel(c.order));
  }
}

TEST_F(TimeAnaResultTest, ShowResultsFillsInNumberOrderWhateverTheLastButton) {
  profiler.ResetSections();
  Pass(70, 1);
  Pass(70, 1);
  Pass(71, 5);
  results.ShowResults();
  results.Sort(Order::kPasses);
  ASSERT_EQ(results.TAGrid()[1][0], "70");
  results.ShowResults();
  EXPECT_EQ(results.TAGrid()[1][0], "0");
  EXPECT_EQ(results.TAGrid()[2][0], "70");
  EXPECT_EQ(results.TAGrid()[3][0], "71");
}

TEST_F(TimeAnaResultTest, SectionsWithoutPassesNeverAppearAndOldRowsAreCleared) {
  profiler.ResetSections();
  Pass(45, 1);
  Pass(46, 2);
  Pass(47, 3);
  results.ShowResults();
  EXPECT_EQ(Rows().size(), 4u);
  profiler.ResetSections();
  Pass(48, 5);
  profiler.BeginSection(49);
  results.ShowResults();
  EXPECT_EQ(Rows(), (Lines{"0\t1\t5\t100\t5", "48\t1\t5\t100\t5"}));
  EXPECT_EQ(results.filled_rows(), 2);
  // A profiler with nothing measured since its reset has no rows at all.
  platform::VirtualClock idle_clock;
  TTimeAnalyzer idle(idle_clock);
  TFormTimeAnaResult idle_results(idle);
  idle_results.Sort(Order::kTotalTime);
  EXPECT_EQ(idle_results.filled_rows(), 0);
  EXPECT_EQ(idle_results.TAGrid()[1], TFormTimeAnaResult::Row{});
}

TEST(ProfileValueTest, WholeNumbersInFullOthersAsGeneralDecimals) {
  struct Case {
    double value;
    const char* text;
  } cases[] = {
      {0, "0"},
      {7, "7"},
      {-3, "-3"},
      {4.5, "4.5"},
      {0.125, "0.125"},
      {100.0 / 3, "33.3333"},
      {200.0 / 3, "66.6667"},
      {1.0 / 3, "0.333333"},
      {2147483647, "2147483647"},
      {1234567.5, "1.23457e+06"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(FormatProfileValue(c.value), c.text) << c.value;
}

}  // namespace
}  // namespace pelka::services
