/*
 * Drives the game from the idle handler. Main does no work when auto-run is off, the debugger is
 * stopped, there is no root process or a pass is already running. Otherwise it turns the elapsed
 * time into steps, runs them with only the last one drawing, feeds the music, sleeps and draws,
 * and any exception goes to ReportFrameError. Page switches are served on every call, whether or
 * not a pass ran.
 */
#include "app/frame_loop.h"

#include <algorithm>
#include <cmath>

#include "app/messages.h"
#include "platform/error.h"

namespace pelka::app {

FrameLoop::FrameLoop(platform::Clock& clock, platform::Window& window, platform::Profiler& profiler,
                     AppConsole& console, FrameClient& client)
    : clock_(clock),
      window_(window),
      profiler_(profiler),
      console_(console),
      client_(client),
      last_step_time_(clock.NowMs()) {}

void FrameLoop::Main(bool& idle_done) {
  // loop_busy_ sends a Main call made during a running pass down the idle branch.
  if (!check_exec_ || debugger_stopped_ || !client_.HasRootProcess() || loop_busy_) {
    // Moving the step clock to now means time spent idle or stopped is never run as steps later.
    last_step_time_ = clock_.NowMs();
    idle_done = true;
  } else {
    loop_busy_ = true;
    preempted_ = false;
    try {
      // The sections end however the work ends: a pass that an error cut short still ends its
      // section, which would otherwise stay open and never count again.
      {
        platform::ProfilerSpan pass(&profiler_, platform::kSectionFramePass);
        double now = clock_.NowMs();
        // For example, 40 ms elapsed gives 2 steps and advances last_step_time_ by 34, leaving 6
        // ms toward the next step; 200 ms gives 11, of which only 7 run.
        long steps = static_cast<long>(std::trunc((now - last_step_time_) / kStepMs));
        // The history shows the uncapped count as a character: a digit below 10, "j" for 58.
        step_history_[step_history_pos_] = static_cast<char>(((48 + steps) % 256 + 256) % 256);
        // The history is a ring of ten characters, the oldest overwritten first.
        step_history_pos_ = (step_history_pos_ + 1) % step_history_.size();
        // Time beyond 7 steps is dropped, not made up later.
        last_step_time_ += static_cast<double>(steps) * kStepMs;
        RunSteps(static_cast<int>(std::clamp(steps, 0L, long{kMaxStepsPerCall})));
        // Once an error stopped a frame, the music is no longer fed.
        if (!error_stop_) client_.FeedMusic();
      }

      if (!window_.IsActive()) clock_.Sleep(kInactiveSleepMs);
      clock_.Sleep(0);

      {
        platform::ProfilerSpan draw(&profiler_, platform::kSectionFrameDraw);
        // When no step was due, RunSteps left drawing_step_ false and the screen is not redrawn.
        if (drawing_step_ && !draw_suppressed_) client_.DrawScreen();
      }

      status_line_ = "0:" + step_history_ + "// GC=" + std::to_string(client_.HostBlocks()) +
                     " stk=" + std::to_string(client_.ProcessStacks()) +
                     "list =" + std::to_string(client_.ArrayCells());
    } catch (const std::exception& error) {
      ReportFrameError(error);
    }
    // Cleared after the catch, so an error never leaves the loop locked; idle_done false asks for
    // another call at once.
    loop_busy_ = false;
    idle_done = false;
  }
  client_.ServePageSwitch();
  preemption_label_ = preempted_ ? "Preempted" : "not Preempted";
}

void FrameLoop::RunSteps(int steps) {
  last_steps_ = steps;
  steps_run_ += steps;
  drawing_step_ = false;
  // Counting down makes n == 1 the last step, the only one that sets the draw flag and empties the
  // display list.
  for (int n = steps; n >= 1; --n) {
    drawing_step_ = (n == 1);
    client_.SetDoDraw(drawing_step_);
    if (drawing_step_) client_.ClearDisplayList();
    platform::ProfilerSpan step(&profiler_, platform::kSectionFrameStep);
    // preempted_ is reset only when a pass begins, so it records whether any step of the pass used
    // up its budget.
    if (client_.RunRootProcess(kRootBudget)) preempted_ = true;
  }
}

void FrameLoop::RunDrawingStep() {
  if (!client_.HasRootProcess() || drawing_step_in_progress_) return;
  drawing_step_in_progress_ = true;
  drawing_step_ = true;
  client_.ClearDisplayList();
  if (client_.RunRootProcess(kDrawingStepBudget)) preempted_ = true;
  client_.DrawScreen();
  drawing_step_in_progress_ = false;
}

double FrameLoop::MsUntilNextStep() {
  // For example, a last step at 100 ms and a clock at 110 ms give 7 ms; a step already overdue
  // gives 0.
  return std::max(0.0, last_step_time_ + kStepMs - clock_.NowMs());
}

void FrameLoop::ReportFrameError(const std::exception& error) {
  // error_stop_ is not reset in this file; only set_error_stop clears it.
  error_stop_ = true;
  std::string text = messages::RuntimeError() + error.what();
  if (dynamic_cast<const platform::InvalidOperation*>(&error) != nullptr) {
    draw_suppressed_ = true;
    console_.Write(text);
  } else {
    console_.Write(text, nullptr, true);
  }
  client_.ShowSplashAgain();
}

void FrameLoop::HandleApplicationError(const std::exception& error) {
  if (dynamic_cast<const platform::InvalidOperation*>(&error) != nullptr) {
    draw_suppressed_ = true;
    console_.Write(error.what());
  } else {
    console_.Write(error.what(), nullptr, true);
  }
}

}  // namespace pelka::app
