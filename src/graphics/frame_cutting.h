#pragma once
// Cutting a picture into character patterns. The painter encloses each character in a one-pixel
// frame on a background whose colour is the picture's top-left pixel; every frame found, row by
// row from the top and left to right, becomes one pattern, keyed by the colour of the frame's
// top-left corner.
#include <string>
#include <vector>

#include "graphics/pattern_list.h"
#include "graphics/surface.h"

namespace pelka::graphics {

// |red difference| + |green difference| + |blue difference|, 0 to 765.
int ColourDistance(Colour a, Colour b);

// A pixel this close to the background colour counts as background.
constexpr int kBackgroundDistance = 32;

struct CutResult {
  std::vector<TPatElem> elements;
  // The lines that cutting writes to the console: "fail to q" when a frame cannot be followed,
  // preceded by "(x,y)-(w,h)" for a frame with nothing inside.
  std::vector<std::string> console_lines;
};

// The patterns of `image`. When a frame cannot be followed, the whole picture without its first
// row and column becomes the one pattern, keyed by the top-left pixel.
CutResult CutPatterns(const Surface& image);

}  // namespace pelka::graphics
