#pragma once
// The section profiler's results as a text table, for a reader without the results window: a
// line of column titles, then one line per section that was passed through at least once, in the
// profiler's current order, the columns separated by tabs.
#include <string>

#include "services/time_analyzer.h"

namespace pelka::services {

// One value of the table: whole numbers in full, others as a general decimal number of six
// significant digits ("12.5", "33.3333"), whatever the locale.
std::string FormatProfileValue(double value);

// Ends the whole-measurement section, so that it has its pass, and returns the table (CP932, one
// '\n' after each line). The titles are "No.", "通過回数", "合計ms", "%" and "1回平均ms", the
// columns of TTimeAnalyzer::Value in order.
std::string ProfileReport(TTimeAnalyzer& analyzer);

}  // namespace pelka::services
