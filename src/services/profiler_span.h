#pragma once
// Brackets one section of the profiler for the life of a scope; without a profiler it does
// nothing.
#include "services/time_analyzer.h"

namespace pelka::services {

class ProfilerSpan {
 public:
  ProfilerSpan(TTimeAnalyzer* profiler, int section) : profiler_(profiler), section_(section) {
    if (profiler_) profiler_->BeginSection(section_);
  }
  ~ProfilerSpan() {
    if (profiler_) profiler_->EndSection(section_);
  }
  ProfilerSpan(const ProfilerSpan&) = delete;
  ProfilerSpan& operator=(const ProfilerSpan&) = delete;

 private:
  TTimeAnalyzer* profiler_;
  int section_;
};

}  // namespace pelka::services
