/*
 * Builds the shared font atlas lazily and gives each window its own toolkit context, bound to
 * SDL's window and renderer back ends. Each call that uses a context makes it current first, and
 * Attach and FontAtlas put the caller's current context back afterwards. Frame sets this surface's
 * renderer texture on the shared atlas before each frame, since other contexts set their own.
 */
#include "platform/sdl/imgui_surface.h"

#include <imgui.h>
#include <imgui_impl_sdl.h>
#include <imgui_impl_sdlrenderer.h>

#include <filesystem>
#include <system_error>

namespace pelka::platform {
namespace {

// Falls back to the toolkit's built-in font when the file is missing or fails to load; passing an
// error_code keeps is_regular_file from throwing.
void LoadFont(ImFontAtlas& fonts) {
  std::error_code error;
  if (std::filesystem::is_regular_file(kToolFontFile, error) &&
      fonts.AddFontFromFileTTF(kToolFontFile, kToolFontPixels, nullptr,
                               fonts.GetGlyphRangesJapanese()) != nullptr) {
    return;
  }
  fonts.AddFontDefault();
}

}  // namespace

ToolFontAtlas::ToolFontAtlas() = default;
ToolFontAtlas::~ToolFontAtlas() = default;

ImFontAtlas* ToolFontAtlas::Get() {
  if (atlas_ == nullptr) {
    atlas_ = std::make_unique<ImFontAtlas>();
    LoadFont(*atlas_);
    // The pixels as the renderers' back end takes them: every texture is made from these.
    unsigned char* pixels = nullptr;
    int width = 0;
    int height = 0;
    atlas_->GetTexDataAsRGBA32(&pixels, &width, &height);
    // atlas_ is non-null from here on, so this count never passes one.
    ++builds_;
  }
  return atlas_.get();
}

void ImGuiSurface::Attach(SDL_Window* window, SDL_Renderer* renderer, bool keyboard,
                          ToolFontAtlas& fonts) {
  // Detaching first lets a surface be attached again without leaking its old context and back
  // ends.
  Detach();
  // Restored at the end, so attaching does not disturb another window that is drawing.
  ImGuiContext* previous = ImGui::GetCurrentContext();
  fonts_ = fonts.Get();
  // The context uses the shared atlas rather than its own, which is why `fonts` must outlive it.
  context_ = ImGui::CreateContext(fonts_);
  ImGui::SetCurrentContext(context_);
  ImGuiIO& io = ImGui::GetIO();
  // Nothing of the tool windows is remembered between runs.
  io.IniFilename = nullptr;
  io.LogFilename = nullptr;
  ImGui::StyleColorsLight();
  ImGui::GetStyle().WindowRounding = 0;
  ImGui_ImplSDL2_InitForSDLRenderer(window);
  ImGui_ImplSDLRenderer_Init(renderer);
  renderer_ = renderer;
  keyboard_ = keyboard;
  ImGui::SetCurrentContext(previous);
}

void ImGuiSurface::Detach() {
  if (context_ == nullptr) return;
  // The back ends shut down on the current context, so this one must be current.
  MakeCurrent();
  ImGui_ImplSDLRenderer_Shutdown();
  ImGui_ImplSDL2_Shutdown();
  ImGui::DestroyContext(context_);
  context_ = nullptr;
  renderer_ = nullptr;
  fonts_ = nullptr;
  // The texture belonged to the renderer just shut down.
  font_texture_ = nullptr;
}

const ImFontAtlas* ImGuiSurface::FontAtlas() const {
  if (context_ == nullptr) return nullptr;
  ImGuiContext* previous = ImGui::GetCurrentContext();
  ImGui::SetCurrentContext(context_);
  const ImFontAtlas* atlas = ImGui::GetIO().Fonts;
  ImGui::SetCurrentContext(previous);
  return atlas;
}

void ImGuiSurface::MakeCurrent() {
  ImGui::SetCurrentContext(context_);
}

void ImGuiSurface::Feed(const SDL_Event& event) {
  if (context_ == nullptr) return;
  const bool key = event.type == SDL_KEYDOWN || event.type == SDL_KEYUP ||
                   event.type == SDL_TEXTINPUT || event.type == SDL_TEXTEDITING;
  // With keyboard_ false, key and text events never reach the toolkit and stay the game's.
  if (key && !keyboard_) return;
  MakeCurrent();
  ImGui_ImplSDL2_ProcessEvent(&event);
}

bool ImGuiSurface::WantsMouse() {
  if (context_ == nullptr) return false;
  MakeCurrent();
  return ImGui::GetIO().WantCaptureMouse;
}

bool ImGuiSurface::WantsText() {
  if (context_ == nullptr) return false;
  MakeCurrent();
  return ImGui::GetIO().WantTextInput;
}

bool ImGuiSurface::PopupOpen() {
  if (context_ == nullptr) return false;
  MakeCurrent();
  // The empty id with AnyPopupId asks about any popup at all.
  return ImGui::IsPopupOpen("", ImGuiPopupFlags_AnyPopupId);
}

void ImGuiSurface::Frame(const std::function<void()>& body) {
  if (context_ == nullptr) return;
  MakeCurrent();
  // Gives this renderer's texture back to the atlas before the back end's frame, since another
  // context may have set its own since this surface last drew.
  if (font_texture_ != nullptr) fonts_->SetTexID(font_texture_);
  ImGui_ImplSDLRenderer_NewFrame();
  // Keeps what the back end left in the atlas; on the first frame that is the texture it just
  // made.
  font_texture_ = fonts_->TexID;
  ImGui_ImplSDL2_NewFrame();
  ImGui::NewFrame();
  body();
  ImGui::Render();
  ImGui_ImplSDLRenderer_RenderDrawData(ImGui::GetDrawData());
}

}  // namespace pelka::platform
