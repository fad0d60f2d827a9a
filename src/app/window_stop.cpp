/*
 * Shows the view, then pumps events while the machine's step budget is zero and the pump keeps
 * returning true.
 */
#include "app/window_stop.h"

namespace pelka::app {

void WindowStop::Wait(TFormDebug& debugger) {
  view_.Show();
  while (debugger.machine().StepBudget == 0 && pump_()) {
  }
}

}  // namespace pelka::app
