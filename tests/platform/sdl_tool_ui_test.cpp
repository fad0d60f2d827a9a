// The SDL back end's menu bar and tool windows: what each window is, how long it lives, and which
// events the game still hears once the toolkit has taken its own.
#include "platform/sdl/sdl_tool_ui.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/headless/headless_backend.h"
#include "platform/sdl/sdl_backend_impl.h"
#include "platform/sdl/sdl_inspection.h"

namespace pelka::platform {
namespace {

// "測定" in CP932.
constexpr char kCaption[] = "\x91\xaa\x92\xe8";

// Each test gets its own SDL back end under the dummy video and audio drivers, and reaches into
// the SDL-specific types behind the generic Backend interface to read window ids, bar heights and
// font atlases.
class SdlToolUiTest : public ::testing::Test {
 protected:
  // gtest runs SetUp after the constructor, so a derived fixture that sets scale_ or fullscreen_
  // in its constructor changes the back end that is made here.
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    std::string error;
    backend_ = MakeSdlBackend(SdlOptions{scale_, fullscreen_}, error);
    ASSERT_NE(backend_, nullptr) << error;
    // The SDL-only accessors used below exist only on SdlBackend, so a back end of any other type
    // fails the fixture at once.
    sdl_ = dynamic_cast<SdlBackend*>(backend_.get());
    ASSERT_NE(sdl_, nullptr);
    // Start-up leaves events in SDL's queue; draining them here means each test sees only the
    // events it pushes itself.
    Drain();
  }

  ToolUi& ui() { return backend_->tool_ui(); }

  // Inspection is expected to succeed even for an id with no window, which then reports absence
  // through place.exists; the tests for "other" and for closed windows rely on that.
  SdlWindowPlace Tool(const std::string& id) {
    SdlWindowPlace place;
    EXPECT_TRUE(InspectSdlToolWindow(*backend_, id, place));
    return place;
  }
  SdlWindowPlace Main() {
    SdlWindowsPlace place;
    EXPECT_TRUE(InspectSdlWindows(*backend_, place));
    return place.main;
  }
  // These SDL window ids go into pushed events, so the back end routes those events by window as
  // if a real window had sent them.
  Uint32 MainId() { return SDL_GetWindowID(sdl_->sdl_window().main_window()); }
  Uint32 ToolId(const std::string& id) {
    return SDL_GetWindowID(sdl_->sdl_tool_ui().FindWindow(id));
  }

  // The game's events until SDL's queue is empty.
  std::vector<Event> Drain() {
    // A Poll that returns false is not taken as the end: a second pass collects whatever became
    // available while the first pass ran.
    std::vector<Event> events;
    Event event;
    for (int round = 0; round < 2; ++round) {
      while (backend_->events().Poll(event))
        events.push_back(event);
    }
    return events;
  }
  // Drains the whole queue and keeps only button presses and releases, so keys and window events
  // left in the queue are dropped too.
  std::vector<Event> GameMice() {
    std::vector<Event> mice;
    for (const Event& event : Drain()) {
      if (event.kind == EventKind::kMouseDown || event.kind == EventKind::kMouseUp) {
        mice.push_back(event);
      }
    }
    return mice;
  }

  static void PushButton(Uint32 window, Uint32 type, int x, int y) {
    // Zero-initialised so that every field not set below, such as the click count and timestamp,
    // has a fixed value.
    SDL_Event event{};
    event.type = type;
    event.button.windowID = window;
    event.button.button = SDL_BUTTON_LEFT;
    // The state is kept consistent with the type, as SDL's own button events are.
    event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    event.button.x = x;
    event.button.y = y;
    ASSERT_EQ(SDL_PushEvent(&event), 1);
  }
  static void PushKey(Uint32 window, SDL_Scancode scancode) {
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.windowID = window;
    event.key.state = SDL_PRESSED;
    event.key.keysym.scancode = scancode;
    ASSERT_EQ(SDL_PushEvent(&event), 1);
  }

