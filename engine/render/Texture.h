#pragma once
// GPU (or software-renderer) textures and sprites cut from them.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/Math.h"

struct SDL_Texture;
struct SDL_Surface;

namespace engine {

// Per row of an ARGB8888 surface, the longest run of pixels with full alpha (what a texture
// keeps of a picture, Texture::SetOpaqueRuns); true when every pixel has it.
bool ScanOpaqueRuns(SDL_Surface* s, std::vector<std::pair<int, int>>& runs);

class Texture {
 public:
  Texture(SDL_Texture* tex, int w, int h, std::string name = {});
  ~Texture();
  Texture(const Texture&) = delete;
  Texture& operator=(const Texture&) = delete;

  SDL_Texture* Handle() const { return tex_; }
  // The picture's size as its users know it (regions, sprites and atlases are in these pixels).
  int Width() const { return lw_; }
  int Height() const { return lh_; }
  // The pixels kept: fewer than Width x Height for a picture stored smaller than its size
  // because it is only ever drawn smaller (the renderer maps regions onto them).
  int StoredWidth() const { return w_; }
  int StoredHeight() const { return h_; }
  bool StoredSmaller() const { return w_ != lw_ || h_ != lh_; }
  void SetLogicalSize(int w, int h) {
    lw_ = w;
    lh_ = h;
  }
  // A texture made before its pixels (they are decoded elsewhere) draws nothing until it is
  // filled: its users may hold it from the start.
  bool Pending() const { return tex_ == nullptr; }
  // Takes the pixels (and what is known of them) of `from`, which is left empty; the serial
  // changes, since the picture does.
  void TakePixelsFrom(Texture& from);
  const std::string& Name() const { return name_; }
  // Unique for the process's life: a new texture at a freed one's address is told apart.
  uint64_t Serial() const { return serial_; }
  // Counts changes of the pixels of a texture that is drawn into (a render target): a picture
  // that kept its serial but not its pixels must still be drawn again.
  uint64_t Version() const { return version_; }
  void Touch() { ++version_; }
  // Every pixel has full alpha (decided once when the picture is uploaded). The software
  // renderer copies such pictures instead of blending them, which gives the same pixels.
  bool Opaque() const { return opaque_; }
  void SetOpaque(bool opaque) { opaque_ = opaque; }
  // Made from a picture, so its pixels never change (a render target's do): only such textures
  // may be served from cached tinted or resized copies.
  bool FixedPixels() const { return fixed_; }
  void SetFixedPixels(bool fixed) { fixed_ = fixed; }
  // For a picture with some transparency: per row, the longest run of fully opaque pixels
  // [first, second). A region inside every row's run is opaque (a nine-slice's centre, say).
  void SetOpaqueRuns(std::vector<std::pair<int, int>> runs) {
    runs_ = std::move(runs);
    regions_.clear();
  }
  // Whether the region (texture pixels, y down) has no transparent pixel; false when unsure.
  bool RegionOpaque(int x, int y, int w, int h) const;
  // The pixels of a streaming texture on the software renderer (ARGB8888, pitch in pixels),
  // read without a lock: there the lock only hands out the texture's own surface, whose place
  // never changes. Null for any other texture.
  const uint32_t* SoftPixels() const { return softPx_; }
  int SoftPitch() const { return softPitch_; }
  void SetSoftPixels(const uint32_t* px, int pitch) {
    softPx_ = px;
    softPitch_ = pitch;
  }
  // Ties the handle to its renderer's lifetime: once the renderer is gone (which frees every
  // texture it made), dropping a leftover Texture no longer touches SDL.
  void SetOwner(std::weak_ptr<const void> renderer) {
    owner_ = std::move(renderer);
    hasOwner_ = true;
  }

 private:
  SDL_Texture* tex_;
  int w_, h_;    // stored
  int lw_, lh_;  // logical
  std::string name_;
  uint64_t serial_;
  uint64_t version_ = 0;
  static uint64_t NextSerial();
  std::weak_ptr<const void> owner_;
  bool hasOwner_ = false;
  bool opaque_ = false;
  bool fixed_ = false;
  const uint32_t* softPx_ = nullptr;
  int softPitch_ = 0;
  std::vector<std::pair<int, int>> runs_;
  mutable std::unordered_map<uint64_t, bool> regions_;  // answers so far, by packed region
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
