#include "services/profile_report.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>

#include "platform/cp932.h"

namespace pelka::services {

namespace {

constexpr std::array<int, 5> kColumns = {TTimeAnalyzer::kNumber, TTimeAnalyzer::kPasses,
                                         TTimeAnalyzer::kTotalMs, TTimeAnalyzer::kPercent,
                                         TTimeAnalyzer::kAverageMs};

// The titles of kColumns, as CP932.
const std::array<std::string, kColumns.size()>& ColumnTitles() {
  static const std::array<std::string, kColumns.size()> titles = {
      "No.", platform::Utf8ToCp932("通過回数"), platform::Utf8ToCp932("合計ms"), "%",
      platform::Utf8ToCp932("1回平均ms")};
  return titles;
}

}  // namespace

std::string FormatProfileValue(double value) {
  char text[64];
  std::to_chars_result written;
  // Counts and milliseconds are 32-bit whole numbers: they are written in full, never with an
  // exponent.
  if (std::isfinite(value) && value == std::trunc(value) && std::fabs(value) < 1e15) {
    written = std::to_chars(text, text + sizeof text, static_cast<int64_t>(value));
  } else {
    written = std::to_chars(text, text + sizeof text, value, std::chars_format::general, 6);
  }
  return std::string(text, written.ptr);
}

std::string ProfileReport(TTimeAnalyzer& analyzer) {
  analyzer.EndMeasurement();
  std::string report;
  for (size_t i = 0; i < kColumns.size(); ++i)
    report += (i == 0 ? "" : "\t") + ColumnTitles()[i];
  report += '\n';
  for (int section : analyzer.order()) {
    if (analyzer.Value(section, TTimeAnalyzer::kPasses) < 1) continue;
    for (size_t i = 0; i < kColumns.size(); ++i)
      report += (i == 0 ? "" : "\t") + FormatProfileValue(analyzer.Value(section, kColumns[i]));
    report += '\n';
  }
  return report;
}

}  // namespace pelka::services
