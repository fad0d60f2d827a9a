/*
 * Paints the splash picture in memory once, at construction, from a built-in 5 by 7 font, and
 * drives its timer. Show records the start tick and enables the timer. TimerDue limits ticks to
 * one per kTimerIntervalMs. TimerTick paints a growing bar into the same image until kShowMs have
 * passed, then hides the splash once the system has booted. Because the bar is painted over the
 * stored image, ShowAgain shows the bar as far as it has grown.
 */
#include "app/splash.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace pelka::app {

namespace {

constexpr int kImageWidth = 336;
constexpr int kImageHeight = 168;

// 5 by 7 glyphs of the letters the splash needs, one row per byte, bit 4 leftmost.
struct Glyph {
  char letter;
  std::array<uint8_t, 7> rows;
};
constexpr Glyph kGlyphs[] = {
    {'P', {0x1E, 0x11, 0x11, 0x1E, 0x10, 0x10, 0x10}},
    {'E', {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x1F}},
    {'L', {0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x1F}},
    {'K', {0x11, 0x12, 0x14, 0x18, 0x14, 0x12, 0x11}},
    {'A', {0x0E, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11}},
    {'S', {0x0F, 0x10, 0x10, 0x0E, 0x01, 0x01, 0x1E}},
    {'Y', {0x11, 0x11, 0x0A, 0x04, 0x04, 0x04, 0x04}},
    {'T', {0x1F, 0x04, 0x04, 0x04, 0x04, 0x04, 0x04}},
    {'M', {0x11, 0x1B, 0x15, 0x15, 0x11, 0x11, 0x11}},
    {'.', {0x00, 0x00, 0x00, 0x00, 0x00, 0x0C, 0x0C}},
    {'a', {0x00, 0x00, 0x0E, 0x01, 0x0F, 0x11, 0x0F}},
    {'d', {0x01, 0x01, 0x0F, 0x11, 0x11, 0x11, 0x0F}},
    {'g', {0x00, 0x0F, 0x11, 0x11, 0x0F, 0x01, 0x0E}},
    {'i', {0x04, 0x00, 0x0C, 0x04, 0x04, 0x04, 0x0E}},
    {'n', {0x00, 0x00, 0x16, 0x19, 0x11, 0x11, 0x11}},
    {'o', {0x00, 0x00, 0x0E, 0x11, 0x11, 0x11, 0x0E}},
    {'w', {0x00, 0x00, 0x11, 0x11, 0x15, 0x15, 0x0A}},
};

const Glyph* FindGlyph(char c) {
  for (const Glyph& g : kGlyphs) {
    if (g.letter == c) return &g;
  }
  return nullptr;
}

// The rectangle is clamped to the image, so any part off the image is skipped. Right and bottom
// are exclusive.
void FillRect(std::vector<platform::Colour>& image, int width, int height, int left, int top,
              int right, int bottom, platform::Colour colour) {
  for (int y = std::max(top, 0); y < std::min(bottom, height); ++y) {
    for (int x = std::max(left, 0); x < std::min(right, width); ++x)
      image[y * width + x] = colour;
  }
}

// Draws `text` with each glyph pixel as a `cell` square, centred horizontally at row `top`.
void DrawText(std::vector<platform::Colour>& image, int width, int height, const char* text,
              int top, int cell, platform::Colour colour) {
  int advance = 6 * cell;
  // Each glyph is 5 cells wide plus 1 cell of spacing, and the last glyph's spacing is not part of
  // the width, hence the added cell. Example: "PELKA" at cell 9 in a 336 wide image gives an
  // advance of 54 and left = (336 - 270 + 9) / 2 = 37.
  int left = (width - static_cast<int>(std::strlen(text)) * advance + cell) / 2;
  for (const char* p = text; *p != '\0'; ++p, left += advance) {
    const Glyph* glyph = FindGlyph(*p);
    // A character without a glyph leaves an empty space of one advance.
    if (glyph == nullptr) continue;
    for (int row = 0; row < 7; ++row) {
      for (int col = 0; col < 5; ++col) {
        // Bit 4 is the leftmost column, so column col tests bit 4 - col.
        if ((glyph->rows[row] >> (4 - col)) & 1) {
          int x = left + col * cell;
          int y = top + row * cell;
          FillRect(image, width, height, x, y, x + cell, y + cell, colour);
        }
      }
    }
  }
}

}  // namespace

std::vector<platform::Colour> PaintSplashImage(int width, int height) {
  std::vector<platform::Colour> image(static_cast<size_t>(width) * height);
  for (int y = 0; y < height; ++y) {
    // A night-blue gradient, lighter towards the bottom.
    auto shade = static_cast<uint8_t>(24 + 40 * y / height);
    FillRect(image, width, height, 0, y, width, y + 1,
             platform::MakeColour(shade / 2, shade / 2 + 8, static_cast<uint8_t>(shade + 40)));
  }
  // The title is drawn first 4 rows lower in a dark colour as a shadow, then in the light colour
  // over it.
  DrawText(image, width, height, "PELKA", 30, 9, platform::MakeColour(8, 16, 48));
  DrawText(image, width, height, "PELKA", 26, 9, platform::MakeColour(255, 240, 200));
  DrawText(image, width, height, "SYSTEM", 104, 3, platform::MakeColour(163, 224, 208));
  DrawText(image, width, height, "Now Loading.....", 136, 2, platform::MakeColour(200, 200, 220));
  return image;
}

Splash::Splash(platform::Clock& clock, platform::Window& window)
    : clock_(clock),
      window_(window),
      width_(kImageWidth),
      height_(kImageHeight),
      image_(PaintSplashImage(kImageWidth, kImageHeight)) {}

void Splash::Show() {
  splash_start_ = clock_.TickCount();
  last_tick_ = splash_start_;
  timer_enabled_ = true;
  window_.ShowSplash(View());
}

void Splash::ShowAgain() {
  window_.ShowSplash(View());
}

bool Splash::TimerDue() {
  if (!timer_enabled_) return false;
  uint32_t now = clock_.TickCount();
  // Unsigned subtraction keeps the interval right when the tick count wraps around.
  if (now - last_tick_ < kTimerIntervalMs) return false;
  last_tick_ = now;
  return true;
}

bool Splash::TimerTick(bool booted) {
  if (!timer_enabled_) return false;
  uint32_t elapsed = clock_.TickCount() - splash_start_;
  if (elapsed < kShowMs) {
    // The 64-bit product cannot overflow. Example: 1000 ms in, the bar reaches 336 * 1000 / 2000 =
    // 168 pixels.
    int bar_right = static_cast<int>(static_cast<int64_t>(width_) * elapsed / kShowMs);
    FillRect(image_, width_, height_, 0, height_ - 4, bar_right, height_, kBarColour);
    window_.ShowSplash(View());
    return false;
  }
  // Past kShowMs but not yet booted, the timer stays enabled, so every later tick checks again
  // while the bar stays as last drawn.
  if (!booted) return false;
  timer_enabled_ = false;
  window_.HideSplash();
  return true;
}

}  // namespace pelka::app
