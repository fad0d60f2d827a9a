// The whole frame of the headless back end beside the same frame done with SDL2, in the same run;
// then the peak memory of the release player running the bundled game.
//
// Our frame is the player's: the display list gets N pattern sprites (colour-keyed 32 by 32
// patterns cut from one set, at pseudo-random places, some clipped), the screen fills the
// background with "$bgcolor", draws the list in depth order, copies the off-screen surface to
// the display surface (drawing method A) and presents it to the headless window, which keeps a
// copy of the frame. SDL's frame: SDL_FillRect, N keyed SDL_BlitSurface calls, the blit to a
// second surface and the same copy of the frame. Every figure is the median of 7 batches, the
// two taking turns.
//
// The memory figure: the player (this build's pelka) runs a copy of the bundled game as the build
// assembles it (Usr/, with its music compiled) headless for 600 frames with the scripted input of
// its end-to-end test; the maximum resident set size of that child process is reported.
//
// Run: bench_frame [frames per batch (default 300)] [sprites per frame (default 1000)]
#include <SDL.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "graphics/pattern_list.h"
#include "graphics/screen.h"
#include "graphics/sprites.h"
#include "keyed_sprites.h"
#include "platform/headless/headless_backend.h"
#include "timing.h"

namespace {

namespace fs = std::filesystem;
using pelka::bench::kBackground;
using pelka::bench::kBatches;
using pelka::bench::kKey;
using pelka::bench::kSide;
using pelka::bench::Median;
using pelka::bench::NowNs;
using pelka::bench::SpritePixel;
using pelka::graphics::TPatElem;
using pelka::graphics::TPatRects;
using pelka::graphics::TPatternList;
using pelka::graphics::TScreen;

constexpr int kPatterns = 16;

// The peak resident set of the player running the bundled game; negative when it failed.
double PlayerPeakMiB() {
  const fs::path game = fs::temp_directory_path() / "bench_frame_invaders";
  fs::remove_all(game);
  fs::copy(fs::path(PELKA_BINARY_DIR) / "Usr", game, fs::copy_options::recursive);
  const std::string player = std::string(PELKA_BINARY_DIR) + "/pelka";
  const std::string input = std::string(PELKA_SOURCE_DIR) + "/tests/examples/invaders/input";
  fflush(stdout);
  const pid_t child = fork();
  if (child < 0) return -1;
  if (child == 0) {
    freopen("/dev/null", "w", stdout);
    execl(player.c_str(), player.c_str(), "--headless", "--frames", "600", "--input", input.c_str(),
          game.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  if (wait4(child, &status, 0, &usage) != child) return -1;
  fs::remove_all(game);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
  return static_cast<double>(usage.ru_maxrss) / 1024.0;  // ru_maxrss is in KiB
}

}  // namespace

int main(int argc, char** argv) {
  int frames = argc > 1 ? atoi(argv[1]) : 300;
  int per_frame = argc > 2 ? atoi(argv[2]) : 1000;
  if (frames <= 0 || per_frame <= 0) {
    fprintf(stderr, "usage: bench_frame [frames per batch] [sprites per frame]\n");
    return 2;
  }
  if (getenv("SDL_VIDEODRIVER") == nullptr) setenv("SDL_VIDEODRIVER", "dummy", 1);
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    fprintf(stderr, "SDL_Init: %s\n", SDL_GetError());
    return 1;
  }

  // One pattern set of 16 framed patterns side by side, as cutting would leave it, and SDL
  // surfaces holding the same pictures.
  TPatRects set;
  set.Surface = pelka::graphics::Surface(kPatterns * (kSide + 2), kSide + 2);
  std::vector<SDL_Surface*> sdl_sprites;
  for (int k = 0; k < kPatterns; ++k) {
    const int left = k * (kSide + 2) + 1;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, kSide, kSide, 32, SDL_PIXELFORMAT_XBGR8888);
    for (int y = 0; y < kSide; ++y) {
      for (int x = 0; x < kSide; ++x) {
        set.Surface.SetPixel(left + x, 1 + y, SpritePixel(k, x, y));
        static_cast<uint32_t*>(s->pixels)[y * (s->pitch / 4) + x] = SpritePixel(k, x, y);
      }
    }
    SDL_SetColorKey(s, SDL_TRUE, kKey);
    sdl_sprites.push_back(s);
    set.Elements.push_back(TPatElem{left, 1, left + kSide, 1 + kSide, static_cast<int32_t>(kKey)});
  }
  TPatternList patterns;
  patterns.AddPatternSet(&set);

