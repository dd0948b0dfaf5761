/*
 * Feeds SDL events to Dear ImGui, rebuilds the debug window from the model on each visible frame,
 * and paints the resulting triangles with the game's SDL renderer. Init must succeed first: until
 * then event handling, drawing and input queries do nothing. The panels read the model afresh and
 * write clicks straight back to it, while half-typed remote values wait in edits_ between frames.
 * Where the Dear ImGui headers are absent, stubs with the same signatures take over and Init
 * reports failure.
 */
#include "game/debug/DebugOverlay.h"

#include <SDL.h>

#include <array>
#include <cstring>

#include "engine/core/Log.h"

#if __has_include(<imgui.h>) && __has_include(<backends/imgui_impl_sdl.h>)
#define PASTELIA_HAS_IMGUI 1
#include <backends/imgui_impl_sdl.h>
#include <imgui.h>
#else
#define PASTELIA_HAS_IMGUI 0
#endif

namespace game::debug {

DebugOverlay::DebugOverlay(DebugActions actions) : model_(std::move(actions)) {}

bool DebugOverlay::Available() { return PASTELIA_HAS_IMGUI; }

#if PASTELIA_HAS_IMGUI

namespace {

// Longest text, in bytes, that an edit box can hold. A string value of 511 bytes can still be
// edited, one of 512 is shown by its length alone.
constexpr size_t kEditLimit = 512;

ImGuiContext* Ctx(void* c) { return static_cast<ImGuiContext*>(c); }

// Dear ImGui's triangles through SDL_RenderGeometryRaw. Packaged Dear ImGui ships its
// SDL_Renderer backend only as an example source, so the few lines it needs live here.
void RenderDrawData(SDL_Renderer* r, ImDrawData* dd) {
  if (!dd || dd->CmdListsCount == 0) return;
  SDL_Rect oldViewport;
  SDL_RenderGetViewport(r, &oldViewport);
  const bool oldClipOn = SDL_RenderIsClipEnabled(r);
  SDL_Rect oldClip;
  SDL_RenderGetClipRect(r, &oldClip);
  float oldSx = 1, oldSy = 1;
  SDL_RenderGetScale(r, &oldSx, &oldSy);

  SDL_RenderSetViewport(r, nullptr);
  // Dear ImGui lays out in window units; the scale maps them to pixels, so at a factor of 2 a
  // 460-unit window covers 920 pixels.
  SDL_RenderSetScale(r, dd->FramebufferScale.x, dd->FramebufferScale.y);
  const ImVec2 off = dd->DisplayPos;
  for (int n = 0; n < dd->CmdListsCount; ++n) {
    const ImDrawList* cl = dd->CmdLists[n];
    for (const ImDrawCmd& cmd : cl->CmdBuffer) {
      if (cmd.UserCallback) {
        // ResetRenderState is a marker value rather than a real function, so calling it would
        // crash.
        if (cmd.UserCallback != ImDrawCallback_ResetRenderState) cmd.UserCallback(cl, &cmd);
        continue;
      }
      const float x0 = cmd.ClipRect.x - off.x, y0 = cmd.ClipRect.y - off.y;
      const float x1 = cmd.ClipRect.z - off.x, y1 = cmd.ClipRect.w - off.y;
      if (x1 <= x0 || y1 <= y0) continue;
      const SDL_Rect clip{static_cast<int>(x0), static_cast<int>(y0), static_cast<int>(x1 - x0),
                          static_cast<int>(y1 - y0)};
      SDL_RenderSetClipRect(r, &clip);
      // Indices count from the command's own vertex offset, so the pointer moves forward and the
      // vertex count shrinks to match: 100 vertices at offset 40 leave 60.
      const ImDrawVert* v = cl->VtxBuffer.Data + cmd.VtxOffset;
      // ImDrawVert's colour is packed R, G, B, A in memory order, as SDL_Color is laid out.
      SDL_RenderGeometryRaw(r, static_cast<SDL_Texture*>(cmd.GetTexID()), &v->pos.x, sizeof(ImDrawVert),
                            reinterpret_cast<const SDL_Color*>(&v->col), sizeof(ImDrawVert), &v->uv.x,
                            sizeof(ImDrawVert), cl->VtxBuffer.Size - static_cast<int>(cmd.VtxOffset),
                            cl->IdxBuffer.Data + cmd.IdxOffset, static_cast<int>(cmd.ElemCount),
                            sizeof(ImDrawIdx));
    }
  }
  // Puts the game's render state back, scale first, because SDL takes viewport and clip in scaled
  // units and both were read under the old scale.
  SDL_RenderSetScale(r, oldSx, oldSy);
  SDL_RenderSetViewport(r, &oldViewport);
  SDL_RenderSetClipRect(r, oldClipOn ? &oldClip : nullptr);
}

}  // namespace

bool DebugOverlay::Init(SDL_Window* window, SDL_Renderer* renderer) {
  if (ready_) return true;
  if (!window || !renderer) {
    engine::log::Warn("debug overlay: no window or renderer; overlay off");
    return false;
  }
  window_ = window;
  renderer_ = renderer;
  IMGUI_CHECKVERSION();
  context_ = ImGui::CreateContext();
  ImGui::SetCurrentContext(Ctx(context_));
  ImGuiIO& io = ImGui::GetIO();
  io.IniFilename = nullptr;  // the overlay keeps no layout file next to the game
  ImGui::StyleColorsDark();
  if (!ImGui_ImplSDL2_InitForSDLRenderer(window)) {
    engine::log::Warn("debug overlay: the SDL platform layer did not start; overlay off");
    // Clearing context_ keeps the destructor from shutting down a layer that never started, and
    // lets a later Init try again.
    ImGui::DestroyContext(Ctx(context_));
    context_ = nullptr;
    return false;
  }
  unsigned char* pixels = nullptr;
  int w = 0, h = 0;
  io.Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);
  // ABGR8888 names the packed 32-bit value; on a little-endian machine its bytes lie as R, G, B,
  // A, the order the atlas delivers.
  font_ = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STATIC, w, h);
  if (!font_) {
    engine::log::Warn("debug overlay: font texture failed ({}); overlay off", SDL_GetError());
    ImGui_ImplSDL2_Shutdown();
    ImGui::DestroyContext(Ctx(context_));
    context_ = nullptr;
    return false;
  }
  SDL_UpdateTexture(font_, nullptr, pixels, 4 * w);
  SDL_SetTextureBlendMode(font_, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(font_, SDL_ScaleModeLinear);
  io.Fonts->SetTexID(static_cast<ImTextureID>(font_));
  ready_ = true;
  engine::log::Info("debug overlay: ready (F1)");
  return true;
}