  // Protected and set before SetUp, so a subclass such as the full-screen fixture can pick the
  // back end's options.
  int scale_ = 1;
  bool fullscreen_ = false;
  std::unique_ptr<Backend> backend_;
  SdlBackend* sdl_ = nullptr;
};

// A headless back end offers the interface but does nothing: the menu bar and the window's drawer
// are never called and no window is ever open.
TEST(NoToolUiTest, HeadlessRunsHaveNoToolWindows) {
  HeadlessBackend backend;
  ToolUi& ui = backend.tool_ui();
  EXPECT_FALSE(ui.Available());
  int drawn = 0;
  ui.SetMenuBar([&] { ++drawn; });
  ui.OpenToolWindow("w", kCaption, 100, 100, [&] { return ++drawn > 0; }, {});
  ui.DrawToolWindows();
  EXPECT_FALSE(ui.IsToolWindowOpen("w"));
  EXPECT_EQ(drawn, 0);
}

// The caption goes in as CP932 bytes and must come out as the UTF-8 window title, with the window
// measuring exactly the width and height asked for.
TEST_F(SdlToolUiTest, AToolWindowHasItsCaptionInUtf8AndItsSize) {
  EXPECT_TRUE(ui().Available());
  ui().OpenToolWindow("w", kCaption, 240, 130, [] { return true; }, {});
  ASSERT_TRUE(ui().IsToolWindowOpen("w"));
  SdlWindowPlace place = Tool("w");
  EXPECT_TRUE(place.exists);
  EXPECT_EQ(place.title, "測定");
  EXPECT_EQ(place.width, 240);
  EXPECT_EQ(place.height, 130);
  EXPECT_FALSE(Tool("other").exists);
}

// A second open with the same id keeps the SDL window (its id is unchanged) and replaces its
// drawer, so after one draw only the second drawer has run.
TEST_F(SdlToolUiTest, OpeningAgainRaisesTheSameWindowWithTheNewDrawer) {
  int first = 0;
  int second = 0;
  ui().OpenToolWindow("w", kCaption, 200, 100, [&] { return ++first > 0; }, {});
  const Uint32 id = ToolId("w");
  ui().OpenToolWindow("w", kCaption, 200, 100, [&] { return ++second > 0; }, {});
  EXPECT_EQ(ToolId("w"), id);
  ui().DrawToolWindows();
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 1);
}

TEST_F(SdlToolUiTest, ToolWindowsCloseByDrawerByCallAndByCloseBox) {
  struct Case {
    const char* name;
    // For 2, the first draw gives frames 1, and 1 < 2 keeps it open; the second draw gives frames
    // 2, the drawer returns false and the window closes.
    int close_after_frames;  // the drawer returns false from this frame on; 0: never
    bool close_by_call;
    bool close_box;
  };
  const Case cases[] = {
      {"drawer says so", 2, false, false},
      {"closed by the program", 0, true, false},
      {"closed by its close box", 0, false, true},
  };
  // The same id "w" is reused for each case, which works only because every case leaves the window
  // closed.
  for (const Case& c : cases) {
    int frames = 0;
    int told = 0;
    ui().OpenToolWindow(
        "w", kCaption, 200, 100,
        [&] {
          ++frames;
          return c.close_after_frames == 0 || frames < c.close_after_frames;
        },
        [&] { ++told; });
    ui().DrawToolWindows();
    EXPECT_TRUE(ui().IsToolWindowOpen("w")) << c.name;
    // Closing by call happens between draws, so the next draw must not call the drawer at all.
    if (c.close_by_call) ui().CloseToolWindow("w");
    if (c.close_box) {
      SDL_Event event{};
      event.type = SDL_WINDOWEVENT;
      event.window.event = SDL_WINDOWEVENT_CLOSE;
      // The close event names the tool window's own SDL id, so the back end must route it to the
      // toolkit rather than to the game.
      event.window.windowID = ToolId("w");
      ASSERT_EQ(SDL_PushEvent(&event), 1);
      // The close box is the tool window's own: the game hears nothing of it.
      for (const Event& game : Drain())
        EXPECT_NE(game.kind, EventKind::kClose) << c.name;
    }
    // For cases closed before this draw, the frame count must not move: a window already closed is
    // not drawn one last time.
    const int frames_before = frames;
    ui().DrawToolWindows();
    EXPECT_FALSE(ui().IsToolWindowOpen("w")) << c.name;
    EXPECT_FALSE(Tool("w").exists) << c.name;
    if (c.close_after_frames == 0) {
      EXPECT_EQ(frames, frames_before) << c.name;
    }
    // A closed window's drawer is never called again.
    const int frames_at_close = frames;
    ui().DrawToolWindows();
    EXPECT_EQ(frames, frames_at_close) << c.name;
    // The owner closed it itself otherwise, and knows.
    EXPECT_EQ(told, c.close_box ? 1 : 0) << c.name;
  }
}

