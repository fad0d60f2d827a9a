#include "graphics/frame_cutting.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace pelka::graphics {

int ColourDistance(Colour a, Colour b) {
  int distance = 0;
  for (int shift = 0; shift <= 16; shift += 8) {
    distance +=
        std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF));
  }
  return distance;
}

namespace {

class Cutter {
 public:
  explicit Cutter(const Surface& image)
      : image_(image),
        width_(image.SurfaceWidth()),
        height_(image.SurfaceHeight()),
        background_(image.RawPixel(0, 0)) {}

  CutResult Run() {
    if (image_.empty()) return std::move(result_);
    for (int32_t y = 0; y < height_; ++y) {
      int32_t x = 0;
      while (x < width_) {
        if (!IsFrame(x, y)) {
          ++x;
          continue;
        }
        if (const TPatElem* cut = CutAt(x, y)) {
          // The rest of an already cut frame and its inside are passed in one step; the column
          // just beyond it is examined next, unless the scan already stands there.
          x = std::max(x + 1, cut->Right + 1);
          continue;
        }
        if (!FollowFrame(x, y)) {
          result_.console_lines.push_back("fail to q");
          result_.elements.clear();
          result_.elements.push_back(
              {1, 1, width_, height_, static_cast<int32_t>(image_.RawPixel(0, 0))});
          return std::move(result_);
        }
        ++x;
      }
    }
    return std::move(result_);
  }

 private:
  bool IsFrame(int32_t x, int32_t y) const {
    return ColourDistance(image_.RawPixel(x, y), background_) > kBackgroundDistance;
  }

  // The first element whose frame, widened by one pixel, holds (x, y).
  const TPatElem* CutAt(int32_t x, int32_t y) const {
    for (const TPatElem& e : result_.elements) {
      if (e.Left - 1 <= x && x <= e.Right + 1 && e.Top - 1 <= y && y <= e.Bottom + 1) return &e;
    }
    return nullptr;
  }

  // Follows the frame whose top-left corner is (x0, y0) and adds its pattern (getPat).
  bool FollowFrame(int32_t x0, int32_t y0) {
    int32_t x = x0;
    while (IsFrame(x, y0) && x < width_ - 1)
      ++x;
    if (x >= width_ - 1) return false;  // the top edge reaches the right border
    int32_t right = x - 1;
    int32_t y = y0;
    for (;;) {
      if (!IsFrame(right, y) || y >= height_ - 1) break;
      if (IsFrame(right + 1, y)) return false;  // the right edge needs background beside it
      ++y;
    }
    int32_t bottom = y - 1;
    int32_t w = right - x0 - 1;
    int32_t h = bottom - y0 - 1;
    if (w < 1 || h < 1) {
      char line[80];
      snprintf(line, sizeof line, "(%d,%d)-(%d,%d)", x0, y0, w, h);
      result_.console_lines.push_back(line);
      return false;
    }
    result_.elements.push_back(
        {x0 + 1, y0 + 1, right, bottom, static_cast<int32_t>(image_.RawPixel(x0, y0))});
    return true;
  }

  const Surface& image_;
  int32_t width_;
  int32_t height_;
  Colour background_;
  CutResult result_;
};

}  // namespace

CutResult CutPatterns(const Surface& image) {
  return Cutter(image).Run();
}

}  // namespace pelka::graphics
