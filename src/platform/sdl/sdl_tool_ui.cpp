/*
 * Runs the toolkit on two kinds of window. Each tool window has its own SDL window, canvas and
 * ImGuiSurface, and all of them share fonts_ with main_ui_, which draws the menu bar on the main
 * window. SdlEvents passes every event through Consume, and DrawToolWindows does the drawing.
 * DrawToolWindows redraws the main window while the bar still needs it, then draws each open tool
 * window. After that it erases the windows marked closed, switches typed text on or off, and runs
 * the deferred actions. A window closed during drawing is only marked, so the list is never
 * changed inside the drawing loop.
 */
#include "platform/sdl/sdl_tool_ui.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/cp932.h"

namespace pelka::platform {
namespace {

// After an event of the main window the bar is drawn for this many passes: the toolkit needs a
// frame to see the event and one more to show what it did.
constexpr int kRedrawsAfterEvent = 3;

// The window an event belongs to; 0 for events of no window.
Uint32 WindowOf(const SDL_Event& event) {
  switch (event.type) {
    case SDL_WINDOWEVENT:
      return event.window.windowID;
    case SDL_MOUSEMOTION:
      return event.motion.windowID;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      return event.button.windowID;
    case SDL_MOUSEWHEEL:
      return event.wheel.windowID;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      return event.key.windowID;
    case SDL_TEXTINPUT:
      return event.text.windowID;
    case SDL_TEXTEDITING:
      return event.edit.windowID;
    default:
      return 0;
  }
}

// The whole client area of a tool window is one toolkit window without decorations: the SDL
// window has the caption and the border.
constexpr ImGuiWindowFlags kToolWindowFlags =
    ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoResize |
    ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoBringToFrontOnFocus;

}  // namespace

SdlToolUi::~SdlToolUi() {
  // The top bar's callback captures `this`, so it is unregistered before anything it draws with
  // goes away.
  window_.SetTopBar(0, nullptr);
  main_ui_.Detach();
  // Windows that are marked closed but not yet erased are destroyed here too.
  for (ToolWindow& tool : tools_) {
    tool.ui.Detach();
    tool.canvas.Release();
    SDL_DestroyWindow(tool.window);
  }
}

void SdlToolUi::SetMenuBar(MenuBarDrawer drawer) {
  // Without a main window and renderer the drawer is not kept, and no bar is set.
  if (window_.main_window() == nullptr || window_.main_renderer() == nullptr) return;
  menu_bar_ = std::move(drawer);
  // An empty drawer removes the bar and the main window's toolkit.
  if (!menu_bar_) {
    window_.SetTopBar(0, nullptr);
    main_ui_.Detach();
    return;
  }
  if (!main_ui_.attached()) {
    main_ui_.Attach(window_.main_window(), window_.main_renderer(), false, fonts_);
  }
  // The bar's height is measured before the bar is handed to the window, which gets DrawMenuBar as
  // its callback.
  window_.SetTopBar(MeasureMenuBar(), [this] { DrawMenuBar(); });
  // Full screen keeps no bar, and with it no toolkit on the game's window.
  if (!window_.HasTopBar()) main_ui_.Detach();
  // Makes sure the new bar is drawn over the next few passes.
  main_redraws_due_ = kRedrawsAfterEvent;
}

int SdlToolUi::MeasureMenuBar() {
  // The toolkit decides the bar's height (its line, padding and border): an empty bar is drawn
  // once, and the next picture covers it.
  float height = 0;
  main_ui_.Frame([&] {
    if (!ImGui::BeginMainMenuBar()) return;
    height = ImGui::GetWindowSize().y;
    ImGui::EndMainMenuBar();
  });
  // Rounded up, so a height of 19.5 reserves 20 rows and the bar is never cut off.
  return static_cast<int>(std::ceil(height));
}

void SdlToolUi::DrawMenuBar() {
  main_ui_.Frame([this] {
    if (!ImGui::BeginMainMenuBar()) return;
    if (menu_bar_) menu_bar_();
    ImGui::EndMainMenuBar();
  });
}

void SdlToolUi::OpenToolWindow(const std::string& id, const std::string& caption, int width,
                               int height, ToolWindowDrawer drawer, ToolWindowClosed closed) {
  // An open window is only updated and raised; its size stays as it is. Find skips windows marked
  // closed, so a closed id that is not yet erased gets a new entry.
  if (ToolWindow* open = Find(id)) {
    open->drawer = std::move(drawer);
    open->closed = std::move(closed);
    SDL_SetWindowTitle(open->window, Cp932ToUtf8(caption).c_str());
    SDL_ShowWindow(open->window);
    SDL_RaiseWindow(open->window);
    return;
  }
  SDL_Window* window =
      SDL_CreateWindow(Cp932ToUtf8(caption).c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                       std::max(1, width), std::max(1, height), 0);
  if (window == nullptr) {
    std::fprintf(stderr, "pelka: cannot open a tool window: %s\n", SDL_GetError());
    return;
  }
  ToolWindow& tool = tools_.emplace_back();
  tool.id = id;
  tool.window = window;
  tool.drawer = std::move(drawer);
  tool.closed = std::move(closed);
  std::string reason;
  // If the window cannot be drawn in, the window and its entry are removed, leaving no half-made
  // tool window.
  if (!tool.canvas.Attach(window, reason)) {
    std::fprintf(stderr, "pelka: cannot draw in a tool window: %s\n", reason.c_str());
    SDL_DestroyWindow(window);
    tools_.pop_back();
    return;
  }
  tool.ui.Attach(window, tool.canvas.renderer(), true, fonts_);
}

bool SdlToolUi::IsToolWindowOpen(const std::string& id) const {
  return std::any_of(tools_.begin(), tools_.end(),
                     [&](const ToolWindow& tool) { return tool.id == id && tool.open; });
}

void SdlToolUi::SetToolWindowCaption(const std::string& id, const std::string& caption) {
  if (ToolWindow* tool = Find(id)) SDL_SetWindowTitle(tool->window, Cp932ToUtf8(caption).c_str());
}

void SdlToolUi::CloseToolWindow(const std::string& id) {
  // Only marks the window; while drawing, CloseFinished at the end of DrawToolWindows erases it.
  if (ToolWindow* tool = Find(id)) tool->open = false;
  if (!drawing_) CloseFinished();
}

// Windows marked closed are treated as gone.
SdlToolUi::ToolWindow* SdlToolUi::Find(const std::string& id) {
  for (ToolWindow& tool : tools_) {
    if (tool.id == id && tool.open) return &tool;
  }
  return nullptr;
}

SDL_Window* SdlToolUi::FindWindow(const std::string& id) {
  ToolWindow* tool = Find(id);
  return tool != nullptr ? tool->window : nullptr;
}

const ImFontAtlas* SdlToolUi::ToolFontAtlasOf(const std::string& id) {
  ToolWindow* tool = Find(id);
  return tool != nullptr ? tool->ui.FontAtlas() : nullptr;
}

// Unlike Find, this also matches windows marked closed, so their late events are still kept from
// the game.
SdlToolUi::ToolWindow* SdlToolUi::FindById(Uint32 window_id) {
  for (ToolWindow& tool : tools_) {
    if (SDL_GetWindowID(tool.window) == window_id) return &tool;
  }
  return nullptr;
}

void SdlToolUi::DrawToolWindow(ToolWindow& tool) {
  SDL_Renderer* renderer = tool.canvas.renderer();
  // A light grey clear shows behind the toolkit window.
  SDL_SetRenderDrawColor(renderer, 0xF0, 0xF0, 0xF0, 255);
  SDL_RenderClear(renderer);
  int width = 0;
  int height = 0;
  SDL_GetWindowSize(tool.window, &width, &height);
  tool.ui.Frame([&] {
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(ImVec2(static_cast<float>(width), static_cast<float>(height)));
    // A drawer returning false closes the window without calling its closed callback; only the
    // close box calls that.
    if (ImGui::Begin("##tool", nullptr, kToolWindowFlags) && tool.drawer && !tool.drawer()) {
      tool.open = false;
    }
    ImGui::End();
  });
}

void SdlToolUi::DrawToolWindows() {
  // The main window is redrawn while passes are due, or for as long as a menu is open. After a
  // mouse event that sets the count to 3, the next three calls redraw it.
  if (window_.HasTopBar() && (main_redraws_due_ > 0 || main_ui_.PopupOpen())) {
    window_.Redraw();
    if (main_redraws_due_ > 0) --main_redraws_due_;
  }
  drawing_ = true;
  for (ToolWindow& tool : tools_) {
    if (!tool.open) continue;
    DrawToolWindow(tool);
    tool.canvas.Show();
  }
  drawing_ = false;
  CloseFinished();
  UpdateTextInput();
  // An action may draw the windows again (a stop in the debugger): it finds the list empty.
  std::vector<std::function<void()>> actions;
  // Swapped out first, so actions queued while these run go into a fresh list.
  actions.swap(after_drawing_);
  for (const auto& action : actions)
    action();
}

void SdlToolUi::AfterDrawing(std::function<void()> action) {
  // While drawing, the action waits until the windows are drawn and closed ones erased.
  if (drawing_) {
    after_drawing_.push_back(std::move(action));
  } else {
    action();
  }
}

void SdlToolUi::UpdateTextInput() {
  // Text input stays on only while the focused window is a tool window whose toolkit wants text.
  SDL_Window* focused = SDL_GetKeyboardFocus();
  bool wanted = false;
  for (ToolWindow& tool : tools_) {
    if (tool.window == focused && tool.ui.WantsText()) wanted = true;
  }
  if (wanted && !SDL_IsTextInputActive()) SDL_StartTextInput();
  if (!wanted && SDL_IsTextInputActive()) SDL_StopTextInput();
}

void SdlToolUi::CloseFinished() {
  for (auto it = tools_.begin(); it != tools_.end();) {
    if (it->open) {
      ++it;
      continue;
    }
    it->ui.Detach();
    it->canvas.Release();
    SDL_DestroyWindow(it->window);
    it = tools_.erase(it);
  }
}

bool SdlToolUi::Consume(const SDL_Event& event) {
  const Uint32 window_id = WindowOf(event);
  // Events of no window, such as quitting, always reach the game.
  if (window_id == 0) return false;
  if (ToolWindow* tool = FindById(window_id)) {
    // The close box marks the window closed and tells its owner. The window itself is destroyed at
    // the next CloseFinished.
    if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_CLOSE) {
      tool->open = false;
      if (tool->closed) tool->closed();
    } else {
      tool->ui.Feed(event);
    }
    return true;
  }
  // Without a bar, the main window's events all go to the game.
  if (window_.IsMain(window_id) && window_.HasTopBar()) return ConsumeMain(event);
  return false;
}

