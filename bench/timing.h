/*
 * Times benchmark runs on a steady clock that never goes backwards, and reduces repeated
 * measurements to their middle value.
 */
#pragma once
// The clock and the median that every benchmark reports with.
#include <algorithm>
#include <chrono>
#include <vector>

namespace pelka::bench {

using Clock = std::chrono::steady_clock;

inline double Seconds(Clock::time_point since) {
  return std::chrono::duration<double>(Clock::now() - since).count();
}

inline double NowNs() {
  return static_cast<double>(
      std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch())
          .count());
}

// The samples arrive by copy, so sorting leaves the caller's order alone; an even count averages
// the two middle values, as {1, 3, 5, 9} gives 4.
inline double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

}  // namespace pelka::bench
