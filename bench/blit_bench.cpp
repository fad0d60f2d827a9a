// Sprite throughput of the drawing surfaces beside SDL2's own blitter, in the same run.
//
// Each frame fills a 560 by 384 surface, then draws N colour-keyed 32 by 32 sprites at
// pseudo-random places (xorshift32; x in [-16, 560), y in [-16, 384), so some are clipped). The
// modes: plain keyed copies, mirrored keyed copies, keyed copies blended at alpha 128, and keyed
// copies turned by a random angle; and SDL_BlitSurface with a colour key doing the plain case.
// Every figure is the median of 7 timed batches, the modes taking turns; the fill is timed apart
// from the sprites.
//
// Run: bench_blit [frames per batch (default 300)] [sprites per frame (default 1000)]
#include <SDL.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "graphics/surface.h"
#include "keyed_sprites.h"
#include "timing.h"

namespace {

using pelka::bench::kBackground;
using pelka::bench::kBatches;
using pelka::bench::kKey;
using pelka::bench::kSide;
using pelka::bench::Median;
using pelka::bench::NowNs;
using pelka::bench::SpritePixel;
using pelka::graphics::Rect;
using pelka::graphics::Surface;

constexpr int kWidth = 560;
constexpr int kHeight = 384;
constexpr int kSprites = 16;

enum class Mode { kPlain, kMirrored, kAlpha, kRotated, kSdl };
const char* const kNames[] = {"plain", "mirrored", "alpha", "rotated", "sdl_key"};

struct Result {
  double ns_per_sprite;
  double fill_us;
};

}  // namespace

int main(int argc, char** argv) {
  int frames = argc > 1 ? atoi(argv[1]) : 300;
  int per_frame = argc > 2 ? atoi(argv[2]) : 1000;
  if (frames <= 0 || per_frame <= 0) {
    fprintf(stderr, "usage: bench_blit [frames per batch] [sprites per frame]\n");
    return 2;
  }
  if (getenv("SDL_VIDEODRIVER") == nullptr) setenv("SDL_VIDEODRIVER", "dummy", 1);
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    fprintf(stderr, "SDL_Init: %s\n", SDL_GetError());
    return 1;
  }

  // Our surfaces, and SDL surfaces holding the same pixels in the same byte order.
  Surface screen(kWidth, kHeight);
  std::vector<Surface> sprites;
  SDL_Surface* sdl_screen =
      SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_XBGR8888);
  std::vector<SDL_Surface*> sdl_sprites;
  for (int k = 0; k < kSprites; ++k) {
    sprites.emplace_back(kSide, kSide);
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, kSide, kSide, 32, SDL_PIXELFORMAT_XBGR8888);
    for (int y = 0; y < kSide; ++y) {
      for (int x = 0; x < kSide; ++x) {
        sprites[k].SetPixel(x, y, SpritePixel(k, x, y));
        static_cast<uint32_t*>(s->pixels)[y * (s->pitch / 4) + x] = SpritePixel(k, x, y);
      }
    }
    sprites[k].SetColorKey(kKey);
    SDL_SetColorKey(s, SDL_TRUE, kKey);
    sdl_sprites.push_back(s);
  }
  const Rect whole{0, 0, kSide, kSide};

  // The modes take turns batch by batch, so that a change of machine speed during the run
  // touches all of them alike.
  uint64_t checksum = 0;
  std::vector<double> blit_ns[5], fill_ns[5];
  for (int b = 0; b < kBatches; ++b) {
    for (int m = 0; m < 5; ++m) {
      Mode mode = static_cast<Mode>(m);
      pelka::bench::Xorshift rng(b);
      double fill = 0, blit = 0;
      for (int f = 0; f < frames; ++f) {
        double t0 = NowNs();
        if (mode == Mode::kSdl) {
          SDL_FillRect(sdl_screen, nullptr, kBackground);
        } else {
          screen.FillRect({0, 0, kWidth, kHeight}, kBackground);
        }
        double t1 = NowNs();
        for (int i = 0; i < per_frame; ++i) {
          uint32_t r = rng.Next();
          int x = static_cast<int>(r % 576) - 16;
          int y = static_cast<int>((r >> 10) % 400) - 16;
          int k = (r >> 20) & (kSprites - 1);
          switch (mode) {
            case Mode::kPlain:
              screen.Blit(x, y, whole, sprites[k], true, false);
              break;
            case Mode::kMirrored:
              screen.Blit(x, y, whole, sprites[k], true, true);
              break;
            case Mode::kAlpha:
              screen.BlitAlpha({x, y, x + kSide, y + kSide}, whole, sprites[k], true, 128);
              break;
            case Mode::kRotated:
              screen.BlitRotated(x + kSide / 2, y + kSide / 2, kSide, kSide, whole, sprites[k], 0.5,
                                 0.5, true, static_cast<int32_t>(r >> 24), 255);
              break;
            case Mode::kSdl: {
              SDL_Rect place{x, y, kSide, kSide};
              SDL_BlitSurface(sdl_sprites[k], nullptr, sdl_screen, &place);
              break;
            }
          }
        }
        double t2 = NowNs();
        fill += t1 - t0;
        blit += t2 - t1;
        checksum +=
            mode == Mode::kSdl
                ? static_cast<uint32_t*>(sdl_screen->pixels)[(f * 7919) % (kWidth * kHeight)]
                : screen.RawPixel((f * 7919) % kWidth, (f * 31) % kHeight);
      }
      fill_ns[m].push_back(fill / frames);
      blit_ns[m].push_back(blit / (static_cast<double>(frames) * per_frame));
    }
  }
  Result results[5];
  for (int m = 0; m < 5; ++m) {
    results[m] = {Median(blit_ns[m]), Median(fill_ns[m]) / 1e3};
    double frame_us = results[m].fill_us + per_frame * results[m].ns_per_sprite / 1e3;
    printf("%-9s ns/sprite %7.1f  sprites/s %7.2fM  fill_us %6.1f  frame_us@%d %8.1f\n", kNames[m],
           results[m].ns_per_sprite, 1e3 / results[m].ns_per_sprite, results[m].fill_us, per_frame,
           frame_us);
  }
  double sdl = results[static_cast<int>(Mode::kSdl)].ns_per_sprite;
  for (int m = 0; m < 4; ++m) {
    printf("ratio %-9s / sdl_key sprites per second: %.2f\n", kNames[m],
           sdl / results[m].ns_per_sprite);
  }
  printf("checksum %llu\n", static_cast<unsigned long long>(checksum));
  for (SDL_Surface* s : sdl_sprites)
    SDL_FreeSurface(s);
  SDL_FreeSurface(sdl_screen);
  SDL_Quit();
  return 0;
}
