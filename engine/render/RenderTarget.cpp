/*
 * Builds a texture that the renderer can draw into, using the same path for construction and for
 * each resize. A failure leaves no texture and a size of 0x0, so the validity test and the size
 * agree.
 */
#include "engine/render/RenderTarget.h"

#include <SDL.h>

#include "engine/core/Log.h"
#include "engine/render/Renderer.h"

namespace engine {

RenderTarget::RenderTarget(Renderer& renderer, int width, int height, std::string name)
    : renderer_(&renderer), name_(std::move(name)) {
  Resize(width, height);
}

void RenderTarget::Resize(int width, int height) {
  // Released first, so a failed resize leaves an invalid target, not the old picture.
  texture_.reset();
  w_ = width;
  h_ = height;
  if (width <= 0 || height <= 0) {
    log::Warn("render target '{}': invalid size {}x{}", name_, width, height);
    w_ = h_ = 0;
    return;
  }
  SDL_Renderer* sdl = renderer_->Sdl();
  if (!sdl || !SDL_RenderTargetSupported(sdl)) {
    log::Warn("render target '{}': the renderer cannot draw into textures", name_);
    w_ = h_ = 0;
    return;
  }
  SDL_Texture* t = SDL_CreateTexture(sdl, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, width, height);
  if (!t) {
    log::Warn("render target '{}' ({}x{}) could not be made: {}", name_, width, height, SDL_GetError());
    w_ = h_ = 0;
    return;
  }
  SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
  // Must be set before the push below, which takes the handle from this member.
  texture_ = renderer_->AdoptTexture(t, name_);
  // A new GPU texture holds whatever memory it got; start it transparent.
  renderer_->PushTarget(*this, {float(width), float(height)}, {0, 0});
  // Clears whatever target is current, so it has to stay between the push and the pop.
  renderer_->Clear(Color::Clear());
  renderer_->PopTarget();
}

}  // namespace engine
