#include "engine/render/Texture.h"

#include <SDL.h>

namespace engine {

Texture::Texture(SDL_Texture* tex, int w, int h, std::string name) : tex_(tex), w_(w), h_(h), name_(std::move(name)) {}

Texture::~Texture() {
  if (tex_ && (!hasOwner_ || !owner_.expired())) SDL_DestroyTexture(tex_);
}

std::shared_ptr<Sprite> Sprite::Whole(TexturePtr tex, std::string name) {
  auto s = std::make_shared<Sprite>();
  if (tex) s->region = {0, 0, float(tex->Width()), float(tex->Height())};
  s->texture = std::move(tex);
  s->name = std::move(name);
  return s;
}

}  // namespace engine
