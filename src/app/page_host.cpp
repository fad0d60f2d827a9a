#include "app/page_host.h"

namespace pelka::app {

void PageHost::SetBusy(bool busy) {
  if (busy) {
    screen_.ShowBusy(true);
  } else {
    screen_.screen().HideBusy();
  }
}

}  // namespace pelka::app
