#pragma once
// The frame loop. The game advances in fixed steps of 17 ms: each idle call of the main loop
// counts the steps elapsed on the high-resolution clock, runs at most 7 of them, lets only the last
// one draw, feeds the music, gives the processor away and draws the screen.
#include <string>
#include <utility>

#include "app/app_console.h"
#include "platform/clock.h"
#include "platform/profiler.h"
#include "platform/window.h"

namespace pelka::app {

// What the frame loop drives: the running world of scripts, music and screen.
class FrameClient {
 public:
  virtual ~FrameClient() = default;
  virtual bool HasRootProcess() = 0;
  // Sets the global value "$_doDraw" to 1 or 0.
  virtual void SetDoDraw(bool draw) = 0;
  // Empties the display list, destroying every sprite in it.
  virtual void ClearDisplayList() = 0;
  // Runs the root process with an instruction budget; true when it used the budget up instead of
  // yielding (preempted).
  virtual bool RunRootProcess(int budget) = 0;
  virtual void FeedMusic() = 0;
  virtual void DrawScreen() = 0;
  // Carries out a page switch that a script requested, if any.
  virtual void ServePageSwitch() = 0;
  // Outstanding host memory blocks, live process stacks and live array cells, for the status line.
  virtual int HostBlocks() = 0;
  virtual int ProcessStacks() = 0;
  virtual int ArrayCells() = 0;
  // Shows the splash window again after an error stopped the frame.
  virtual void ShowSplashAgain() = 0;
};

class FrameLoop {
 public:
  static constexpr double kStepMs = 17;
  static constexpr int kMaxStepsPerCall = 7;
  static constexpr int kRootBudget = 123456;
  static constexpr int kDrawingStepBudget = 1233456;
  static constexpr int kInactiveSleepMs = 100;

  FrameLoop(platform::Clock& clock, platform::Window& window, platform::Profiler& profiler,
            AppConsole& console, FrameClient& client);

  // The idle handler. `idle_done` false asks for another call at once.
  void Main(bool& idle_done);
  // One step with drawing, outside the timed loop (design mode, mouse handling).
  void RunDrawingStep();
  // Handles an error that escaped everything else: shown, and drawing suppressed for the
  // windowing platform's invalid-operation error.
  void HandleApplicationError(const std::exception& error);
  // Milliseconds until the next step is due (0 when one is due now).
  double MsUntilNextStep();

  // "自動実行": the loop runs only while this is ticked.
  bool check_exec() const { return check_exec_; }
  void set_check_exec(bool ticked) { check_exec_ = ticked; }
  bool debugger_stopped() const { return debugger_stopped_; }
  void set_debugger_stopped(bool stopped) { debugger_stopped_ = stopped; }
  bool error_stop() const { return error_stop_; }
  void set_error_stop(bool stop) { error_stop_ = stop; }
  bool draw_suppressed() const { return draw_suppressed_; }
  void set_draw_suppressed(bool suppressed) { draw_suppressed_ = suppressed; }
  bool drawing_step() const { return drawing_step_; }
  bool preempted() const { return preempted_; }
  int step_budget() const { return step_budget_; }
  void set_step_budget(int budget) { step_budget_ = budget; }
  double last_step_time() const { return last_step_time_; }
  const std::string& step_history() const { return step_history_; }
  // Steps run by the last running call.
  int last_steps() const { return last_steps_; }
  // Steps run since the player started.
  long steps_run() const { return steps_run_; }
  // The debugger window's caption and its preemption label.
  const std::string& status_line() const { return status_line_; }
  // The debugger writes its own caption while stopped and for its memory status.
  void set_status_line(std::string line) { status_line_ = std::move(line); }
  const std::string& preemption_label() const { return preemption_label_; }

 private:
  void RunSteps(int steps);
  void ReportFrameError(const std::exception& error);

  platform::Clock& clock_;
  platform::Window& window_;
  platform::Profiler& profiler_;
  AppConsole& console_;
  FrameClient& client_;

  double last_step_time_;
  std::string step_history_ = "0000000000";
  size_t step_history_pos_ = 0;
  bool loop_busy_ = false;
  bool error_stop_ = false;
  bool preempted_ = false;
  bool drawing_step_ = false;
  bool drawing_step_in_progress_ = false;
  int step_budget_ = kRootBudget;
  bool debugger_stopped_ = false;
  bool check_exec_ = false;
  bool draw_suppressed_ = false;
  int last_steps_ = 0;
  long steps_run_ = 0;
  std::string status_line_ = "FormDebug";
  std::string preemption_label_;
};

}  // namespace pelka::app
