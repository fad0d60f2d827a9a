#pragma once
// A compile error: where in the song text it is and what is wrong. The compiler stops at the
// first one.
#include <string>
#include <string_view>

#include "platform/error.h"

namespace pelka::tools::mml {

struct SourcePos {
  int line = 1;
  int column = 1;
};

class MmlError : public platform::Error {
 public:
  MmlError(SourcePos pos, const std::string& message) : platform::Error(message), pos(pos) {}
  SourcePos pos;
};

// "FILE:LINE:COLUMN: message", the form editors jump to.
inline std::string FormatError(std::string_view file, const MmlError& error) {
  return std::string(file) + ":" + std::to_string(error.pos.line) + ":" +
         std::to_string(error.pos.column) + ": " + error.message();
}

}  // namespace pelka::tools::mml
