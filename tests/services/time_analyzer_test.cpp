/*
 * Tests the profiler that times numbered sections against the fixture's virtual clock, read back
 * through Value by section and column. Tests that reset first build passes with BeginSection and
 * EndSection or the fixture's Pass, move the clock between steps, and often call EndMeasurement so
 * that section 0 holds the whole measured time. The cases cover nesting, open sections, each
 * column, the sort orders, a wrapping tick count and reset.
 */
#include "services/time_analyzer.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "profiler_fixture.h"

namespace pelka::services {
namespace {

class TimeAnalyzerTest : public testing::ProfilerTest {};

TEST_F(TimeAnalyzerTest, NestedBeginsOfOneSectionCountOnePass) {
  profiler.ResetSections();
  profiler.BeginSection(45);
  clock.Advance(5);
  profiler.BeginSection(45);
  clock.Advance(7);
  profiler.EndSection(45);
  EXPECT_EQ(profiler.Value(45, TTimeAnalyzer::kPasses), 0) << "inner end must not count";
  clock.Advance(3);
  profiler.EndSection(45);
  EXPECT_EQ(profiler.Value(45, TTimeAnalyzer::kPasses), 1);
  // The pass runs from the outer begin to the outer end: 5 + 7 + 3 = 15 ms, with the inner pair
  // adding nothing.
  EXPECT_EQ(profiler.Value(45, TTimeAnalyzer::kTotalMs), 15);
}

TEST_F(TimeAnalyzerTest, UnfinishedSectionShowsOnlyCompletedPasses) {
  profiler.ResetSections();
  Pass(47, 10);
  profiler.BeginSection(47);
  clock.Advance(100);
  // Section 47 is still open here, so its 100 ms are dropped and only the finished 10 ms pass
  // counts.
  profiler.EndMeasurement();
  EXPECT_EQ(profiler.Value(47, TTimeAnalyzer::kPasses), 1);
  EXPECT_EQ(profiler.Value(47, TTimeAnalyzer::kTotalMs), 10);
}

TEST_F(TimeAnalyzerTest, ValuesOfEachColumn) {
  profiler.ResetSections();
  Pass(46, 10);
  Pass(46, 20);
  // The 70 ms outside any section make the whole measurement 10 + 20 + 70 = 100 ms, so 46's 30 ms
  // is 30 percent and its average is 30 / 2 = 15.
  clock.Advance(70);
  profiler.EndMeasurement();
  struct Case {
    int section;
    int column;
    double expected;
  } cases[] = {
      {46, TTimeAnalyzer::kNumber, 46},    {46, TTimeAnalyzer::kPasses, 2},
      {46, TTimeAnalyzer::kTotalMs, 30},   {46, TTimeAnalyzer::kPercent, 30},
      {46, TTimeAnalyzer::kAverageMs, 15}, {0, TTimeAnalyzer::kTotalMs, 100},
      {12, TTimeAnalyzer::kPasses, 0},     {-1, TTimeAnalyzer::kNumber, 0},
      {256, TTimeAnalyzer::kNumber, 0},    {46, 9, 0},
  };
  // Sections -1 and 256 and column 9 are out of range and read 0, as does section 12, which never
  // ran.
  for (const Case& c : cases) {
    EXPECT_DOUBLE_EQ(profiler.Value(c.section, c.column), c.expected)
        << "section " << c.section << " column " << c.column;
  }
}

TEST_F(TimeAnalyzerTest, PercentIsZeroWhileTheWholeMeasurementIsUnderOneMillisecond) {
  profiler.ResetSections();
  Pass(48, 0);
  // The whole measurement lasts 0 ms here, and the percent reads 0 rather than dividing by it.
  profiler.EndMeasurement();
  EXPECT_EQ(profiler.Value(48, TTimeAnalyzer::kPasses), 1);
  EXPECT_EQ(profiler.Value(48, TTimeAnalyzer::kPercent), 0);
}

TEST_F(TimeAnalyzerTest, SortingByAveragePutsOneLongPassAboveManyShortOnes) {
  profiler.ResetSections();
  Pass(60, 100);
  for (int i = 0; i < 10; ++i)
    Pass(61, 5);
  profiler.EndMeasurement();
  auto rank = [&](int section) {
    const auto& order = profiler.order();
    return std::find(order.begin(), order.end(), section) - order.begin();
  };
  // Averages are 100 for 60 and 5 for 61, totals are 100 and 50, and passes are 1 and 10, so only
  // the passes order puts 61 first.
  profiler.SortBy(TTimeAnalyzer::kAverageMs);
  // Section 0, the whole measurement of 150 ms in one pass, leads.
  EXPECT_EQ(profiler.order()[0], 0);
  EXPECT_LT(rank(60), rank(61));
  profiler.SortBy(TTimeAnalyzer::kTotalMs);
  EXPECT_LT(rank(60), rank(61));
  profiler.SortBy(TTimeAnalyzer::kPasses);
  EXPECT_EQ(profiler.order()[0], 61);
  profiler.SortByNumber();
  EXPECT_EQ(profiler.order()[0], 0);
  EXPECT_EQ(profiler.order()[255], 255);
}

TEST_F(TimeAnalyzerTest, TickCountWrapAroundStillMeasuresTheDifference) {
  // The pass starts 3 ms before the wrap and ends 5 ms after it; the difference of the two tick
  // counts still gives 8.
  clock.Advance(4294967296.0 - 3);  // three milliseconds before the tick count wraps
  Pass(70, 8);
  EXPECT_EQ(profiler.Value(70, TTimeAnalyzer::kTotalMs), 8);
}

TEST_F(TimeAnalyzerTest, ResetClearsEverySection) {
  Pass(45, 10);
  profiler.ResetSections();
  EXPECT_EQ(profiler.Value(45, TTimeAnalyzer::kPasses), 0);
}

}  // namespace
}  // namespace pelka::services
