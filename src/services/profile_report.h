#pragma once
// The section profiler's results as a text table, for a reader without the results window: the
// rows of the window's grid as it fills them in the profiler's current order (the column titles,
// then one line per section that was passed through at least once), the cells separated by tabs.
#include <string>

#include "services/time_ana_result.h"
#include "services/time_analyzer.h"

namespace pelka::services {

// Ends the whole-measurement section, so that it has its pass, and returns the table (CP932, one
// '\n' after each line). The titles are "No.", "通過回数", "合計ms", "%" and "1回平均ms", the
// columns of TTimeAnalyzer::Value in order.
std::string ProfileReport(TTimeAnalyzer& analyzer);

}  // namespace pelka::services
