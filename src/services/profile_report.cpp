/*
 * Renders the profiler's results as tab-separated lines by filling a results grid and reading back
 * its rows.
 */
#include "services/profile_report.h"

namespace pelka::services {

std::string ProfileReport(TTimeAnalyzer& analyzer) {
  analyzer.EndMeasurement();
  TFormTimeAnaResult results(analyzer);
  results.Fill();
  std::string report;
  // Row 0 holds the titles, so the loop bound includes filled_rows.
  for (int row = 0; row <= results.filled_rows(); ++row) {
    const TFormTimeAnaResult::Row& cells = results.TAGrid()[row];
    for (int column = 0; column < TFormTimeAnaResult::kColumns; ++column)
      report += (column == 0 ? "" : "\t") + cells[column];
    report += '\n';
  }
  return report;
}

}  // namespace pelka::services
