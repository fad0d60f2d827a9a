#pragma once
#include <SDL.h>

#include <string>
#include <vector>

#include "platform/pixels.h"
#include "platform/sdl/screen_layout.h"

namespace pelka::platform {

// Whether a frame can be shown: pixels, a positive size and rows at least as long as the width.
bool IsShowableFrame(const PixelView& frame);

// What a window shows: its renderer and one streaming texture holding the last frame, drawn
// enlarged on black.
class SdlCanvas {
 public:
  SdlCanvas() = default;
  ~SdlCanvas() { Release(); }
  SdlCanvas(const SdlCanvas&) = delete;
  SdlCanvas& operator=(const SdlCanvas&) = delete;

  // Makes the renderer; false with SDL's reason in `error` when there is none.
  bool Attach(SDL_Window* window, std::string& error);
  void Release();
  bool attached() const { return renderer_ != nullptr; }
  SDL_Renderer* renderer() const { return renderer_; }

  // Copies a frame into the texture, replacing the texture when the frame's size differs. False
  // (reported once per size) when no texture of that size can be made.
  bool Upload(const PixelView& frame);
  void Draw(const ScreenLayout& layout);
  void Show() { SDL_RenderPresent(renderer_); }
  // After the renderer lost its textures; the next Upload makes a new one.
  void ForgetTexture();

  // Reads back what has been drawn since the last Show, in the system's colour format.
  bool ReadPixels(std::vector<Colour>& pixels, int& width, int& height);

 private:
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  int width_ = 0;
  int height_ = 0;
  int refused_width_ = 0;
  int refused_height_ = 0;
};

}  // namespace pelka::platform
