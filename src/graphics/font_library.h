#pragma once
// Faces for drawing text: font names as games give them (CP932, Windows names included) are
// turned into font files through a small table of Japanese faces and fontconfig, opened with
// FreeType and rendered in its mono mode, which gives the crisp, unsmoothed letters of game text.
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "graphics/font_style.h"
#include "graphics/rect.h"
#include "platform/pixels.h"

namespace pelka::graphics {

class Surface;

class FontLibrary {
 public:
  // The face that text gets before any name has been given on a surface.
  static constexpr const char* kDefaultFace = "MS Gothic";

  FontLibrary();
  ~FontLibrary();
  FontLibrary(const FontLibrary&) = delete;
  FontLibrary& operator=(const FontLibrary&) = delete;

  // The library that surfaces draw with.
  static FontLibrary& Shared();

  // The font file (UTF-8 path) for a font name. Names compare without regard to letter case.
  std::string ResolveFile(const std::string& font_name);
  // Pins a font name to a file, ahead of the table and fontconfig.
  void SetFaceFile(const std::string& font_name, const std::string& path);

  // Pixel height of the em at `points`, at 96 dots per inch.
  static int32_t PixelSize(int32_t points);

  // Width (sum of advances) and height (ascent plus descent) of a CP932 text.
  Size Measure(std::string_view text, const std::string& font_name, int32_t points,
               FontStyle style);
  // Draws a CP932 text with the top-left corner of its first character cell at (x, y).
  void Draw(Surface& surface, int32_t x, int32_t y, std::string_view text,
            const std::string& font_name, int32_t points, FontStyle style, platform::Colour colour);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace pelka::graphics