  // Frames go to the headless window as the player presents them, less the profiler.
  pelka::platform::HeadlessWindow window;
  TScreen screen;
  screen.CreateOffscreen();

  SDL_Surface* sdl_screen = SDL_CreateRGBSurfaceWithFormat(
      0, TScreen::kGameWidth, TScreen::kGameHeight, 32, SDL_PIXELFORMAT_XBGR8888);
  SDL_Surface* sdl_display = SDL_CreateRGBSurfaceWithFormat(
      0, TScreen::kGameWidth, TScreen::kGameHeight, 32, SDL_PIXELFORMAT_XBGR8888);
  std::vector<uint32_t> sdl_presented(TScreen::kGameWidth * TScreen::kGameHeight);

  uint64_t checksum = 0;
  std::vector<double> ours_us, sdl_us;
  for (int b = 0; b < kBatches; ++b) {
    for (int peer = 0; peer < 2; ++peer) {
      pelka::bench::Xorshift rng(b);
      const double t0 = NowNs();
      for (int f = 0; f < frames; ++f) {
        if (peer == 0) {
          screen.display_list().ClearAll();
          for (int i = 0; i < per_frame; ++i) {
            const uint32_t r = rng.Next();
            const int x = static_cast<int>(r % 592) - 16;
            const int y = static_cast<int>((r >> 10) % 416) - 16;
            screen.display_list().AddSprite(std::make_unique<pelka::graphics::TGrpSprite>(
                patterns, pelka::graphics::kNoOwner, x, y, (r >> 20) & (kPatterns - 1), false, 0));
          }
          window.Present(screen.DrawAll({.background = kBackground, .profiler = nullptr}));
          checksum += window.last_frame()[(f * 7919) % sdl_presented.size()];
        } else {
          SDL_FillRect(sdl_screen, nullptr, kBackground);
          for (int i = 0; i < per_frame; ++i) {
            const uint32_t r = rng.Next();
            SDL_Rect place{static_cast<int>(r % 592) - 16 - kSide / 2,
                           static_cast<int>((r >> 10) % 416) - 16 - kSide / 2, kSide, kSide};
            SDL_BlitSurface(sdl_sprites[(r >> 20) & (kPatterns - 1)], nullptr, sdl_screen, &place);
          }
          SDL_BlitSurface(sdl_screen, nullptr, sdl_display, nullptr);
          for (int y = 0; y < TScreen::kGameHeight; ++y) {
            const auto* row = reinterpret_cast<const uint32_t*>(
                static_cast<const uint8_t*>(sdl_display->pixels) + y * sdl_display->pitch);
            std::copy(row, row + TScreen::kGameWidth,
                      sdl_presented.begin() + y * TScreen::kGameWidth);
          }
          checksum += sdl_presented[(f * 7919) % sdl_presented.size()];
        }
      }
      (peer == 0 ? ours_us : sdl_us).push_back((NowNs() - t0) / frames / 1e3);
    }
  }
  const double ours = Median(ours_us);
  const double sdl = Median(sdl_us);
  printf("frame (fill, %d sprites, present)  headless us %8.1f  sdl us %8.1f\n", per_frame, ours,
         sdl);
  printf("ratio sdl / headless frame time: %.2f\n", sdl / ours);
  printf("checksum %llu\n", static_cast<unsigned long long>(checksum));

  for (SDL_Surface* s : sdl_sprites)
    SDL_FreeSurface(s);
  SDL_FreeSurface(sdl_screen);
  SDL_FreeSurface(sdl_display);
  SDL_Quit();

  const double peak = PlayerPeakMiB();
  if (peak < 0) {
    fprintf(stderr, "the player did not run the bundled game to its end\n");
    return 1;
  }
  printf("player peak memory (bundled game with its music, 600 frames, headless): %.1f MiB\n",
         peak);
  return 0;
}
