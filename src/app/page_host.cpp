#include "app/page_host.h"

namespace pelka::app {

void PageHost::SetBusy(bool busy) {
  if (busy) {
    screen_.ShowBusy(true);
  } else {
    screen_.screen().HideBusy();
  }
}

void PageHost::PageStarted() {
  frame_loop_.set_error_stop(false);
  boot_.page_started = true;
  // The page's globals are new: a game reads the screen's size from its first step on.
  screen_.PublishScreenSize();
}

}  // namespace pelka::app
