/*
 * Each window gets one renderer and one streaming texture. Attach makes the renderer, trying the
 * default first and then software. Upload copies a frame into a texture of the frame's size. Draw
 * clears to black and copies the texture scaled by the layout, and Show presents the result.
 * ForgetTexture drops the texture and zeroes the remembered size, so the next Upload builds a new
 * one. ReadPixels reads back the renderer's output.
 */
#include "platform/sdl/sdl_canvas.h"

#include <cstdio>
#include <string>

namespace pelka::platform {
namespace {

// The system keeps red in the lowest byte of a 32-bit value, then green, then blue. SDL's packed
// formats name the channels from the highest byte down, whatever the byte order of the machine.
constexpr Uint32 kSystemFormat = SDL_PIXELFORMAT_XBGR8888;

}  // namespace

// Pitch counts 4-byte pixels, not bytes. The upper bound keeps pitch * 4 within an int for
// SDL_UpdateTexture; a pitch of 320, for example, becomes 1280 bytes.
bool IsShowableFrame(const PixelView& frame) {
  return frame.pixels != nullptr && frame.width > 0 && frame.height > 0 &&
         frame.pitch >= frame.width && frame.pitch <= SDL_MAX_SINT32 / 4;
}

bool SdlCanvas::Attach(SDL_Window* window, std::string& error) {
  // Destroys any renderer and texture from an earlier Attach, so attaching again replaces them.
  Release();
  renderer_ = SDL_CreateRenderer(window, -1, 0);
  // The software renderer is the fallback when the default one cannot be made.
  if (renderer_ == nullptr) renderer_ = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
  if (renderer_ == nullptr) {
    error = SDL_GetError();
    return false;
  }
  // A black picture is presented straight away, so the window shows black until the first frame is
  // drawn.
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  SDL_RenderPresent(renderer_);
  return true;
}

void SdlCanvas::Release() {
  ForgetTexture();
  if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
  renderer_ = nullptr;
}

void SdlCanvas::ForgetTexture() {
  if (texture_ != nullptr) SDL_DestroyTexture(texture_);
  texture_ = nullptr;
  width_ = 0;
  height_ = 0;
}

bool SdlCanvas::Upload(const PixelView& frame) {
  if (renderer_ == nullptr || !IsShowableFrame(frame)) return false;
  // A texture of the same size is reused; only a change of size makes a new one.
  if (texture_ == nullptr || frame.width != width_ || frame.height != height_) {
    ForgetTexture();
    texture_ = SDL_CreateTexture(renderer_, kSystemFormat, SDL_TEXTUREACCESS_STREAMING, frame.width,
                                 frame.height);
    if (texture_ == nullptr) {
      // Remembers the last size that failed, so a run of failed uploads at, say, 640 by 480 prints
      // one line; another size prints again.
      if (frame.width != refused_width_ || frame.height != refused_height_) {
        std::fprintf(stderr, "pelka: cannot show a picture of %d by %d pixels: %s\n", frame.width,
                     frame.height, SDL_GetError());
        refused_width_ = frame.width;
        refused_height_ = frame.height;
      }
      return false;
    }
    // Nearest scaling keeps each pixel a sharp block when the layout enlarges it.
    SDL_SetTextureScaleMode(texture_, SDL_ScaleModeNearest);
    width_ = frame.width;
    height_ = frame.height;
  }
  // The pitch is given in pixels, so multiplying by 4 turns it into the byte stride SDL expects.
  SDL_UpdateTexture(texture_, nullptr, frame.pixels, frame.pitch * 4);
  return true;
}

void SdlCanvas::Draw(const ScreenLayout& layout) {
  if (renderer_ == nullptr) return;
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  // With no texture yet, the cleared black is all that is drawn.
  if (texture_ == nullptr) return;
  // For example, a 320 by 240 texture at scale 2 fills a 640 by 480 rectangle starting at the
  // layout's left and top.
  SDL_Rect target{layout.left, layout.top, width_ * layout.scale, height_ * layout.scale};
  SDL_RenderCopy(renderer_, texture_, nullptr, &target);
}

bool SdlCanvas::ReadPixels(std::vector<Colour>& pixels, int& width, int& height) {
  if (renderer_ == nullptr || SDL_GetRendererOutputSize(renderer_, &width, &height) != 0) {
    return false;
  }
  // Bytes in a fixed order, independent of the texture's format, so a wrong format shows.
  std::vector<Uint8> bytes(static_cast<size_t>(width) * height * 3);
  // RGB24 is packed at 3 bytes a pixel, so each row is width * 3 bytes.
  if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGB24, bytes.data(), width * 3) !=
      0) {
    return false;
  }
  pixels.resize(static_cast<size_t>(width) * height);
  for (size_t i = 0; i < pixels.size(); ++i) {
    pixels[i] = MakeColour(bytes[i * 3], bytes[i * 3 + 1], bytes[i * 3 + 2]);
  }
  return true;
}

}  // namespace pelka::platform
