#include "platform/sdl/imgui_surface.h"

#include <imgui.h>
#include <imgui_impl_sdl.h>
#include <imgui_impl_sdlrenderer.h>

#include <filesystem>
#include <system_error>

namespace pelka::platform {
namespace {

void LoadFont(ImGuiIO& io) {
  std::error_code error;
  if (std::filesystem::is_regular_file(kToolFontFile, error) &&
      io.Fonts->AddFontFromFileTTF(kToolFontFile, kToolFontPixels, nullptr,
                                   io.Fonts->GetGlyphRangesJapanese()) != nullptr) {
    return;
  }
  io.Fonts->AddFontDefault();
}

}  // namespace

void ImGuiSurface::Attach(SDL_Window* window, SDL_Renderer* renderer, bool keyboard) {
  Detach();
  ImGuiContext* previous = ImGui::GetCurrentContext();
  context_ = ImGui::CreateContext();
  ImGui::SetCurrentContext(context_);
  ImGuiIO& io = ImGui::GetIO();
  // Nothing of the tool windows is remembered between runs.
  io.IniFilename = nullptr;
  io.LogFilename = nullptr;
  LoadFont(io);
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
  MakeCurrent();
  ImGui_ImplSDLRenderer_Shutdown();
  ImGui_ImplSDL2_Shutdown();
  ImGui::DestroyContext(context_);
  context_ = nullptr;
  renderer_ = nullptr;
}

void ImGuiSurface::MakeCurrent() {
  ImGui::SetCurrentContext(context_);
}

void ImGuiSurface::Feed(const SDL_Event& event) {
  if (context_ == nullptr) return;
  const bool key = event.type == SDL_KEYDOWN || event.type == SDL_KEYUP ||
                   event.type == SDL_TEXTINPUT || event.type == SDL_TEXTEDITING;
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
  return ImGui::IsPopupOpen("", ImGuiPopupFlags_AnyPopupId);
}

void ImGuiSurface::Frame(const std::function<void()>& body) {
  if (context_ == nullptr) return;
  MakeCurrent();
  ImGui_ImplSDLRenderer_NewFrame();
  ImGui_ImplSDL2_NewFrame();
  ImGui::NewFrame();
  body();
  ImGui::Render();
  ImGui_ImplSDLRenderer_RenderDrawData(ImGui::GetDrawData());
}

}  // namespace pelka::platform
