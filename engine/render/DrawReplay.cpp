/*
 * Records drawing calls as a list of entries and issues them again in the same order. Meshes share
 * two flat arrays, and their entries hold offsets, which stay good when the arrays grow and move.
 * Entries share ownership of their textures, so a recorded picture lives at least until Clear.
 * Play changes nothing in the recording, so it can be repeated.
 */
#include "engine/render/DrawReplay.h"

namespace engine {

void DrawReplay::Clear() {
  ops_.clear();
  vertices_.clear();
  indices_.clear();
}

void DrawReplay::ClearTarget(SDL_Color c) {
  Entry e{Op::ClearTarget};
  e.color = c;
  ops_.push_back(std::move(e));
}

void DrawReplay::Clip(const SDL_Rect* r) {
  Entry e{r ? Op::Clip : Op::NoClip};
  // The rectangle is copied, so the caller's pointer need not outlive this call.
  if (r) e.src = *r;
  ops_.push_back(std::move(e));
}

void DrawReplay::Fill(SDL_Color c, const SDL_Rect& r, SDL_BlendMode mode) {
  Entry e{Op::Fill};
  e.color = c;
  e.src = r;
  e.blend = mode;
  ops_.push_back(std::move(e));
}

void DrawReplay::Copy(const TexturePtr& tex, const SDL_Rect& src, const SDL_FRect& dst, SDL_Color mod, double angle,
                      int flip) {
  // Play dereferences the texture of a copy without a test, so an entry without one must not be
  // recorded.
  if (!tex || !tex->Handle()) return;
  // Any non-zero angle selects CopyEx. The renderer passes 1e-9 for a turn of zero to keep such a
  // draw on the rotated path.
  Entry e{angle != 0 || flip != SDL_FLIP_NONE ? Op::CopyEx : Op::Copy};
  e.texture = tex;
  e.src = src;
  e.dst = dst;
  e.color = mod;
  e.angle = angle;
  e.flip = flip;
  ops_.push_back(std::move(e));
}

void DrawReplay::Geometry(const TexturePtr& tex, const SDL_Vertex* v, int vcount, const int* idx, int icount) {
  Entry e{Op::Geometry};
  e.texture = tex;
  // Taken before the insert: after a first mesh of 4 vertices the next one starts at 4, while its
  // own indices still count from 0.
  e.firstVertex = static_cast<int>(vertices_.size());
  e.vertexCount = vcount;
  e.firstIndex = static_cast<int>(indices_.size());
  e.indexCount = icount;
  vertices_.insert(vertices_.end(), v, v + vcount);
  indices_.insert(indices_.end(), idx, idx + icount);
  ops_.push_back(std::move(e));
}

void DrawReplay::Play(SDL_Renderer* sdl) const {
  for (const Entry& e : ops_) {
    switch (e.op) {
      case Op::ClearTarget:
        SDL_SetRenderDrawColor(sdl, e.color.r, e.color.g, e.color.b, e.color.a);
        SDL_RenderClear(sdl);
        break;
      case Op::Clip: SDL_RenderSetClipRect(sdl, &e.src); break;
      case Op::NoClip: SDL_RenderSetClipRect(sdl, nullptr); break;
      case Op::Fill:
        SDL_SetRenderDrawBlendMode(sdl, e.blend);
        SDL_SetRenderDrawColor(sdl, e.color.r, e.color.g, e.color.b, e.color.a);
        SDL_RenderFillRect(sdl, &e.src);
        // The draw blend mode is renderer state; left at another mode, it would also govern later
        // geometry without a texture.
        SDL_SetRenderDrawBlendMode(sdl, SDL_BLENDMODE_BLEND);
        break;
      case Op::Copy:
      case Op::CopyEx: {
        SDL_Texture* t = e.texture->Handle();
        // Blend mode and modulation stay with the texture between calls, so each copy sets them
        // afresh.
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
        SDL_SetTextureColorMod(t, e.color.r, e.color.g, e.color.b);
        SDL_SetTextureAlphaMod(t, e.color.a);
        if (e.op == Op::Copy) SDL_RenderCopyF(sdl, t, &e.src, &e.dst);
        else SDL_RenderCopyExF(sdl, t, &e.src, &e.dst, e.angle, nullptr, static_cast<SDL_RendererFlip>(e.flip));
        break;
      }
      case Op::Geometry: {
        SDL_Texture* t = e.texture ? e.texture->Handle() : nullptr;
        if (t) {
          SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
          // The tint is already in the vertex colours; modulation left by an earlier copy would
          // multiply it again.
          SDL_SetTextureColorMod(t, 255, 255, 255);
          SDL_SetTextureAlphaMod(t, 255);
        }
        SDL_RenderGeometry(sdl, t, vertices_.data() + e.firstVertex, e.vertexCount, indices_.data() + e.firstIndex,
                           e.indexCount);
        break;
      }
    }
  }
  // Keeps the last recorded clip from cutting whatever the caller draws next.
  SDL_RenderSetClipRect(sdl, nullptr);
}

}  // namespace engine
