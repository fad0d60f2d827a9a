/*
 * Reads numbers out of text and supplies the degree-based math behind the natives. Sine and cosine
 * come from two 360-entry tables built on first use; `NormalDegree` maps any whole degree to an
 * index into them. `Angle` folds a vector into the upper half-plane and interpolates linearly
 * inside each 45-degree octant. `NumberFromText` classifies the text with `IsDecimalFraction` and
 * `IsDigits`, then parses it with `std::from_chars`.
 */
#include "compiler/math_rules.h"

#include <array>
#include <charconv>
#include <cmath>

#include "compiler/messages.h"
#include "platform/error.h"

namespace pelka::compiler {
namespace {

struct TrigTables {
  TrigTables() {
    // Angles are computed in long double and only the finished values are rounded to double.
    const long double pi = 3.141592653589793238462643383279502884L;
    for (int i = 0; i < 360; ++i) {
      const long double radians = i * pi / 180;
      sine[i] = static_cast<double>(std::sin(radians));
      cosine[i] = static_cast<double>(std::cos(radians));
    }
  }
  std::array<double, 360> sine;
  std::array<double, 360> cosine;
};

const TrigTables& Tables() {
  // A function-local static is built once, on the first call, and that initialisation is
  // thread-safe.
  static const TrigTables tables;
  return tables;
}

// The patterns end in "$", which also matches before a line feed that ends the text: "12\n"
// reads as 12.
std::string_view WithoutFinalLineFeed(std::string_view text) {
  if (!text.empty() && text.back() == '\n') text.remove_suffix(1);
  return text;
}

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// Whether a digit other than 0 comes before the point: a fraction that is out of range is then
// too large rather than too small.
bool HasWholePart(std::string_view text) {
  // Leading zeros are skipped: "00.5" has no whole part, "10.5" has one, and an all-zero text has
  // none.
  for (char c : text) {
    if (c == '.') return false;
    if (c != '0') return true;
  }
  return false;
}

}  // namespace

int32_t NormalDegree(int32_t degrees) {
  int64_t d = degrees;
  // The work is in 64 bits so that negating the lowest int32 cannot overflow. -90 gives 360 - 90 =
  // 270; -360 gives 360, which the final modulo turns into 0.
  if (d < 0) d = 360 - (-d % 360);
  return static_cast<int32_t>(d % 360);
}

double TableSin(int32_t degrees) {
  return Tables().sine[NormalDegree(degrees)];
}

double TableCos(int32_t degrees) {
  return Tables().cosine[NormalDegree(degrees)];
}

double Angle(double x, double y) {
  if (std::isnan(x)) x = 0;
  if (std::isnan(y)) y = 0;
  // A vector with no length becomes (1, 0), so its angle is 0.
  if (std::fabs(x) < 0.0001 && std::fabs(y) < 0.0001) x = 1;
  double sign = 1;
  // A negative y is mirrored to positive, and the sign is put back on the result.
  if (y < 0) {
    sign = -1;
    y = -y;
  }
  double a;
  if (x > 0) {
    // With x = 2, y = 1 the first octant gives 45 * 1 / 2 = 22.5; with x = 1, y = 2 the result is
    // 90 - 22.5 = 67.5.
    a = x > y ? 45 * y / x : 90 - 45 * x / y;
  } else {
    // With x = -2, y = 1 the result is 180 - 22.5 = 157.5. With x = 0, y = 1 the test fails and
    // the result is 90.
    a = -x > y ? 180 - 45 * y / -x : 90 + 45 * -x / y;
  }
  return a * sign;
}

bool IsDecimalFraction(std::string_view text) {
  text = WithoutFinalLineFeed(text);
  const size_t point = text.find('.');
  // A text with no point, or one ending in the point as "1." does, is rejected. A second point
  // fails the digit loop below.
  if (point == std::string_view::npos || point + 1 == text.size()) return false;
  for (size_t i = 0; i < text.size(); ++i) {
    if (i != point && !IsDigit(text[i])) return false;
  }
  return true;
}

bool IsDigits(std::string_view text) {
  text = WithoutFinalLineFeed(text);
  if (text.empty()) return false;
  for (char c : text) {
    if (!IsDigit(c)) return false;
  }
  return true;
}

vm::TValueRec NumberFromText(const std::string& text) {
  // The parsers get the text without its final line feed, so a full parse ends exactly at `last`.
  const std::string_view number = WithoutFinalLineFeed(text);
  const char* first = number.data();
  const char* last = first + number.size();
  if (IsDecimalFraction(text)) {
    float real = 0;
    const auto [end, error] = std::from_chars(first, last, real, std::chars_format::fixed);
    // A fraction that underflows and has no whole part reads as 0; an overflowing one falls
    // through and throws.
    if (error == std::errc::result_out_of_range && !HasWholePart(number)) return vm::RealValue(0);
    if (error != std::errc() || end != last) throw platform::Error(MsgNotAReal(text));
    return vm::RealValue(real);
  }
  if (IsDigits(text)) {
    int32_t integer = 0;
    // More digits than int32 can hold give `result_out_of_range` and throw.
    const auto [end, error] = std::from_chars(first, last, integer);
    if (error != std::errc() || end != last) throw platform::Error(MsgNotAnInteger(text));
    return vm::IntValue(integer);
  }
  return vm::NullValue();
}

}  // namespace pelka::compiler
