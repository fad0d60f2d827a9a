#pragma once
#include "platform/launcher.h"

namespace pelka::platform {

// SDL's URL opener (xdg-open on Linux, started without a shell). A failure to start it is noted
// on the standard error stream and nowhere else.
class SdlLauncher : public Launcher {
 public:
  void OpenAddress(const std::string& address) override;
};

}  // namespace pelka::platform
