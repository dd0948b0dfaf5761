#pragma once
// The one drawing backend: an SDL_Renderer in a window (accelerated, software as a fallback) or,
// headless, the software renderer on an off-screen surface, which gives the same pictures.
// Everything the engine draws goes through a DrawList handed to Submit.
//
// Pixel space is the output (or the current render target): origin top-left, y down. Layout
// space is what the view shows: a rectangle of layout units centred on a point, y up.
#include <SDL.h>

#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/core/Bitmap.h"
#include "engine/core/Math.h"
#include "engine/render/DrawList.h"
#include "engine/render/Texture.h"

namespace engine {

class RenderTarget;
class DrawReplay;

// Live textures of one group (named by what made them), for the memory account.
struct TextureGroup {
  std::string group;
  size_t count = 0;
  size_t bytes = 0;  // 4 bytes a pixel
};

struct RendererSettings {
  bool headless = false;
  int width = 540;
  int height = 960;
  std::string title = "Pastelia";
  bool vsync = false;
};

// Counters of the last Submit calls since BeginFrame (benchmarks and tests look at them).
struct RenderStats {
  int quads = 0;         // SDL_RenderCopyF / FillRect
  int rotated = 0;       // SDL_RenderCopyExF (rotation or flips)
  int geometry = 0;      // SDL_RenderGeometry (shear, 3D rotation, meshes)
  int tintHits = 0;      // tinted draws served from a pre-tinted copy
  int tintBuilds = 0;    // pre-tinted copies made
};

class Renderer {
 public:
  static std::unique_ptr<Renderer> Create(const RendererSettings& settings);
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  // ---- output --------------------------------------------------------------------------
  int PixelWidth() const { return outW_; }
  int PixelHeight() const { return outH_; }
  SDL_Window* Window() const { return window_; }
  SDL_Renderer* Sdl() const { return sdl_; }
  bool Headless() const { return headless_; }
  bool Software() const { return software_; }
  // Re-reads the output size (after a window resize); the view keeps its layout size.
  void HandleResize();

  // ---- view ----------------------------------------------------------------------------
  // Layout space of this size, centred on the origin, fills the output. A size of another
  // aspect ratio is fitted whole (uniform scale) and centred.
  void SetView(Vec2 layoutSize);
  Vec2 ViewSize() const { return view_.size; }
  float PixelsPerUnit() const { return view_.ppu; }
  Vec2 PixelToLayout(Vec2 px) const;
  Vec2 LayoutToPixel(Vec2 layout) const;
  // Paints the output outside the view's rectangle (the bars around a canvas of another
  // shape), over whatever spilled there; nothing when the view fills the output.
  void FillOutsideView(Color bars);

  // ---- frames --------------------------------------------------------------------------
  void BeginFrame(Color clear);
  // Clears the current target (the output, or a pushed render target).
  void Clear(Color clear);
  // Sorts the list (stable by sort key) and draws every command into the current target.
  void Submit(DrawList& list);
  // Presents in a window; headless the picture stays in the surface.
  void EndFrame();
  const RenderStats& Stats() const { return stats_; }

  // ---- textures ------------------------------------------------------------------------
  // Copies the surface (any format); the caller keeps and frees it.
  TexturePtr CreateTexture(SDL_Surface* surface, std::string name);
  TexturePtr CreateTexture(const Bitmap& rgba, std::string name);
  // Decodes by content (PNG or JPEG, checked first: codec::Inspect); null and one log line
  // naming the file on failure.
  TexturePtr LoadTexture(const std::string& path);
  // Asked first by LoadTexture: a texture made elsewhere for this path (decoded ahead), or null
  // to load it here.
  void SetLoadAhead(std::function<TexturePtr(const std::string& path)> ahead) { loadAhead_ = std::move(ahead); }
  // A texture of that size whose pixels come later (Texture::TakePixelsFrom); it draws nothing
  // until then.
  TexturePtr PendingTexture(std::string name, int width, int height);
  // Takes ownership of a texture made on this renderer (null stays null).
  TexturePtr AdoptTexture(SDL_Texture* texture, std::string name);

  // ---- read-back -----------------------------------------------------------------------
  // RGBA of the current target: a pushed render target, else the last frame drawn.
  bool ReadPixels(Bitmap& out);
  // The last frame as a PNG, written atomically (a failed write keeps any earlier file);
  // false with a log line when nothing can be read back, encoded or written.
  bool SaveScreenshot(const std::string& pngPath);

  // ---- render targets ------------------------------------------------------------------
  // Draws go into `target` with a view of layoutSize centred on layoutCentre until PopTarget.
  void PushTarget(RenderTarget& target, Vec2 layoutSize, Vec2 layoutCentre);
  void PopTarget();

