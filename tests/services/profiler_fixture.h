#pragma once
// A section profiler on a virtual clock, and passes of a given length.
#include <gtest/gtest.h>

#include "platform/headless/headless_backend.h"
#include "services/time_analyzer.h"

namespace pelka::services::testing {

class ProfilerTest : public ::testing::Test {
 protected:
  platform::VirtualClock clock;
  TTimeAnalyzer profiler{clock};

  // One outermost pass of `n` taking `ms` milliseconds.
  void Pass(int n, double ms) {
    profiler.BeginSection(n);
    clock.Advance(ms);
    profiler.EndSection(n);
  }
};

}  // namespace pelka::services::testing
