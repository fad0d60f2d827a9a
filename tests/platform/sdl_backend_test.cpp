/*
 * Drives the SDL back end under SDL's dummy video and audio drivers and checks it from outside
 * through inspection helpers. One helper reports where both windows are and their sizes; the other
 * reads back the main window's pixels. Each test opens a fresh back end through the fixture's Open
 * after SetUp has chosen the dummy drivers. The tests then present frames, push or raise events,
 * and compare what SDL holds with values computed by the screen layout functions. Audio tests
 * write into the device's sample ring and, for recording, parse the WAV file the callback fed.
 */
#include "platform/sdl/sdl_backend.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/headless/headless_backend.h"
#include "platform/sdl/screen_layout.h"
#include "platform/sdl/sdl_inspection.h"
#include "platform/wav_recording.h"

namespace pelka::platform {
namespace {

// A frame whose every pixel differs from its neighbours, in rows padded with a colour that must
// never show.
class TestFrame {
 public:
  // Columns from width up to pitch are filled with kPadding, so any kPadding pixel in the window
  // means rows were read with the wrong stride or past their width.
  TestFrame(int width, int height, int pitch) : pixels_(static_cast<size_t>(pitch) * height) {
    view_ = {pixels_.data(), width, height, pitch};
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < pitch; ++x) {
        pixels_[static_cast<size_t>(y) * pitch + x] = x < width ? ColourAt(x, y) : kPadding;
      }
    }
  }
  // Red steps by 7 per column and green by 3 per row, wrapping at 256. Horizontal and vertical
  // neighbours therefore always differ: (0,0) is 1,2,3 and (1,0) is 8,2,4.
  static Colour ColourAt(int x, int y) {
    return MakeColour(static_cast<uint8_t>(x * 7 + 1), static_cast<uint8_t>(y * 3 + 2),
                      static_cast<uint8_t>(x + y * 5 + 3));
  }
  const PixelView& view() const { return view_; }

  static constexpr Colour kPadding = MakeColour(0xFE, 0x01, 0xFE);

 private:
  std::vector<Colour> pixels_;
  PixelView view_;
};

class SdlBackendTest : public ::testing::Test {
 protected:
  // The dummy drivers let SDL open a window and an audio device with no display or sound hardware.
  // The third argument overwrites any value already set.
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
  }

  // This uses EXPECT rather than ASSERT so it can return a value. Callers must still ASSERT_NE on
  // the result before using it.
  std::unique_ptr<Backend> Open(int scale, bool fullscreen = false) {
    std::string error;
    std::unique_ptr<Backend> backend = MakeSdlBackend(SdlOptions{scale, fullscreen}, error);
    EXPECT_NE(backend, nullptr) << error;
    return backend;
  }

  static SdlWindowsPlace Windows(Backend& backend) {
    SdlWindowsPlace place;
    EXPECT_TRUE(InspectSdlWindows(backend, place));
    return place;
  }

  // Takes events until one of `kind` comes; false when the queue runs dry first. SDL ends each
  // round of polling at a mark it queues, so events queued since the last round come in the next.
  static bool TakeUntil(Backend& backend, EventKind kind, Event& event) {
    for (int round = 0; round < 2; ++round) {
      while (backend.events().Poll(event)) {
        if (event.kind == kind) return true;
      }
    }
    return false;
  }
};

// Scales of 0 and below fall back to 1, so the window keeps the plain 560x384 game size. A scale
// of 3 gives 1680x1152.
TEST_F(SdlBackendTest, OpensTheMainWindowAtTheChosenScale) {
  struct Case {
    int scale;
    int width;
    int height;
  };
  const Case cases[] = {
      {1, 560, 384}, {2, 1120, 768}, {3, 1680, 1152}, {0, 560, 384}, {-4, 560, 384}};
  for (const Case& c : cases) {
    std::unique_ptr<Backend> backend = Open(c.scale);
    ASSERT_NE(backend, nullptr);
    SdlWindowsPlace place = Windows(*backend);
    EXPECT_TRUE(place.main.visible) << "scale " << c.scale;
    EXPECT_EQ(place.main.width, c.width) << "scale " << c.scale;
    EXPECT_EQ(place.main.height, c.height) << "scale " << c.scale;
    EXPECT_EQ(place.main.title, "Pelka System");
    EXPECT_FALSE(place.splash.exists);
    EXPECT_TRUE(backend->HasDisplay());
    EXPECT_TRUE(backend->HasRealTimeClock());
  }
}