bool SdlToolUi::ConsumeMain(const SDL_Event& event) {
  switch (event.type) {
    case SDL_MOUSEMOTION:
    case SDL_MOUSEWHEEL:
      main_ui_.Feed(event);
      main_redraws_due_ = kRedrawsAfterEvent;
      // The toolkit sees the move for hover, but the game still hears of it.
      return false;
    case SDL_MOUSEBUTTONDOWN:
      // A press on the bar, or one that closes an open menu, is the menu's alone, and so is its
      // release.
      menu_press_ = event.button.y < window_.top_bar_height() || main_ui_.PopupOpen() ||
                    main_ui_.WantsMouse();
      main_ui_.Feed(event);
      main_redraws_due_ = kRedrawsAfterEvent;
      return menu_press_;
    case SDL_MOUSEBUTTONUP: {
      // The release goes where its press went: after a press on the bar, the game hears of
      // neither, wherever the release lands.
      const bool menu = menu_press_;
      menu_press_ = false;
      main_ui_.Feed(event);
      main_redraws_due_ = kRedrawsAfterEvent;
      return menu;
    }
    case SDL_WINDOWEVENT:
      main_ui_.Feed(event);
      // Window events are shared: the toolkit follows them, and the game still gets them.
      return false;
    default:
      return false;
  }
}

bool SdlToolUi::ReadToolWindow(const std::string& id, std::vector<Colour>& pixels, int& width,
                               int& height) {
  ToolWindow* tool = Find(id);
  if (tool == nullptr) return false;
  // Drawn again without Show, so the readback sees this pass's picture.
  DrawToolWindow(*tool);
  return tool->canvas.ReadPixels(pixels, width, height);
}

}  // namespace pelka::platform
