// Text on surfaces, through the shared font library.
#include "graphics/font_library.h"
#include "graphics/surface.h"

namespace pelka::graphics {

void Surface::TextOut(int32_t x, int32_t y, std::string_view text, const std::string& font_name,
                      int32_t size, FontStyle style, Colour colour) {
  // An empty name keeps the remembered face, but the style is always replaced.
  if (!font_name.empty()) font_name_ = font_name;
  font_style_ = style;
  FontLibrary::Shared().Draw(*this, x, y, text,
                             font_name_.empty() ? FontLibrary::kDefaultFace : font_name_, size,
                             style, colour);
}

// Measures with the face and style left by the latest TextOut, so before any TextOut it uses the
// default face and a default-constructed style.
Size Surface::TextExtent(std::string_view text, int32_t size) const {
  return FontLibrary::Shared().Measure(
      text, font_name_.empty() ? FontLibrary::kDefaultFace : font_name_, size, font_style_);
}

}  // namespace pelka::graphics
