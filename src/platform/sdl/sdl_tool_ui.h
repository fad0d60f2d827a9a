#pragma once
#include <SDL.h>

#include <list>
#include <string>
#include <vector>

#include "platform/pixels.h"
#include "platform/sdl/imgui_surface.h"
#include "platform/sdl/sdl_canvas.h"
#include "platform/sdl/sdl_window.h"
#include "platform/tool_ui.h"

namespace pelka::platform {

// The menu bar of the main window and the tool windows, each a second SDL window with its own
// renderer, drawn by the user interface toolkit. Events of a tool window belong to it alone; on
// the main window the toolkit sees the mouse first and keeps the presses that land on the bar or
// close an open menu, and it never sees a key, so that the menu takes none the game reads.
class SdlToolUi : public ToolUi {
 public:
  explicit SdlToolUi(SdlWindow& window) : window_(window) {}
  ~SdlToolUi() override;
  SdlToolUi(const SdlToolUi&) = delete;
  SdlToolUi& operator=(const SdlToolUi&) = delete;

  bool Available() const override { return true; }
  void SetMenuBar(MenuBarDrawer drawer) override;
  void OpenToolWindow(const std::string& id, const std::string& caption, int width, int height,
                      ToolWindowDrawer drawer, ToolWindowClosed closed) override;
  bool IsToolWindowOpen(const std::string& id) const override;
  void SetToolWindowCaption(const std::string& id, const std::string& caption) override;
  void CloseToolWindow(const std::string& id) override;
  void DrawToolWindows() override;
  void AfterDrawing(std::function<void()> action) override;

  // Takes an SDL event meant for the toolkit. True when the game must not hear of it.
  bool Consume(const SDL_Event& event);

  // Draws the tool window once more and reads back what it shows, in the system's colour format.
  bool ReadToolWindow(const std::string& id, std::vector<Colour>& pixels, int& width, int& height);
  // The SDL window of an open tool window; null when none is open under `id`.
  SDL_Window* FindWindow(const std::string& id);
  // The font atlas that the open tool window known by `id` draws with, and the menu bar's; none
  // when there is no such window or no bar.
  const ImFontAtlas* ToolFontAtlasOf(const std::string& id);
  const ImFontAtlas* MenuBarFontAtlas() const { return main_ui_.FontAtlas(); }
  // The atlas that every window of the toolkit shares.
  const ToolFontAtlas& fonts() const { return fonts_; }

 private:
  struct ToolWindow {
    std::string id;
    SDL_Window* window = nullptr;
    SdlCanvas canvas;
    ImGuiSurface ui;
    ToolWindowDrawer drawer;
    ToolWindowClosed closed;
    bool open = true;
  };

  ToolWindow* Find(const std::string& id);
  ToolWindow* FindById(Uint32 window_id);
  void DrawToolWindow(ToolWindow& tool);
  void DrawMenuBar();
  int MeasureMenuBar();
  void CloseFinished();
  // Typed text is on only while a text field of the focused tool window waits for it: an input
  // method must not swallow the game's keys.
  void UpdateTextInput();
  bool ConsumeMain(const SDL_Event& event);

  SdlWindow& window_;
  MenuBarDrawer menu_bar_;
  // Built once, for the first window of the toolkit; it outlives every context.
  ToolFontAtlas fonts_;
  ImGuiSurface main_ui_;
  // Passes in which the main window is drawn again, so that the bar follows the mouse.
  int main_redraws_due_ = 0;
  // The last press on the main window went to the menu.
  bool menu_press_ = false;
  std::list<ToolWindow> tools_;
  std::vector<std::function<void()>> after_drawing_;
  // Inside DrawToolWindows: windows closed now go at its end, not under the loop's feet.
  bool drawing_ = false;
};

}  // namespace pelka::platform
