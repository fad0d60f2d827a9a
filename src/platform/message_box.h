#pragma once
#include <string>

namespace pelka::platform {

// A modal message box. Texts are CP932. The headless back end writes it to the log and returns.
class MessageBox {
 public:
  virtual ~MessageBox() = default;
  virtual void Show(const std::string& text, const std::string& caption) = 0;
};

}  // namespace pelka::platform
