#pragma once
// The section profiler. Code brackets interesting work with BeginSection and EndSection on a
// numbered section; the profiler counts passes and adds up milliseconds per section. Only the
// outermost begin and end of a section count, so re-entrant code is measured once per pass.
#include <array>
#include <cstdint>

#include "platform/clock.h"

namespace pelka::services {

// Section numbers of the system's own measurements.
enum ProfilerSection : int {
  kSectionWhole = 0,
  kSectionResetTree = 1,
  kSectionCompileClass = 10,
  kSectionFramePass = 45,
  kSectionFrameDraw = 46,
  kSectionFrameStep = 47,
  kSectionDrawList = 48,
  kSectionPresent = 49,
  kSectionFillBackground = 50,
  kSectionReleasePage = 60,
  kSectionMountPage = 61,
  kSectionInitPageClasses = 62,
  kSectionRebuildPatterns = 63,
  kSectionReadTag = 64,
  kSectionLoadPage = 65,
  kSectionMountFile = 66,
  kSectionCustomObject = 67,
  kSectionCustomMarkup = 69,
  kSectionEvaluate = 70,
  kSectionEvaluateCompile = 71,
  kSectionEvaluateRun = 72,
};

class TTimeAnalyzer {
 public:
  static constexpr int kSections = 256;

  // Columns of Value.
  enum Column : int { kNumber = 0, kPasses = 1, kTotalMs = 2, kPercent = 3, kAverageMs = 4 };

  explicit TTimeAnalyzer(platform::Clock& clock);

  void BeginSection(int n);
  void EndSection(int n);
  void ResetSections();
  // Ends the whole-measurement section, as the results window does when it opens.
  void EndMeasurement() { EndSection(kSectionWhole); }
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