// A window's command may open windows or stop in the debugger, which draws the windows again:
// it runs once the drawing is done, and at once outside it.
TEST_F(SdlToolUiTest, ActionsOfADrawingRunAfterIt) {
  // Set only while the drawer runs, so an action records whether it ran inside the drawing or
  // after it.
  bool drawing = false;
  std::vector<std::string> ran;
  ui().OpenToolWindow("w", kCaption, 200, 100,
                      [&] {
                        drawing = true;
                        // Queuing only when ran is empty keeps the nested draw from queuing again;
                        // without it the action would draw, queue, and draw without end.
                        if (ran.empty()) {
                          ui().AfterDrawing([&] {
                            ran.push_back(drawing ? "inside" : "after");
                            // As a stop does: the windows are drawn again from inside the action.
                            ui().DrawToolWindows();
                          });
                        }
                        drawing = false;
                        return true;
                      },
                      {});
  ui().DrawToolWindows();
  // Exactly one entry shows the queued action ran once, after the drawing, and that the redraw
  // from inside it queued nothing more.
  EXPECT_EQ(ran, std::vector<std::string>{"after"});
  // Outside any drawing, AfterDrawing does not queue: the action runs before the call returns.
  ui().AfterDrawing([&] { ran.push_back(drawing ? "inside" : "at once"); });
  EXPECT_EQ(ran, (std::vector<std::string>{"after", "at once"}));
  EXPECT_TRUE(ui().IsToolWindowOpen("w"));
}

// Events are sorted by window id: the key and click aimed at the tool window are the toolkit's,
// and only the key on the main window reaches the game, giving one key and no press.
TEST_F(SdlToolUiTest, KeysAndClicksOfAToolWindowAreNotTheGames) {
  ui().OpenToolWindow("w", kCaption, 200, 100, [] { return true; }, {});
  PushKey(ToolId("w"), SDL_SCANCODE_SPACE);
  PushButton(ToolId("w"), SDL_MOUSEBUTTONDOWN, 10, 10);
  PushKey(MainId(), SDL_SCANCODE_SPACE);
  std::vector<Event> events = Drain();
  int keys = 0;
  for (const Event& event : events) {
    EXPECT_NE(event.kind, EventKind::kMouseDown);
    if (event.kind == EventKind::kKeyDown) ++keys;
  }
  EXPECT_EQ(keys, 1);
}

TEST_F(SdlToolUiTest, EveryWindowOfTheToolkitDrawsWithTheOneAtlasBuiltOnce) {
  SdlToolUi& tools = sdl_->sdl_tool_ui();
  // The font atlas is built lazily: opening and drawing windows triggers the first build, and
  // builds() counts them.
  EXPECT_EQ(tools.fonts().builds(), 0) << "nothing is rasterised before a window needs it";
  ui().SetMenuBar([] {});
  ui().OpenToolWindow("a", kCaption, 200, 100, [] { return true; }, {});
  ui().OpenToolWindow("b", kCaption, 240, 130, [] { return true; }, {});
  for (int pass = 0; pass < 3; ++pass)
    ui().DrawToolWindows();
  // The menu bar and every tool window point at one atlas, compared here by address.
  const ImFontAtlas* shared = tools.MenuBarFontAtlas();
  ASSERT_NE(shared, nullptr);
  EXPECT_EQ(tools.ToolFontAtlasOf("a"), shared);
  EXPECT_EQ(tools.ToolFontAtlasOf("b"), shared);
  // A window opened after one closed draws with it too, and nothing is built again.
  ui().CloseToolWindow("a");
  ui().OpenToolWindow("c", kCaption, 200, 100, [] { return true; }, {});
  ui().DrawToolWindows();
  // A closed window reports no atlas, while the new window "c" still shares the first one and the
  // build count stays 1.
  EXPECT_EQ(tools.ToolFontAtlasOf("a"), nullptr);
  EXPECT_EQ(tools.ToolFontAtlasOf("c"), shared);
  EXPECT_EQ(tools.fonts().builds(), 1);
}