TEST_F(SdlBackendTest, TheFirstEventPaintsTheMainWindow) {
  std::unique_ptr<Backend> backend = Open(1);
  ASSERT_NE(backend, nullptr);
  Event event;
  ASSERT_TRUE(backend->events().Poll(event));
  EXPECT_EQ(event.kind, EventKind::kPaint);
}

// SetCaption is given bytes that are not UTF-8, and the title read back through inspection must be
// the UTF-8 text written here as escapes.
TEST_F(SdlBackendTest, CaptionsAreShownAsUtf8) {
  std::unique_ptr<Backend> backend = Open(1);
  ASSERT_NE(backend, nullptr);
  backend->window().SetCaption("\x83\x79\x83\x8B\x83\x4A - Game");
  EXPECT_EQ(Windows(*backend).main.title, "\u30DA\u30EB\u30AB - Game");
}

// The pitch is three columns wider than the frame, so every row carries padding. At scale s,
// window pixel (x, y) must equal frame pixel (x/s, y/s), an exact copy with no blending. Reporting
// stops after five wrong pixels to keep the output short.
TEST_F(SdlBackendTest, PresentShowsTheFrameEnlargedInItsOwnColours) {
  for (int scale : {1, 2}) {
    std::unique_ptr<Backend> backend = Open(scale);
    ASSERT_NE(backend, nullptr);
    TestFrame frame(kGameWidth, kGameHeight, kGameWidth + 3);
    backend->window().Present(frame.view());
    std::vector<Colour> shown;
    int width = 0;
    int height = 0;
    ASSERT_TRUE(ReadSdlMainWindow(*backend, shown, width, height));
    ASSERT_EQ(width, kGameWidth * scale);
    ASSERT_EQ(height, kGameHeight * scale);
    int wrong = 0;
    for (int y = 0; y < height && wrong < 5; ++y) {
      for (int x = 0; x < width && wrong < 5; ++x) {
        Colour expected = TestFrame::ColourAt(x / scale, y / scale);
        Colour actual = shown[static_cast<size_t>(y) * width + x];
        if (actual != expected) {
          ++wrong;
          ADD_FAILURE() << "scale " << scale << " at " << x << "," << y << ": " << std::hex
                        << actual << " instead of " << expected;
        }
      }
    }
  }
}

// The window size comes from the dummy display, so the expected layout is recomputed from it here.
// The corners of the window must be black and the corners of the game red. Where a border exists
// on a side, the first pixel past the game on that side must also be black.
TEST_F(SdlBackendTest, FullScreenCentresTheGameWithBlackBorders) {
  std::unique_ptr<Backend> backend = Open(1, true);
  ASSERT_NE(backend, nullptr);
  const Colour red = MakeColour(255, 0, 0);
  std::vector<Colour> pixels(static_cast<size_t>(kGameWidth) * kGameHeight, red);
  backend->window().Present({pixels.data(), kGameWidth, kGameHeight, kGameWidth});

  std::vector<Colour> shown;
  int width = 0;
  int height = 0;
  ASSERT_TRUE(ReadSdlMainWindow(*backend, shown, width, height));
  SdlWindowsPlace place = Windows(*backend);
  EXPECT_EQ(width, place.main.width);
  EXPECT_EQ(height, place.main.height);
  ASSERT_GE(width, kGameWidth);
  ASSERT_GE(height, kGameHeight);
  // If the dummy display were exactly the game's size there would be no border, and the rest of
  // the checks would prove nothing.
  ASSERT_TRUE(width > kGameWidth || height > kGameHeight) << "no border to check";

  int scale = LargestWholeScale(width, height, kGameWidth, kGameHeight);
  ScreenLayout layout = CentreScreen(width, height, kGameWidth, kGameHeight, scale);
  auto at = [&](int x, int y) { return shown[static_cast<size_t>(y) * width + x]; };
  int right = layout.left + kGameWidth * scale - 1;
  int bottom = layout.top + kGameHeight * scale - 1;
  EXPECT_EQ(at(0, 0), MakeColour(0, 0, 0));
  EXPECT_EQ(at(width - 1, height - 1), MakeColour(0, 0, 0));
  EXPECT_EQ(at(layout.left, layout.top), red);
  EXPECT_EQ(at(right, bottom), red);
  if (layout.left > 0) {
    EXPECT_EQ(at(layout.left - 1, layout.top), MakeColour(0, 0, 0));
    EXPECT_EQ(at(right + 1, bottom), MakeColour(0, 0, 0));
  }
  if (layout.top > 0) {
    EXPECT_EQ(at(layout.left, layout.top - 1), MakeColour(0, 0, 0));
    EXPECT_EQ(at(right, bottom + 1), MakeColour(0, 0, 0));
  }
}

