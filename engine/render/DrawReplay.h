#pragma once
// The frame's draws as a plain SDL_Renderer program would issue them: every picture copied with
// SDL's own colour and alpha modulation and blending, no pre-tinted or resized copies, no
// opaque-copy shortcut. The renderer fills one while recording; Play issues the same calls
// again on the same SDL renderer, so the time of our rasteriser can be set against the bare
// library's on exactly the same pictures, in the same run.
#include <SDL.h>

#include <vector>

#include "engine/render/Texture.h"

namespace engine {

class DrawReplay {
 public:
  void Clear();
  bool Empty() const { return ops_.empty(); }
  size_t Size() const { return ops_.size(); }

  void ClearTarget(SDL_Color c);
  void Clip(const SDL_Rect* r);  // null: none
  void Fill(SDL_Color c, const SDL_Rect& r, SDL_BlendMode mode = SDL_BLENDMODE_BLEND);
  void Copy(const TexturePtr& tex, const SDL_Rect& src, const SDL_FRect& dst, SDL_Color mod, double angle = 0,
            int flip = SDL_FLIP_NONE);
  void Geometry(const TexturePtr& tex, const SDL_Vertex* v, int vcount, const int* idx, int icount);

  // Issues the recorded calls on `sdl` (into its current target).
  void Play(SDL_Renderer* sdl) const;

 private:
  enum class Op : uint8_t { ClearTarget, Clip, NoClip, Fill, Copy, CopyEx, Geometry };
  struct Entry {
    Op op;
    SDL_Color color{};
    SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
    int flip = 0;
    double angle = 0;
    SDL_Rect src{};
    SDL_FRect dst{};
    TexturePtr texture;
    int firstVertex = 0, vertexCount = 0, firstIndex = 0, indexCount = 0;
  };
  std::vector<Entry> ops_;
  std::vector<SDL_Vertex> vertices_;
  std::vector<int> indices_;
};

}  // namespace engine
