#pragma once
#include <string>

namespace pelka::platform {

// Hands a document or a web address to the user's default handler, as a desktop's "open" does.
// The address is CP932 and is passed on as one argument, never through a shell. Whether a browser
// actually starts is not reported: the caller cannot learn it.
class Launcher {
 public:
  virtual ~Launcher() = default;
  virtual void OpenAddress(const std::string& address) = 0;
};

}  // namespace pelka::platform