  // ---- tint cache ----------------------------------------------------------------------
  // Colour and alpha modulation and scaled blends are slow in the software renderer, so there
  // tinted, faded or scaled draws that repeat from frame to frame use pre-tinted copies of
  // (texture, region, size, colour). On by default
  // for the software renderer only; GPUs modulate for free.
  void SetTintCacheEnabled(bool on);
  bool TintCacheEnabled() const { return tintEnabled_; }
  void SetTintCacheLimits(size_t maxEntries, size_t maxBytes);
  size_t TintCacheSize() const { return tintLru_.size(); }
  size_t TintCacheBytes() const { return tintBytes_; }
  void ClearTintCache();

  // ---- probe ---------------------------------------------------------------------------
  // While set, the output pass's draws are also written to `replay` in their bare-SDL form.
  void SetRecording(DrawReplay* replay) { recording_ = replay; }
  // Every live texture this renderer made, by group, largest first; the tinted copies and the
  // output's own buffers are groups of their own.
  std::vector<TextureGroup> TextureMemory();
  // The group a texture of this name counts under.
  static std::string GroupOf(const std::string& textureName);

 private:
  Renderer() = default;
  struct View {
    Vec2 size{1080, 1920};
    Vec2 centre{0, 0};
    float ppu = 0.5f;
    int pw = 540, ph = 960;  // pixel size of the surface the view maps onto
  };
  struct TintKey {
    const Texture* tex;
    int x, y, w, h;  // the source region
    int dw, dh;      // the copy's size (the region's, or the size it is drawn at)
    uint32_t rgba;   // the colour and alpha baked in
    bool operator==(const TintKey&) const = default;
  };
  struct TintKeyHash {
    size_t operator()(const TintKey& k) const;
  };
  struct TintEntry {
    TintKey key;
    std::weak_ptr<Texture> source;
    SDL_Texture* tinted = nullptr;
    size_t bytes = 0;
  };
  using TintList = std::list<TintEntry>;

  bool Init(const RendererSettings& s);
  static View MakeView(Vec2 size, Vec2 centre, int pw, int ph);
  void ApplyView(const View& v);
  void SetClip(const DrawList& list, int clip);
  SDL_FPoint ToPixel(Vec2 layout) const;
  void DrawQuad(const DrawCommand& c);
  void DrawMesh(const DrawList& list, const DrawCommand& c);
  // A pre-tinted copy for this draw, or null (then the caller modulates).
  SDL_Texture* Tinted(const TexturePtr& tex, const SDL_Rect& src, const Color& c, int w, int h);
  SDL_Texture* BuildTinted(SDL_Texture* src, const SDL_Rect& region, int w, int h, uint32_t rgba);
  void TrimTintCache();
  SDL_Texture* CurrentTarget() const;
  bool ReadRgba(std::vector<uint8_t>& px, int& w, int& h);
  bool EnsureFrameTexture();
  bool Dropping() const { return !targets_.empty() && targets_.back().target == nullptr; }

  SDL_Window* window_ = nullptr;
  SDL_Renderer* sdl_ = nullptr;
  SDL_Surface* surface_ = nullptr;      // headless output
  SDL_Texture* frameTex_ = nullptr;     // windowed GPU: frames are drawn here, then shown
  bool headless_ = false;
  bool software_ = false;
  bool quitVideo_ = false;
  int outW_ = 0, outH_ = 0;
  View view_;
  struct Pushed {
    View saved;             // the view before the push
    SDL_Texture* target;    // null: an invalid target, whose draws are dropped
    SDL_Texture* previous;  // the SDL target before the push
  };
  std::vector<Pushed> targets_;
  int currentClip_ = -2;  // -2: unknown, -1: none
  bool clipEmpty_ = false;
  std::vector<SDL_Vertex> scratch_;
  RenderStats stats_;
  std::shared_ptr<int> life_ = std::make_shared<int>(0);
  DrawReplay* recording_ = nullptr;
  std::function<TexturePtr(const std::string&)> loadAhead_;
  bool Recording() const { return recording_ && targets_.empty(); }
  std::vector<std::weak_ptr<Texture>> live_;  // every texture made, for the memory account  // textures outliving us skip SDL calls

  bool tintEnabled_ = false;
  size_t tintMaxEntries_ = 512;
  size_t tintMaxBytes_ = 64u << 20;
  size_t tintBytes_ = 0;
  uint64_t frame_ = 0;
  TintList tintLru_;  // most recently used first
  std::unordered_map<TintKey, TintList::iterator, TintKeyHash> tintIndex_;
  // Keys seen once: a copy is made only when the same tint comes back in a later frame, so
  // an animated colour does not churn the cache.
  std::unordered_map<TintKey, uint64_t, TintKeyHash> tintSeen_;
};

}  // namespace engine
