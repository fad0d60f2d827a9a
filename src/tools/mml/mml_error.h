#pragma once
// A compile error: where in the song text it is and what is wrong. The compiler stops at the
// first one.
#include <stdexcept>
#include <string>
#include <string_view>

namespace pelka::tools::mml {

struct SourcePos {
  int line = 1;
  int column = 1;
};

class MmlError : public std::runtime_error {
 public:
  MmlError(SourcePos pos, const std::string& message) : std::runtime_error(message), pos(pos) {}
  SourcePos pos;
};

// "FILE:LINE:COLUMN: message", the form editors jump to.
inline std::string FormatError(std::string_view file, const MmlError& error) {
  return std::string(file) + ":" + std::to_string(error.pos.line) + ":" +
         std::to_string(error.pos.column) + ": " + error.what();
}

}  // namespace pelka::tools::mml
