#include "platform/bregexp_command.h"

#include <cstdio>
#include <cstring>

#include "platform/bregexp.h"

namespace pelka::platform {

namespace {

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}
bool IsOctal(char c) {
  return c >= '0' && c <= '7';
}
bool IsAsciiAlnum(char c) {
  return IsDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
int HexValue(char c) {
  if (IsDigit(c)) return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

[[noreturn]] void Fail(const std::string& command, const std::string& reason) {
  throw EBRegExpError("bad regular expression command \"" + command + "\": " + reason);
}

// Delimiters other than the slash that may follow m or s. Brackets, quotes and "?" are left out:
// Perl gives them meanings of their own.
bool IsDelimiter(char c) {
  return c == '/' || (c != '\0' && std::strchr("!#,:;|~", c));
}

// Reads up to the next unescaped delimiter. As in Perl, an escaped delimiter loses its
// backslash (so in "m|a\|b|" the bar is alternation again); other escapes stay as written.
// Returns the position after the delimiter.
size_t ReadPart(const std::string& command, size_t pos, char delimiter, std::string& part) {
  while (pos < command.size()) {
    char c = command[pos];
    if (c == '\\' && pos + 1 < command.size()) {
      if (command[pos + 1] != delimiter) part += c;
      part += command[pos + 1];
      pos += 2;
      continue;
    }
    if (c == delimiter) return pos + 1;
    part += c;
    ++pos;
  }
  Fail(command, "missing closing delimiter");
}

// A backslash before anything but a letter or digit makes that byte literal. The engine does not
// read every such escape as the literal ("\<" is not one in some versions), so the byte is
// written as a hexadecimal escape, which means the same inside and outside classes.
std::string TranslateExpression(const std::string& source) {
  std::string out;
  bool quoting = false;  // inside \Q ... \E everything is literal already
  for (size_t i = 0; i < source.size(); ++i) {
    char c = source[i];
    if (c != '\\' || i + 1 == source.size()) {
      out += c;
      continue;
    }
    char next = source[i + 1];
    if (quoting) {
      if (next == 'E') quoting = false;
      out += c;
      continue;
    }
    ++i;
    if (next == 'Q') quoting = true;
    if (IsAsciiAlnum(next)) {
      out += c;
      out += next;
    } else {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\x%02x", static_cast<unsigned char>(next));
      out += escape;
    }
  }
  return out;
}

class ReplacementParser {
 public:
  ReplacementParser(const std::string& command, const std::string& text)
      : command_(command), text_(text) {}

  std::vector<ReplacementPiece> Parse() {
    while (pos_ < text_.size()) {
      char c = text_[pos_++];
      if (c == '\\' && pos_ < text_.size()) {
        Escape();
      } else if (c == '$' && pos_ < text_.size()) {
        Dollar();
      } else {
        literal_ += c;
      }
    }
    Flush();
    return std::move(pieces_);
  }

 private:
  void Escape() {
    char c = text_[pos_++];
    // Perl reads \1 .. \9 as $1 .. $9 when no digit follows; otherwise a digit sequence is octal.
    if (c >= '1' && c <= '9' && (pos_ == text_.size() || !IsDigit(text_[pos_]))) {
      Group(c - '0');
      return;
    }
    if (IsOctal(c)) {
      int value = c - '0';
      for (int n = 1; n < 3 && pos_ < text_.size() && IsOctal(text_[pos_]); ++n) {
        value = value * 8 + (text_[pos_++] - '0');
      }
      if (value > 0xFF) Fail(command_, "octal escape above \\377 in the replacement");
      literal_ += static_cast<char>(value);
      return;
    }
    // Control characters of a Perl string.
    static constexpr char kNames[] = "ntrfea";
    static constexpr char kControls[] = "\n\t\r\f\x1b\a";
    if (const char* name = c != '\0' ? std::strchr(kNames, c) : nullptr) {
      literal_ += kControls[name - kNames];
    } else if (c == 'x') {
      HexEscape();
    } else if (c == 'c') {
      if (pos_ == text_.size()) Fail(command_, "\\c at the end of the replacement");
      char control = text_[pos_++];
      if (control >= 'a' && control <= 'z') control = static_cast<char>(control - 32);
      literal_ += static_cast<char>(control ^ 0x40);
    } else if (c != '\0' && std::strchr("ULulQEFNo", c)) {
      // Case changes, quoting, named and braced octal characters are not supported.
      Fail(command_, std::string("unsupported escape \\") + c + " in the replacement");
    } else {
      // Any other escaped byte stands for itself, as in a Perl string.
      literal_ += c;
    }
  }

  void HexEscape() {
    int value = 0;
    if (pos_ < text_.size() && text_[pos_] == '{') {
      size_t close = text_.find('}', pos_);
      if (close == std::string::npos) Fail(command_, "missing } after \\x{ in the replacement");
      for (size_t i = pos_ + 1; i < close; ++i) {
        int digit = HexValue(text_[i]);
        if (digit < 0) Fail(command_, "bad digit in \\x{...} in the replacement");
        value = value * 16 + digit;
        if (value > 0xFF) Fail(command_, "\\x{...} above ff in the replacement");
      }
      pos_ = close + 1;
    } else {
      for (int n = 0; n < 2 && pos_ < text_.size() && HexValue(text_[pos_]) >= 0; ++n) {
        value = value * 16 + HexValue(text_[pos_++]);
      }
    }
    literal_ += static_cast<char>(value);
  }

  void Dollar() {
    char c = text_[pos_];
    if (c == '&') {
      ++pos_;
      Group(0);
    } else if (c == '`' || c == '\'') {
      ++pos_;
      Flush();
      pieces_.push_back(
          {c == '`' ? ReplacementPiece::Kind::kPrematch : ReplacementPiece::Kind::kPostmatch, "",
           0});
    } else if (c >= '1' && c <= '9') {
      Group(ReadNumber());
    } else if (c == '{' && pos_ + 1 < text_.size() && IsDigit(text_[pos_ + 1])) {
      size_t open = pos_++;
      int number = ReadNumber();
      if (pos_ == text_.size() || text_[pos_] != '}') {
        pos_ = open;
        literal_ += '$';
        return;
      }
      ++pos_;
      Group(number);
    } else {
      // No variables here: a dollar sign before anything else is itself.
      literal_ += '$';
    }
  }

  int ReadNumber() {
    int number = 0;
    while (pos_ < text_.size() && IsDigit(text_[pos_])) {
      if (number < 100000) number = number * 10 + (text_[pos_] - '0');
      ++pos_;
    }
    return number;
  }

  void Group(int number) {
    Flush();
    pieces_.push_back({ReplacementPiece::Kind::kGroup, "", number});
  }

  void Flush() {
    if (literal_.empty()) return;
    pieces_.push_back({ReplacementPiece::Kind::kLiteral, std::move(literal_), 0});
    literal_.clear();
  }

  const std::string& command_;
  const std::string& text_;
  size_t pos_ = 0;
  std::string literal_;
  std::vector<ReplacementPiece> pieces_;
};

}  // namespace

RegExpCommand ParseRegExpCommand(const std::string& command) {
  RegExpCommand result;
  size_t pos = 0;
  char delimiter = '/';
  if (!command.empty() && (command[0] == 'm' || command[0] == 's')) {
    result.substitution = command[0] == 's';
    if (command.size() < 2 || !IsDelimiter(command[1])) Fail(command, "missing delimiter");
    delimiter = command[1];
    pos = 2;
  } else if (!command.empty() && command[0] == '/') {
    pos = 1;
  } else {
    Fail(command, "a command begins with /, m or s");
  }

  pos = ReadPart(command, pos, delimiter, result.source);
  if (result.substitution) {
    std::string replacement;
    pos = ReadPart(command, pos, delimiter, replacement);
    result.replacement = ReplacementParser(command, replacement).Parse();
  }
  for (; pos < command.size(); ++pos) {
    switch (command[pos]) {
      case 'g':
        if (!result.substitution) Fail(command, "flag g belongs to substitutions");
        result.global = true;
        break;
      case 'i':
        result.caseless = true;
        break;
      case 'm':
        result.multiline = true;
        break;
      case 's':
        result.dot_all = true;
        break;
      case 'x':
        result.extended = true;
        break;
      default:
        Fail(command, std::string("unknown flag '") + command[pos] + "'");
    }
  }
  result.expression = TranslateExpression(result.source);
  return result;
}

}  // namespace pelka::platform
