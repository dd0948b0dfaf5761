#pragma once
// GPU (or software-renderer) textures and sprites cut from them.
#include <memory>
#include <string>

#include "engine/core/Math.h"

struct SDL_Texture;

namespace engine {

class Texture {
 public:
  Texture(SDL_Texture* tex, int w, int h, std::string name = {});
  ~Texture();
  Texture(const Texture&) = delete;
  Texture& operator=(const Texture&) = delete;

  SDL_Texture* Handle() const { return tex_; }
  int Width() const { return w_; }
  int Height() const { return h_; }
  const std::string& Name() const { return name_; }
  // Ties the handle to its renderer's lifetime: once the renderer is gone (which frees every
  // texture it made), dropping a leftover Texture no longer touches SDL.
  void SetOwner(std::weak_ptr<const void> renderer) {
    owner_ = std::move(renderer);
    hasOwner_ = true;
  }

 private:
  SDL_Texture* tex_;
  int w_, h_;
  std::string name_;
  std::weak_ptr<const void> owner_;
  bool hasOwner_ = false;
};

using TexturePtr = std::shared_ptr<Texture>;

// A region of a texture with a pivot (normalised, centre by default) and optional nine-slice
// borders in texture pixels (left, bottom, right, top).
struct Sprite {
  TexturePtr texture;
  Rect region;                 // in texture pixels, y down from the top-left (SDL convention)
  Vec2 pivot{0.5f, 0.5f};      // normalised within the region, y up
  float pixelsPerUnit = 100;   // world sprites: 100 pixels = 1 world unit
  float border[4] = {0, 0, 0, 0};
  std::string name;

  bool Valid() const { return texture != nullptr && region.w > 0 && region.h > 0; }
  bool Sliced() const { return border[0] > 0 || border[1] > 0 || border[2] > 0 || border[3] > 0; }
  static std::shared_ptr<Sprite> Whole(TexturePtr tex, std::string name = {});
};

using SpritePtr = std::shared_ptr<Sprite>;

}  // namespace engine
