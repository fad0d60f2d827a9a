#pragma once
// The section profiler: it counts passes and adds up milliseconds per numbered section (the numbers
// are in platform/profiler.h). Only the outermost begin and end of a section count, so re-entrant
// code is measured once per pass.
#include <array>
#include <cstdint>

#include "platform/clock.h"
#include "platform/profiler.h"

namespace pelka::services {

class TTimeAnalyzer : public platform::Profiler {
 public:
  static constexpr int kSections = 256;

  // Columns of Value.
  enum Column : int { kNumber = 0, kPasses = 1, kTotalMs = 2, kPercent = 3, kAverageMs = 4 };

  explicit TTimeAnalyzer(platform::Clock& clock);

  void BeginSection(int n) override;
  void EndSection(int n) override;
  void ResetSections();
  // Ends the whole-measurement section, as the results window does when it opens.
  void EndMeasurement() { EndSection(platform::kSectionWhole); }
  double Value(int n, int column) const;

  // The order in which the results list sections: by number, or largest first by a column.
  void SortByNumber();
  void SortBy(int column);
  const std::array<int, kSections>& order() const { return order_; }

 private:
  struct Section {
    uint32_t start = 0;
    int32_t passes = 0;
    int32_t total_ms = 0;
    int32_t nesting = 0;
  };

  platform::Clock& clock_;
  std::array<Section, kSections> sections_{};
  std::array<int, kSections> order_{};
};

}  // namespace pelka::services
