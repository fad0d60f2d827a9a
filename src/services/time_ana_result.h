#pragma once
// The model of the profiler's results window, "測定結果": the grid TAGrid of 5 columns and 257
// rows, row 0 holding the column titles and the rows from 1 the sections that have passes, in the
// profiler's order list; the side panel's four buttons reorder the list and fill the grid again.
// A window draws the grid as it stands.
#include <array>
#include <string>

#include "services/time_analyzer.h"

namespace pelka::services {

// One value of the grid: whole numbers in full, others as a general decimal number of six
// significant digits ("12.5", "33.3333"), whatever the locale.
std::string FormatProfileValue(double value);

class TFormTimeAnaResult {
 public:
  static constexpr int kColumns = 5;
  // The title row and one row for each section.
  static constexpr int kRows = TTimeAnalyzer::kSections + 1;
  // The grid's column widths in pixels, left to right.
  static constexpr std::array<int, kColumns> kColumnWidths = {30, 60, 57, 56, 70};

  using Row = std::array<std::string, kColumns>;
  using Grid = std::array<Row, kRows>;

  // The side panel's buttons, top to bottom: "番号順", "合計時間順", "平均時間順", "通過回数順".
  enum class Order { kNumber, kTotalTime, kAverageTime, kPasses };
  static constexpr std::array<Order, 4> kOrders = {Order::kNumber, Order::kTotalTime,
                                                   Order::kAverageTime, Order::kPasses};

  // The grid starts with its title row and no sections.
  explicit TFormTimeAnaResult(TTimeAnalyzer& analyzer);

  static const std::string& Caption();
  static const std::string& ButtonLabel(Order order);

  // The profiler's ShowResults: ends the whole measurement, so that section 0 has its pass, and
  // fills the grid in number order.
  void ShowResults();
  // A button: the order list becomes 0 … 255, sorted largest first by the button's column
  // ("番号順" leaves it so), and the grid is filled.
  void Sort(Order order);
  // Writes the five values of each section with at least one pass into the next row from row 1,
  // walking the order list, and clears every row after the last one written.
  void Fill();

  const Grid& TAGrid() const { return grid_; }
  // The rows written by the last Fill: 1 … filled_rows().
  int filled_rows() const { return filled_rows_; }

 private:
  TTimeAnalyzer& analyzer_;
  Grid grid_{};
  int filled_rows_ = 0;
};

}  // namespace pelka::services