// A 600x400 frame at scale 2 must queue a kResize carrying the frame's size and grow the window to
// 1200x800. The last window pixel (1199, 799) must then show frame pixel (599, 399).
TEST_F(SdlBackendTest, AFrameOfAnotherSizeResizesTheWindow) {
  std::unique_ptr<Backend> backend = Open(2);
  ASSERT_NE(backend, nullptr);
  TestFrame large(600, 400, 600);
  backend->window().Present(large.view());

  Event event;
  ASSERT_TRUE(TakeUntil(*backend, EventKind::kResize, event));
  EXPECT_EQ(event.width, 600);
  EXPECT_EQ(event.height, 400);
  SdlWindowsPlace place = Windows(*backend);
  EXPECT_EQ(place.main.width, 1200);
  EXPECT_EQ(place.main.height, 800);

  std::vector<Colour> shown;
  int width = 0;
  int height = 0;
  ASSERT_TRUE(ReadSdlMainWindow(*backend, shown, width, height));
  ASSERT_EQ(width, 1200);
  ASSERT_EQ(height, 800);
  EXPECT_EQ(shown[0], TestFrame::ColourAt(0, 0));
  EXPECT_EQ(shown[static_cast<size_t>(799) * 1200 + 1199], TestFrame::ColourAt(599, 399));

  // And back to the usual size.
  TestFrame usual(kGameWidth, kGameHeight, kGameWidth);
  // Presenting the usual size again must raise a second kResize back to kGameWidth by kGameHeight.
  backend->window().Present(usual.view());
  ASSERT_TRUE(TakeUntil(*backend, EventKind::kResize, event));
  EXPECT_EQ(event.width, kGameWidth);
  EXPECT_EQ(event.height, kGameHeight);
}

TEST_F(SdlBackendTest, FramesThatCannotBeShownAreIgnored) {
  std::unique_ptr<Backend> backend = Open(1);
  ASSERT_NE(backend, nullptr);
  TestFrame good(kGameWidth, kGameHeight, kGameWidth);
  backend->window().Present(good.view());
  Colour one = 0;
  // These are a null pixel pointer, a zero width, a negative height, and a pitch of 1 for rows 2
  // wide. Each must leave the earlier good frame on screen and create no splash window.
  const PixelView bad[] = {
      {nullptr, kGameWidth, kGameHeight, kGameWidth},
      {&one, 0, 1, 1},
      {&one, 1, -1, 1},
      {&one, 2, 1, 1},  // rows shorter than the width
  };
  for (const PixelView& frame : bad) {
    backend->window().Present(frame);
    backend->window().ShowSplash(frame);
  }
  std::vector<Colour> shown;
  int width = 0;
  int height = 0;
  ASSERT_TRUE(ReadSdlMainWindow(*backend, shown, width, height));
  ASSERT_EQ(width, kGameWidth);
  EXPECT_EQ(shown[static_cast<size_t>(10) * width + 20], TestFrame::ColourAt(20, 10));
  EXPECT_FALSE(Windows(*backend).splash.exists);
}

