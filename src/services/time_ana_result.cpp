/*
 * Holds the profiler results as a fixed grid of text cells. Row 0 keeps the column titles set at
 * construction, and Fill rewrites the rows below from the analyzer in its current order.
 * ShowResults ends the measurement and sorts by number, while Sort reorders the analyzer and then
 * refills, so the grid follows the analyzer's order after either.
 */
#include "services/time_ana_result.h"

#include <charconv>
#include <cmath>
#include <cstdint>

#include "services/messages.h"

namespace pelka::services {

namespace {

// The analyzer's column of each grid column.
constexpr std::array<int, TFormTimeAnaResult::kColumns> kValueColumns = {
    TTimeAnalyzer::kNumber, TTimeAnalyzer::kPasses, TTimeAnalyzer::kTotalMs,
    TTimeAnalyzer::kPercent, TTimeAnalyzer::kAverageMs};

}  // namespace

std::string FormatProfileValue(double value) {
  char text[64];
  std::to_chars_result written;
  // Counts and milliseconds are 32-bit whole numbers: they are written in full, never with an
  // exponent.
  if (std::isfinite(value) && value == std::trunc(value) && std::fabs(value) < 1e15) {
    // For example, 1234567.0 prints as "1234567", where the general format with six digits would
    // give "1.23457e+06".
    written = std::to_chars(text, text + sizeof text, static_cast<int64_t>(value));
  } else {
    // Fractions, infinities and NaN use the general format with six significant digits; for
    // example, 12.3456789 prints as "12.3457".
    written = std::to_chars(text, text + sizeof text, value, std::chars_format::general, 6);
  }
  return std::string(text, written.ptr);
}

TFormTimeAnaResult::TFormTimeAnaResult(TTimeAnalyzer& analyzer) : analyzer_(analyzer) {
  const auto& titles = MsgProfileColumnTitles();
  for (int column = 0; column < kColumns; ++column)
    grid_[0][column] = titles[column];
}

const std::string& TFormTimeAnaResult::Caption() {
  return MsgProfileCaption();
}

const std::string& TFormTimeAnaResult::ButtonLabel(Order order) {
  return MsgProfileOrderButtons()[static_cast<size_t>(order)];
}

void TFormTimeAnaResult::ShowResults() {
  analyzer_.EndMeasurement();
  Sort(Order::kNumber);
}

void TFormTimeAnaResult::Sort(Order order) {
  switch (order) {
    case Order::kNumber:
      analyzer_.SortByNumber();
      break;
    case Order::kTotalTime:
      analyzer_.SortBy(TTimeAnalyzer::kTotalMs);
      break;
    case Order::kAverageTime:
      analyzer_.SortBy(TTimeAnalyzer::kAverageMs);
      break;
    case Order::kPasses:
      analyzer_.SortBy(TTimeAnalyzer::kPasses);
      break;
  }
  Fill();
}

void TFormTimeAnaResult::Fill() {
  int row = 1;
  for (int section : analyzer_.order()) {
    // Sections never passed through are skipped, so they leave no empty row.
    if (analyzer_.Value(section, TTimeAnalyzer::kPasses) < 1) continue;
    for (int column = 0; column < kColumns; ++column)
      grid_[row][column] = FormatProfileValue(analyzer_.Value(section, kValueColumns[column]));
    ++row;
  }
  filled_rows_ = row - 1;
  // Rows left over from an earlier, longer fill are blanked.
  for (; row < kRows; ++row)
    grid_[row].fill(std::string());
}

}  // namespace pelka::services
