#pragma once
// Reads the song text character by character, keeping the line and column, and passes over
// blanks and comments (";" to the end of the line). The compiler asks it for the pieces its
// commands are made of: a character, a number, a word, a quoted text.
#include <cstdint>
#include <string>
#include <string_view>

#include "tools/mml/mml_error.h"

namespace pelka::tools::mml {

class MmlScanner {
 public:
  // Numbers longer than this many digits are refused rather than overflowing.
  static constexpr int kMaxDigits = 9;

  explicit MmlScanner(std::string_view text) : text_(text) {}

  // Skips blanks, line ends and comments.
  void SkipSpace();
  bool AtEnd() const { return at_ >= text_.size(); }
  // The next character, or '\0' at the end.
  char Peek(size_t ahead = 0) const {
    return at_ + ahead < text_.size() ? text_[at_ + ahead] : '\0';
  }
  char Next();
  // Takes `c` if it comes next after blanks.
  bool Accept(char c);
  SourcePos Pos() const { return pos_; }

  bool AtNumber() const { return Peek() >= '0' && Peek() <= '9'; }
  // Blanks, then a number of digits; `what` names it in the error when there is none.
  int64_t Number(std::string_view what);
  // Blanks, then a number with an optional sign.
  int64_t SignedNumber(std::string_view what);
  // A run of lowercase letters right here.
  std::string Word();
  // Blanks, then a text in double quotes on one line.
  std::string Quoted(std::string_view what);

  [[noreturn]] void Fail(const std::string& message) const { throw MmlError(pos_, message); }

 private:
  std::string_view text_;
  size_t at_ = 0;
  SourcePos pos_;
};

// How a character is shown in an error: itself when printable, else its byte value.
std::string Shown(char c);

}  // namespace pelka::tools::mml
