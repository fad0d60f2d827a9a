#pragma once
// The rules behind the math natives that every object inherits: whole-degree sine and cosine
// tables, the octant rule for directions, and numbers read from text.
#include <cstdint>
#include <string>
#include <string_view>

#include "vm/value.h"

namespace pelka::compiler {

// Whole degrees normalised to 0 to 359: -90 is 270, 450 is 90.
int32_t NormalDegree(int32_t degrees);
// Sine and cosine of a whole degree from tables filled once in extended precision.
double TableSin(int32_t degrees);
double TableCos(int32_t degrees);

// The direction of (x, y) in degrees, -180 to 180, by a piecewise-linear rule that is exact at
// multiples of 45 degrees and cheaper than the arc tangent (2, 1 gives 22.5). A vector shorter
// than 0.0001 on both axes points along x; NaN counts as 0.
double Angle(double x, double y);

// "/^[0-9]*\.[0-9]+$/": digits, a point and at least one digit after it. As in the regular
// expressions, "$" also matches before a line feed that ends the text.
bool IsDecimalFraction(std::string_view text);
// "/^[0-9]+$/", likewise.
bool IsDigits(std::string_view text);
// A decimal fraction as a single-precision real, digits as a 32-bit integer (a final line feed
// left out), anything else (signs, exponents, "1.", the empty text) null. Digits beyond the 32-bit
// range, or a fraction beyond the single-precision range, raise the conversion error; a fraction
// too small for a real reads as 0.
vm::TValueRec NumberFromText(const std::string& text);

}  // namespace pelka::compiler