// Must run while the renderer still exists, since SDL frees a renderer's textures along with it. A
// null context_ means Init never completed, so there is nothing to release.
DebugOverlay::~DebugOverlay() {
  if (!context_) return;
  ImGui::SetCurrentContext(Ctx(context_));
  ImGui_ImplSDL2_Shutdown();
  ImGui::DestroyContext(Ctx(context_));
  if (font_) SDL_DestroyTexture(font_);
}

void DebugOverlay::HandleEvent(const void* sdlEvent) {
  const auto* e = static_cast<const SDL_Event*>(sdlEvent);
  if (!ready_ || !e) return;
  // Key repeats are left out so that holding F1 does not flip the window on and off; the toggling
  // press itself is not passed to Dear ImGui.
  if (e->type == SDL_KEYDOWN && e->key.keysym.sym == SDLK_F1 && !e->key.repeat) {
    model_.Toggle();
    return;
  }
  ImGui::SetCurrentContext(Ctx(context_));
  ImGui_ImplSDL2_ProcessEvent(e);
}

// Dear ImGui works out these flags in NewFrame, which runs only while the window is visible, so a
// hidden overlay must answer false rather than report leftovers.
bool DebugOverlay::WantsInput() const {
  if (!ready_ || !model_.Visible()) return false;
  ImGui::SetCurrentContext(Ctx(context_));
  const ImGuiIO& io = ImGui::GetIO();
  return io.WantCaptureMouse || io.WantCaptureKeyboard;
}

void DebugOverlay::Draw() {
  if (!ready_ || !model_.Visible()) return;
  ImGui::SetCurrentContext(Ctx(context_));
  ImGui_ImplSDL2_NewFrame();
  ImGui::NewFrame();
  BuildPanels();
  ImGui::Render();
  RenderDrawData(renderer_, ImGui::GetDrawData());
}