// The bar is added above the game area: the window grows by its height and the game's client size
// in game pixels is unchanged.
TEST_F(SdlToolUiTest, TheMenuBarGrowsTheWindowAndTakesThePressesOnIt) {
  const SdlWindowPlace before = Main();
  ui().SetMenuBar([] {});
  const int bar = sdl_->sdl_window().top_bar_height();
  ASSERT_GT(bar, 0);
  SdlWindowPlace with_bar = Main();
  EXPECT_EQ(with_bar.width, before.width);
  EXPECT_EQ(with_bar.height, before.height + bar);
  // The game still measures a client area of the game's size.
  int width = 0;
  int height = 0;
  sdl_->sdl_window().ClientSizeInGamePixels(width, height);
  EXPECT_EQ(width, kGameWidth);
  EXPECT_EQ(height, kGameHeight);
  Drain();

  struct PressCase {
    const char* name;
    int window_y;
    bool game_hears;
    int game_y;
  };
  // Rows 0 to bar - 1 belong to the menu; from row bar on the game hears the press with y shifted
  // up by the bar, so bar + 100 becomes 100 and bar becomes 0.
  const PressCase presses[] = {
      {"top of the bar", 0, false, 0},
      {"last row of the bar", bar - 1, false, 0},
      {"first row of the game", bar, true, 0},
      {"inside the game", bar + 100, true, 100},
  };
  for (const PressCase& c : presses) {
    PushButton(MainId(), SDL_MOUSEBUTTONDOWN, 30, c.window_y);
    PushButton(MainId(), SDL_MOUSEBUTTONUP, 30, c.window_y);
    std::vector<Event> mice = GameMice();
    if (!c.game_hears) {
      EXPECT_TRUE(mice.empty()) << c.name;
      continue;
    }
    ASSERT_EQ(mice.size(), 2u) << c.name;
    EXPECT_EQ(mice[0].kind, EventKind::kMouseDown) << c.name;
    EXPECT_EQ(mice[0].x, 30) << c.name;
    EXPECT_EQ(mice[0].y, c.game_y) << c.name;
    EXPECT_EQ(mice[1].kind, EventKind::kMouseUp) << c.name;
  }
  // A release over the game of a press on the bar is the menu's too.
  PushButton(MainId(), SDL_MOUSEBUTTONDOWN, 30, 1);
  // The release at bar + 50 is over the game, yet it follows a press on the bar, so both stay with
  // the menu and the game hears neither.
  PushButton(MainId(), SDL_MOUSEBUTTONUP, 30, bar + 50);
  EXPECT_TRUE(GameMice().empty());
  // The menu takes no key.
  PushKey(MainId(), SDL_SCANCODE_F);
  int keys = 0;
  for (const Event& event : Drain())
    keys += event.kind == EventKind::kKeyDown ? 1 : 0;
  EXPECT_EQ(keys, 1);

  // Removing the menu bar gives back the window's original height and a bar height of 0.
  ui().SetMenuBar(nullptr);
  EXPECT_EQ(Main().height, before.height);
  EXPECT_EQ(sdl_->sdl_window().top_bar_height(), 0);
}

// Only the constructor differs, setting fullscreen_ before the base SetUp builds the back end.
class SdlToolUiFullScreenTest : public SdlToolUiTest {
 protected:
  SdlToolUiFullScreenTest() { fullscreen_ = true; }
};

// In full screen a menu bar is accepted but never shown or drawn: the bar height stays 0 and a
// press at row 1 reaches the game, which hears the one press pushed.
TEST_F(SdlToolUiFullScreenTest, FullScreenHasNoMenuBar) {
  const SdlWindowPlace before = Main();
  int drawn = 0;
  ui().SetMenuBar([&] { ++drawn; });
  ui().DrawToolWindows();
  EXPECT_EQ(sdl_->sdl_window().top_bar_height(), 0);
  EXPECT_EQ(Main().height, before.height);
  EXPECT_EQ(drawn, 0);
  PushButton(MainId(), SDL_MOUSEBUTTONDOWN, 30, 1);
  EXPECT_EQ(GameMice().size(), 1u);
}

}  // namespace
}  // namespace pelka::platform
