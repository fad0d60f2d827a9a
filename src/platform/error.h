#pragma once
// The system reports faults as exceptions carrying a message text (CP932 bytes). Every subsystem
// throws Error or a class derived from it; the handlers show the message as it stands.
#include <exception>
#include <string>

namespace pelka::platform {

class Error : public std::exception {
 public:
  explicit Error(std::string message) : message_(std::move(message)) {}
  const char* what() const noexcept override { return message_.c_str(); }
  const std::string& message() const { return message_; }

 private:
  std::string message_;
};

// The windowing platform's invalid-operation error: handlers log it quietly and suppress drawing
// instead of showing a message box.
class InvalidOperation : public Error {
 public:
  using Error::Error;
};

}  // namespace pelka::platform
