#pragma once
// The profiler seam. Code in any layer brackets interesting work with BeginSection and EndSection
// on a numbered section; the section profiler of services/ implements it. The numbers of the
// system's own sections are kept here, so that every layer measures under the same numbers.
namespace pelka::platform {

enum ProfilerSection : int {
  kSectionWhole = 0,
  kSectionResetTree = 1,
  // Compiling one class source: lexing, parsing and generating its code.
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

class Profiler {
 public:
  virtual ~Profiler() = default;
  virtual void BeginSection(int section) = 0;
  virtual void EndSection(int section) = 0;
};

// Brackets one section of the profiler for the life of a scope; without a profiler it does
// nothing.
class ProfilerSpan {
 public:
  ProfilerSpan(Profiler* profiler, int section) : profiler_(profiler), section_(section) {
    if (profiler_) profiler_->BeginSection(section_);
  }
  ~ProfilerSpan() {
    if (profiler_) profiler_->EndSection(section_);
  }
  ProfilerSpan(const ProfilerSpan&) = delete;
  ProfilerSpan& operator=(const ProfilerSpan&) = delete;

 private:
  Profiler* profiler_;
  int section_;
};

}  // namespace pelka::platform
