#pragma once
#include <string>

#include "platform/error.h"

namespace pelka::compiler {

// A generation error: the class's name, ":" and the text. The first one ends the compilation.
class ECmpError : public platform::Error {
 public:
  ECmpError(const std::string& class_name, const std::string& text)
      : platform::Error(class_name + ":" + text) {}
};

}  // namespace pelka::compiler