// At scale 2 the main window is 1120x768. The splash takes the image's own size, not scaled, and
// must sit where CentreOver puts it; the odd 301x151 case checks the truncated halves.
TEST_F(SdlBackendTest, TheSplashIsCentredOverTheMainWindow) {
  std::unique_ptr<Backend> backend = Open(2);
  ASSERT_NE(backend, nullptr);
  struct Case {
    int width;
    int height;
  };
  // A second call with another image updates the splash in place.
  for (const Case& c : {Case{200, 100}, Case{301, 151}}) {
    TestFrame image(c.width, c.height, c.width);
    backend->window().ShowSplash(image.view());
    SdlWindowsPlace place = Windows(*backend);
    ASSERT_TRUE(place.splash.exists);
    EXPECT_TRUE(place.splash.visible);
    EXPECT_EQ(place.splash.width, c.width);
    EXPECT_EQ(place.splash.height, c.height);
    WindowPlace expected = CentreOver(place.main.left, place.main.top, place.main.width,
                                      place.main.height, c.width, c.height);
    EXPECT_EQ(place.splash.left, expected.left) << c.width;
    EXPECT_EQ(place.splash.top, expected.top) << c.width;
  }
  // Hiding keeps the splash window in existence but invisible, and the main window must stay
  // shown.
  backend->window().HideSplash();
  SdlWindowsPlace place = Windows(*backend);
  EXPECT_TRUE(place.splash.exists);
  EXPECT_FALSE(place.splash.visible);
  EXPECT_TRUE(place.main.visible);
}

// SDL turns an interrupt into a quit request, which is the one event a test can raise.
TEST_F(SdlBackendTest, WaitKeepsTheEventItTakes) {
  std::unique_ptr<Backend> backend = Open(1);
  ASSERT_NE(backend, nullptr);
  Event event;
  // Both polling rounds are drained first so the quit request is the only event left in the queue.
  for (int round = 0; round < 2; ++round) {
    while (backend->events().Poll(event)) {
    }
  }
  std::raise(SIGINT);
  // Wait must leave the event that woke it in the queue for the next Poll. The 10000 ms limit only
  // bounds the test if no event comes.
  backend->events().Wait(10000);
  ASSERT_TRUE(backend->events().Poll(event));
  EXPECT_EQ(event.kind, EventKind::kClose);
}

