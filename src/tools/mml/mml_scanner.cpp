/*
 * Reads characters while tracking line and column, and builds numbers, words and quoted texts from
 * them; bad input throws MmlError at the current position, or at the opening quote for an unclosed
 * name.
 */
#include "tools/mml/mml_scanner.h"

#include <cstdio>

namespace pelka::tools::mml {

std::string Shown(char c) {
  auto byte = static_cast<unsigned char>(c);
  // A space falls outside this range, so it is shown as the byte 0x20.
  if (byte > 32 && byte < 127) return std::string("'") + c + "'";
  char hex[8];
  std::snprintf(hex, sizeof hex, "0x%02X", byte);
  return std::string("the byte ") + hex;
}

char MmlScanner::Next() {
  // At the end nothing advances, so the position stays where it was.
  if (AtEnd()) return '\0';
  char c = text_[at_++];
  if (c == '\n') {
    ++pos_.line;
    pos_.column = 1;
  } else {
    ++pos_.column;
  }
  return c;
}

void MmlScanner::SkipSpace() {
  while (!AtEnd()) {
    char c = Peek();
    if (c == ';') {
      // The newline that ends a comment is left for the next pass of the outer loop.
      while (!AtEnd() && Peek() != '\n')
        Next();
    } else if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
      Next();
    } else {
      return;
    }
  }
}

bool MmlScanner::Accept(char c) {
  SkipSpace();
  if (Peek() != c) return false;
  Next();
  return true;
}

int64_t MmlScanner::Number(std::string_view what) {
  SkipSpace();
  if (!AtNumber()) Fail(std::string(what) + " needs a number here");
  int64_t value = 0;
  int digits = 0;
  while (AtNumber()) {
    // Nine digits keep the value below 10^9; the error points at the tenth digit, which is not yet
    // taken.
    if (++digits > kMaxDigits) Fail("number is too long");
    value = value * 10 + (Next() - '0');
  }
  return value;
}

int64_t MmlScanner::SignedNumber(std::string_view what) {
  SkipSpace();
  bool negative = false;
  if (Peek() == '-' || Peek() == '+') negative = Next() == '-';
  int64_t value = Number(what);
  return negative ? -value : value;
}

std::string MmlScanner::Word() {
  std::string word;
  // Blanks are not skipped, so the word must start at the current character.
  while (Peek() >= 'a' && Peek() <= 'z')
    word.push_back(Next());
  return word;
}

std::string MmlScanner::Quoted(std::string_view what) {
  SkipSpace();
  if (Peek() != '"') Fail(std::string(what) + " needs a name in double quotes here");
  SourcePos open = pos_;
  Next();
  std::string text;
  while (Peek() != '"') {
    if (AtEnd() || Peek() == '\n') throw MmlError(open, "the quoted name is not closed");
    // Peek also gives '\0' at the end, which the check above has already ruled out, so this
    // catches a real zero byte.
    if (Peek() == '\0') Fail("a name cannot hold a zero byte");
    text.push_back(Next());
  }
  Next();
  return text;
}

}  // namespace pelka::tools::mml
