#pragma once
// A texture of a fixed pixel size that can be drawn into (Renderer::PushTarget) and then read
// back or drawn as a normal texture.
#include <string>

#include "engine/render/Texture.h"

namespace engine {

class Renderer;

class RenderTarget {
 public:
  // Starts transparent. An invalid size or a renderer without target support gives an
  // invalid target (logged); pushing it draws nothing.
  RenderTarget(Renderer& renderer, int width, int height, std::string name = "target");

  bool Valid() const { return texture_ != nullptr; }
  int Width() const { return w_; }
  int Height() const { return h_; }
  const TexturePtr& Texture() const { return texture_; }
  // Re-creates the texture at a new size (contents are lost).
  void Resize(int width, int height);

 private:
  Renderer* renderer_;
  std::string name_;
  int w_ = 0, h_ = 0;
  TexturePtr texture_;
};

}  // namespace engine