// An environment variable set or unset for as long as it lives, then as it was.
class ScopedEnv {
 public:
  // Only the name pointer is kept, so the name must outlive this object; every caller here passes
  // a literal. The old value is copied at once because the string getenv returns may not survive a
  // later setenv.
  ScopedEnv(const char* name, const char* value) : name_(name) {
    const char* was = std::getenv(name);
    if (was != nullptr) was_ = was;
    if (value != nullptr) {
      setenv(name, value, 1);
    } else {
      unsetenv(name);
    }
  }
  ~ScopedEnv() {
    if (was_) {
      setenv(name_, was_->c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  const char* name_;
  std::optional<std::string> was_;
};

// Without X11 or Wayland, SDL falls back to its offscreen or dummy driver, which show nothing: the
// back end opens on one only when SDL_VIDEODRIVER names it.
TEST_F(SdlBackendTest, ADriverThatShowsNothingOpensOnlyWhenNamed) {
  struct Case {
    const char* video_driver;  // null: unset
    bool opens;
  } cases[] = {
      // Named, offscreen would open too, but its renderer loads the system's GL libraries, whose
      // memory the leak checker holds against the test.
      {"dummy", true},
      {nullptr, false},
      {"", false},
  };
  const ScopedEnv no_x11("DISPLAY", nullptr);
  const ScopedEnv no_wayland("WAYLAND_DISPLAY", nullptr);
  const ScopedEnv no_wayland_socket("XDG_RUNTIME_DIR", nullptr);
  for (const Case& c : cases) {
    const char* shown = c.video_driver ? c.video_driver : "(unset)";
    const ScopedEnv driver("SDL_VIDEODRIVER", c.video_driver);
    std::string error;
    std::unique_ptr<Backend> backend = MakeSdlBackend(SdlOptions{}, error);
    EXPECT_EQ(backend != nullptr, c.opens) << shown << ": " << error;
    if (!c.opens) {
      EXPECT_EQ(error.rfind("no display: ", 0), 0u) << shown << ": " << error;
    }
  }
}

// Sleep(20) may measure 19 ms on NowMs, allowing one millisecond of rounding. The tick difference
// is taken in unsigned arithmetic, so it stays right even if the tick count wraps between the two
// reads.
TEST_F(SdlBackendTest, TheClocksAgree) {
  std::unique_ptr<Backend> backend = Open(1);
  ASSERT_NE(backend, nullptr);
  Clock& clock = backend->clock();
  // The fine clock's interval lies inside the tick count's, so it can be at most one tick longer,
  // and the sleep lasts at least as long as asked.
  uint32_t ticks_before = clock.TickCount();
  double before = clock.NowMs();
  clock.Sleep(20);
  double after = clock.NowMs();
  uint32_t ticks_after = clock.TickCount();
  EXPECT_GE(after - before, 19.0);
  EXPECT_LE(after - before, static_cast<double>(ticks_after - ticks_before) + 1.0);
}

// This includes -1 and values well past any key code, which must read as not held rather than
// index out of range.
TEST_F(SdlBackendTest, NoKeyIsHeldWithoutAKeyboard) {
  std::unique_ptr<Backend> backend = Open(1);
  ASSERT_NE(backend, nullptr);
  for (int virtual_key = -1; virtual_key <= 300; ++virtual_key) {
    EXPECT_FALSE(backend->keys().Poll(virtual_key)) << virtual_key;
  }
}

// SDL's keyboard state does not follow pushed key events, so a pushed pair reads as a tap that
// SDL's state never saw: only the press told by the translation of events shows it.
TEST_F(SdlBackendTest, AKeyPressedAndReleasedBetweenPollsReadsDownForOnePoll) {
  struct Case {
    const char* name;
    Uint8 repeat;
    bool down;  // what the first poll after the pair reads
  } cases[] = {
      {"a press", 0, true},
      {"a repeat of a held key is no press", 1, false},
  };
  std::unique_ptr<Backend> backend = Open(1);
  ASSERT_NE(backend, nullptr);
  for (const Case& c : cases) {
    for (Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
      SDL_Event key{};
      key.type = type;
      key.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
      key.key.repeat = type == SDL_KEYDOWN ? c.repeat : 0;
      key.key.keysym.scancode = SDL_SCANCODE_SPACE;
      ASSERT_EQ(SDL_PushEvent(&key), 1) << SDL_GetError();
    }
    Event event;
    EXPECT_TRUE(TakeUntil(*backend, EventKind::kKeyUp, event)) << c.name;
    EXPECT_EQ(backend->keys().Poll(0x20), c.down) << c.name;
    EXPECT_FALSE(backend->keys().Poll(0x20)) << c.name << ", second poll";
  }
}

// With no joystick, both axes read 32768 and no button is set, on two reads in a row. If a real
// joystick is attached the test is skipped, since its readings are unknown.
TEST_F(SdlBackendTest, AMissingJoystickReadsCentredAndReleased) {
  std::unique_ptr<Backend> backend = Open(1);
  ASSERT_NE(backend, nullptr);
  for (int reading = 0; reading < 2; ++reading) {
    JoystickState state = backend->joystick().Read();
    if (state.present) GTEST_SKIP() << "a joystick is attached";
    EXPECT_EQ(state.x, 32768u);
    EXPECT_EQ(state.y, 32768u);
    EXPECT_EQ(state.buttons, 0u);
  }
}

// Open(0) is refused and leaves the device closed. The second Open, with another length, reopens
// the device at the new size. A Write of three laps starting five samples before the end wraps
// repeatedly, yet the play position must stay below the length.
TEST_F(SdlBackendTest, TheAudioRingPlaysWithinItsLength) {
  std::unique_ptr<Backend> backend = Open(1);
  ASSERT_NE(backend, nullptr);
  AudioDevice& audio = backend->audio();
  EXPECT_FALSE(audio.IsOpen());
  EXPECT_FALSE(audio.Open(0));
  EXPECT_FALSE(audio.IsOpen());
  for (size_t length : {size_t{4410}, size_t{100}}) {
    ASSERT_TRUE(audio.Open(length)) << "the dummy audio driver opens";
    EXPECT_TRUE(audio.IsOpen());
    std::vector<uint8_t> samples(3 * length, 0x40);
    audio.Write(length - 5, samples.data(), samples.size());
    EXPECT_LT(audio.PlayPosition(), length);
  }
  audio.Close();
  EXPECT_FALSE(audio.IsOpen());
  // After Close the position reads 0, and a late Write must pass without failing the test.
  EXPECT_EQ(audio.PlayPosition(), 0u);
  std::vector<uint8_t> late = {1, 2, 3};
  audio.Write(0, late.data(), late.size());
}

TEST_F(SdlBackendTest, ARecordingGetsWhatTheCallbackPlaysAndSilenceWhileClosed) {
  std::unique_ptr<Backend> backend = Open(1);
  ASSERT_NE(backend, nullptr);
  AudioDevice& audio = backend->audio();
  const std::string path = ::testing::TempDir() + "pelka-sdl-recording.wav";
  WavRecording recording;
  std::string error;
  ASSERT_TRUE(recording.Open(path, error)) << error;
  // The recording is attached before the device opens. The 20 ms delay lets the callback feed it
  // silence while the device is still closed.
  audio.Record(&recording);
  SDL_Delay(20);
  ASSERT_TRUE(audio.Open(441)) << "the dummy audio driver opens";
  std::vector<uint8_t> ring(441, 0x40);
  audio.Write(0, ring.data(), ring.size());
  // The dummy driver calls back in real time; wait for some played samples, but never forever.
  for (int tries = 0; tries < 300 && recording.samples() < 4000; ++tries) {
    SDL_Delay(10);
    audio.PlayPosition();
  }
  audio.Close();
  // The recording is detached from the device before Close finishes the file, so nothing writes to
  // it afterwards.
  audio.Record(nullptr);
  const uint64_t recorded = recording.samples();
  ASSERT_TRUE(recording.Close());
  EXPECT_GE(recorded, 4000u);

  std::FILE* file = std::fopen(path.c_str(), "rb");
  ASSERT_NE(file, nullptr);
  // The first 44 bytes are the WAV header; the rest are one byte per recorded sample.
  std::vector<uint8_t> bytes(44 + recorded);
  EXPECT_EQ(std::fread(bytes.data(), 1, bytes.size(), file), bytes.size());
  std::fclose(file);
  std::remove(path.c_str());
  size_t played = 0;
  for (size_t i = 44; i < bytes.size(); ++i) {
    // Every sample must be either the written 0x40 or the silence 0x80, and at least one must be
    // 0x40.
    ASSERT_TRUE(bytes[i] == 0x40 || bytes[i] == 0x80) << i;
    played += bytes[i] == 0x40;
  }
  EXPECT_GT(played, 0u);
  // The 20 ms before the device opened are silence at the start.
  EXPECT_EQ(bytes[44], 0x80);
}

// The inspection helpers must return false for a back end that is not SDL rather than read from
// it.
TEST_F(SdlBackendTest, InspectionRefusesOtherBackEnds) {
  HeadlessBackend headless;
  SdlWindowsPlace place;
  EXPECT_FALSE(InspectSdlWindows(headless, place));
  std::vector<Colour> pixels;
  int width = 0;
  int height = 0;
  EXPECT_FALSE(ReadSdlMainWindow(headless, pixels, width, height));
}

}  // namespace
}  // namespace pelka::platform
