/*
 * Holds the lifetime and opacity bookkeeping of textures. ScanOpaqueRuns reduces a surface to one
 * opaque run per row; once a texture is given those runs, RegionOpaque answers from them and
 * remembers each answer until the pixels are replaced.
 */
#include "engine/render/Texture.h"

#include <SDL.h>

#include <atomic>

namespace engine {

namespace {
// Relaxed ordering is enough, since serials only need to be distinct.
std::atomic<uint64_t> nextSerial{1};
}

Texture::Texture(SDL_Texture* tex, int w, int h, std::string name)
    : tex_(tex), w_(w), h_(h), lw_(w), lh_(h), name_(std::move(name)), serial_(NextSerial()) {}

uint64_t Texture::NextSerial() { return nextSerial.fetch_add(1, std::memory_order_relaxed); }

void Texture::TakePixelsFrom(Texture& from) {
  // A handle tied to an owner is destroyed only while that owner lives, as the renderer frees its
  // textures when it goes.
  if (tex_ && (!hasOwner_ || !owner_.expired())) SDL_DestroyTexture(tex_);
  tex_ = from.tex_;
  from.tex_ = nullptr;
  // Only the stored size is taken; the logical size and name stay, so existing users' regions keep
  // their meaning.
  w_ = from.w_;
  h_ = from.h_;
  owner_ = from.owner_;
  hasOwner_ = from.hasOwner_;
  opaque_ = from.opaque_;
  fixed_ = from.fixed_;
  softPx_ = from.softPx_;
  softPitch_ = from.softPitch_;
  from.softPx_ = nullptr;
  runs_ = std::move(from.runs_);
  regions_.clear();
  serial_ = NextSerial();
}

Texture::~Texture() {
  if (tex_ && (!hasOwner_ || !owner_.expired())) SDL_DestroyTexture(tex_);
}

bool Texture::RegionOpaque(int x, int y, int w, int h) const {
  if (x < 0 || y < 0 || w <= 0 || h <= 0 || x + w > w_ || y + h > h_) return false;
  if (opaque_) return true;
  // Without one run per row nothing is known, so the answer is no.
  if (runs_.size() != size_t(h_)) return false;
  const uint64_t key = (uint64_t(uint16_t(x)) << 48) | (uint64_t(uint16_t(y)) << 32) | (uint64_t(uint16_t(w)) << 16) |
                       uint64_t(uint16_t(h));
  if (auto it = regions_.find(key); it != regions_.end()) return it->second;
  bool opaque = true;
  for (int row = y; row < y + h && opaque; ++row) opaque = runs_[row].first <= x && runs_[row].second >= x + w;
  // A few regions per texture (sprites, nine-slice pieces); a texture drawn at endless regions
  // stops remembering.
  if (regions_.size() < 4096) regions_.emplace(key, opaque);
  return opaque;
}

std::shared_ptr<Sprite> Sprite::Whole(TexturePtr tex, std::string name) {
  auto s = std::make_shared<Sprite>();
  if (tex) s->region = {0, 0, float(tex->Width()), float(tex->Height())};
  s->texture = std::move(tex);
  s->name = std::move(name);
  return s;
}

bool ScanOpaqueRuns(SDL_Surface* s, std::vector<std::pair<int, int>>& runs) {
  runs.assign(size_t(s->h), {0, 0});
  if (SDL_LockSurface(s) != 0) return false;
  bool all = true;
  for (int y = 0; y < s->h; ++y) {
    const Uint32* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + size_t(y) * s->pitch);
    int start = -1, best0 = 0, best1 = 0;
    // Going one step past the last pixel closes a run that touches the right edge.
    for (int x = 0; x <= s->w; ++x) {
      const bool solid = x < s->w && (row[x] & 0xFF000000u) == 0xFF000000u;
      if (solid && start < 0) start = x;
      if (!solid && start >= 0) {
        // Strictly longer, so the first of equal runs wins. Solid pixels 1-2 and 4-6 give {4, 7}.
        if (x - start > best1 - best0) best0 = start, best1 = x;
        start = -1;
      }
    }
    runs[y] = {best0, best1};
    all = all && best0 == 0 && best1 == s->w;
  }
  SDL_UnlockSurface(s);
  return all;
}

}  // namespace engine
