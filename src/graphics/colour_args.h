#pragma once
// Colours as scripts pass them to the drawing natives: an integer of which only the low 24 bits
// count.
#include <cstdint>

#include "graphics/surface.h"
#include "vm/native_call.h"

namespace pelka::graphics {

// Argument i as a colour; the caller has checked that the call passed it.
inline Colour ColourArg(const vm::TValueRec* result, int32_t i) {
  return static_cast<Colour>(vm::IntArg(result, i)) & 0xFFFFFF;
}
// A colour a script may leave out: white when the call passed fewer than i arguments.
inline Colour OptionalColourArg(const vm::TValueRec* result, int32_t count, int32_t i) {
  return i <= count ? ColourArg(result, i) : 0xFFFFFF;
}

}  // namespace pelka::graphics