void DebugOverlay::BuildPanels() {
  ImGui::SetNextWindowPos(ImVec2(10, 10), ImGuiCond_FirstUseEver);
  ImGui::SetNextWindowSize(ImVec2(460, 560), ImGuiCond_FirstUseEver);
  // The close button clears this flag. The window was visible to get here, so Toggle then hides
  // it.
  bool open = true;
  if (!ImGui::Begin("Debug (F1)", &open)) {
    ImGui::End();
    if (!open) model_.Toggle();
    return;
  }

  if (ImGui::CollapsingHeader("Remote values", ImGuiTreeNodeFlags_DefaultOpen)) {
    // A scrolling box, so the other panels stay in view.
    ImGui::BeginChild("remote", ImVec2(0, 240), true);
    // RemoteRows returns a copy, so storing or resetting a value inside the loop cannot disturb
    // it; the change shows on the next frame.
    for (const RemoteRow& row : model_.RemoteRows()) {
      ImGui::PushID(row.key.c_str());
      if (row.type == OmbrelSDK::DATA_TYPE::STRING && row.value.size() >= kEditLimit) {
        // Editing a cut-off copy would store the cut: long values (catalogs) are shown, not edited.
        ImGui::TextDisabled("%s: %zu characters", row.key.c_str(), row.value.size());
      } else if (row.type == OmbrelSDK::DATA_TYPE::BOOLEAN) {
        bool v = row.value == "true";
        if (ImGui::Checkbox(row.key.c_str(), &v)) model_.SetRemote(row.key, v ? "true" : "false");
      } else {
        // Seeds the draft from the current value once; on later frames try_emplace finds the entry
        // and leaves the typed text alone.
        auto it = edits_.try_emplace(row.key, row.value).first;
        // One byte over the limit and zero-filled, so strncpy leaves a terminator even when it
        // copies all 512 bytes.
        std::array<char, kEditLimit + 1> buf{};
        std::strncpy(buf.data(), it->second.c_str(), kEditLimit);
        const ImGuiInputTextFlags flags = ImGuiInputTextFlags_EnterReturnsTrue |
            (row.type == OmbrelSDK::DATA_TYPE::NUMBER ? ImGuiInputTextFlags_CharsDecimal : 0);
        ImGui::SetNextItemWidth(160);
        const bool entered = ImGui::InputText(row.key.c_str(), buf.data(), buf.size(), flags);
        it->second = buf.data();
        ImGui::SameLine();
        // The button is tested before entered, since a short circuit the other way round would
        // leave it undrawn on the frame Enter is pressed. Refused text stays in edits_ for
        // correction.
        if ((ImGui::SmallButton("Set") || entered) && model_.SetRemote(row.key, it->second)) edits_.erase(row.key);
      }
      if (row.stored) {
        ImGui::SameLine();
        if (ImGui::SmallButton("Default")) {
          model_.ResetRemote(row.key);
          edits_.erase(row.key);
        }
      }
      ImGui::PopID();
    }
    ImGui::EndChild();
  }

  if (ImGui::CollapsingHeader("Network", ImGuiTreeNodeFlags_DefaultOpen)) {
    for (engine::NetOverride m : {engine::NetOverride::Auto, engine::NetOverride::Online, engine::NetOverride::Offline}) {
      if (ImGui::RadioButton(DebugModel::Label(m), model_.Network() == m)) model_.SetNetwork(m);
      ImGui::SameLine();
    }
    ImGui::NewLine();
  }

  if (ImGui::CollapsingHeader("Ads", ImGuiTreeNodeFlags_DefaultOpen)) {
    using OmbrelSDK::AdFill;
    for (AdFill m : {AdFill::Fill, AdFill::NoFill, AdFill::Fail, AdFill::Off}) {
      if (ImGui::RadioButton(DebugModel::Label(m), model_.AdMode() == m)) model_.SetAdMode(m);
      ImGui::SameLine();
    }
    ImGui::NewLine();
    const std::string status = model_.AdStatus();
    if (!status.empty()) ImGui::TextWrapped("%s", status.c_str());
    for (const auto& [label, act] : model_.AdButtons()) {
      // Button comes first in the test so that one without an action is still drawn.
      if (ImGui::Button(label.c_str()) && act) act();
      ImGui::SameLine();
    }
    ImGui::NewLine();
  }

  if (ImGui::CollapsingHeader("Memory")) {
    const std::string account = model_.Memory();
    ImGui::TextUnformatted(account.empty() ? "no account" : account.c_str());
  }

  if (ImGui::CollapsingHeader("Screens", ImGuiTreeNodeFlags_DefaultOpen)) {
    for (const auto& [name, open_] : model_.Screens()) {
      (void)open_;
      if (ImGui::Button(name.c_str())) model_.OpenScreen(name);
    }
  }
  ImGui::End();
  if (!open) model_.Toggle();
}

#else  // built without Dear ImGui

bool DebugOverlay::Init(SDL_Window*, SDL_Renderer*) {
  engine::log::Warn("debug overlay: built without Dear ImGui (libimgui-dev); overlay off");
  return false;
}
DebugOverlay::~DebugOverlay() = default;
void DebugOverlay::HandleEvent(const void*) {}
bool DebugOverlay::WantsInput() const { return false; }
void DebugOverlay::Draw() {}
void DebugOverlay::BuildPanels() {}

#endif

}  // namespace game::debug
