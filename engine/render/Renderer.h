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
#include "engine/core/ParallelFor.h"
#include "engine/render/Backend.h"
#include "engine/render/DrawList.h"
#include "engine/render/SoftQuad.h"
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
  // A window's backend; Auto asks for a GPU only where one is likely (Backend.h).
  RenderBackend backend = RenderBackend::Auto;
};

// Counters of the last Submit calls since BeginFrame (benchmarks and tests look at them).
struct RenderStats {
  int quads = 0;         // SDL_RenderCopyF / FillRect
  int rotated = 0;       // SDL_RenderCopyExF (rotation or flips)
  int geometry = 0;      // SDL_RenderGeometry (shear, 3D rotation, meshes)
  int tintHits = 0;      // tinted draws served from a pre-tinted copy
  int tintBuilds = 0;    // pre-tinted copies made
  // The output frame drawn incrementally: the rectangles redrawn and their pixels; a whole
  // redraw counts as one rectangle of the output. Zero rectangles: nothing changed.
  // Passes of engine-drawn pixels (each a hand-over to the band workers when large); an SDL
  // draw among them ends one.
  int softPasses = 0;
  // Commands left undrawn under the last one that paints the whole output opaque.
  int hidden = 0;
  int damageRects = 0;
  int64_t damagePixels = 0;
  bool wholeRedraw = false;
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

  // ---- incremental output --------------------------------------------------------------
  // The output keeps its picture between frames (the headless surface, a software window's
  // surface, the GPU frame texture), so an output frame of one Submit redraws only where its
  // commands differ from the last frame's: the union of the changed commands' rectangles,
  // cleared and drawn again under a clip. Nothing changed draws nothing and presents nothing.
  // The picture is the same as a whole redraw's. Off by default; the app turns it on.
  void SetIncremental(bool on);
  // Turned and sheared quads on the software output through the engine's own span filler
  // (soft::DrawQuad) instead of SDL's turned copies and triangles. On by default.
  void SetSoftQuads(bool on) { softQuads_ = on; }
  // Threads beside the caller that draw large software draws in bands (SoftBands.h); 0 draws
  // everything on the caller. The software output starts with one a core, up to three.
  void SetBandWorkers(int workers);
  int BandWorkers() const { return bands_ ? bands_->Width() - 1 : 0; }
  // While set, everything is drawn on the caller: an idle-paced window would rather spend less
  // CPU than finish its frame sooner (the workers' hand-over and polling cost a little).
  void SetBandsPaused(bool paused) { bandsPaused_ = paused; }
  bool BandsPaused() const { return bandsPaused_; }
  // Unscaled plain copies and solid rectangles on the software output through the engine's
  // own blitter (soft::Blit, soft::Fill) instead of SDL's. On by default.
  void SetSoftBlits(bool on) { softBlits_ = on; }
  // Meshes on the software output through the engine's own triangle filler (soft::DrawTriangles),
  // which draws SDL's pixels without its per-pixel divisions. On by default.
  void SetSoftTriangles(bool on) { softTriangles_ = on; }
  bool Incremental() const { return incremental_; }
  // The next output frame is drawn whole (the window's picture was lost, or something drew
  // into the output outside the frame's list).
  void InvalidateOutput() {
    record_.valid = false;
    presentAll_ = true;
  }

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
  // Plays a recorded frame into a scratch texture of the output's size, leaving the output's
  // picture as it is (an incremental frame keeps building on it).
  void PlayAside(const DrawReplay& replay);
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
    const uint32_t* px = nullptr;  // its pixels, where readable (software renderer)
    int pitch = 0;                 // in pixels
  };
  using TintList = std::list<TintEntry>;

  bool Init(const RendererSettings& s);
  static View MakeView(Vec2 size, Vec2 centre, int pw, int ph);
  void ApplyView(const View& v);
  void SetClip(const DrawList& list, int clip);
  SDL_FPoint ToPixel(Vec2 layout) const;
  void DrawQuad(const DrawCommand& c);
  void DrawMesh(const DrawList& list, const DrawCommand& c);
  // A pre-tinted copy for this draw, or null (then the caller modulates); `px`, when given,
  // gets the copy's pixels where the engine can read them (else null).
  SDL_Texture* Tinted(const TexturePtr& tex, const SDL_Rect& src, const Color& c, int w, int h,
                      const uint32_t** px = nullptr, int* pitch = nullptr);
  SDL_Texture* BuildTinted(SDL_Texture* src, const SDL_Rect& region, int w, int h, uint32_t rgba,
                           const uint32_t** px, int* pitch);
  void TrimTintCache();
  SDL_Texture* CurrentTarget() const;
  bool ReadRgba(std::vector<uint8_t>& px, int& w, int& h);
  bool EnsureFrameTexture();
  bool Dropping() const { return !targets_.empty() && targets_.back().target == nullptr; }
  // The output pixels a command can touch (its clip and the output included), or false when
  // it draws nothing; `sig` says everything that decides those pixels.
  // `exact`: drawn under any clip containing the box, the pixels are those of the same draw
  // unclipped (false for SDL's scaled copy, which steps its source from the clipped edge).
  bool CommandBox(const DrawList& list, const DrawCommand& c, SDL_Rect& box, uint64_t& sig, bool& exact);
  // Appends a mesh's separate pieces (a particle system's quads, say) to drawing_, each with
  // its own box and signature, so a changed mesh damages only the pieces that changed; false
  // (nothing appended) for a mesh of one piece or too many.
  bool MeshPieces(const DrawList& list, const DrawCommand& c);
  bool ClipRect(const DrawList& list, int clip, SDL_Rect& rect) const;
  bool ScaledCopy(const DrawCommand& c);
  // A turned or sheared textured quad drawn by soft::DrawQuad into the software output; false
  // (nothing drawn) where that path does not apply.
  bool SoftParallelogram(SDL_Texture* handle, const SDL_Rect& src, SDL_FPoint p00, SDL_FPoint p10, SDL_FPoint p01,
                         SDL_Color mod);
  // The software output's pixels and the clip of the draw being issued, with SDL's queued
  // draws flushed so the engine's writes land after them; false where the engine's own
  // rasterisers do not apply (a render target, another output format).
  bool SoftOutput(soft::Pixels& out, soft::Rect& clip);
  // A mesh (its pixel-space vertices, these indices) drawn by soft::DrawTriangles into the
  // software output; false (nothing drawn) where that path does not apply.
  bool SoftMesh(SDL_Texture* handle, const SDL_Vertex* vertices, int vcount, const int* idx, int count);
  void SubmitIncremental(DrawList& list);
  // Whether the command paints every pixel of the output opaque (an opaque picture or a solid
  // colour at full alpha, upright, over the whole output, its clip too).
  bool CoversOutput(const DrawList& list, const DrawCommand& c) const;
  void DrawCommands(const DrawList& list, const SDL_Rect* within);
  void ResolvePendingClear();
  void PresentDamage();

  SDL_Window* window_ = nullptr;
  SDL_Renderer* sdl_ = nullptr;
  SDL_Surface* surface_ = nullptr;      // headless output
  SDL_Texture* frameTex_ = nullptr;     // windowed GPU: frames are drawn here, then shown
  SDL_Texture* aside_ = nullptr;        // the probe's bare replay draws here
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
  // This Submit's meshes in pixels, at their places in the list, per command what is ready.
  static constexpr uint8_t kMeshVertices = 1, kMeshBoxes = 2, kMeshBad = 0xFF;
  std::vector<SDL_Vertex> meshVerts_;
  std::vector<SDL_FRect> triBoxes_;  // per triangle of the list's indices
  std::vector<uint8_t> meshReady_;
  uint8_t scratchReady_ = 0;
  std::vector<int> culled_;  // a mesh's indices that reach the damage rectangle drawn
  struct PieceVertex {
    SDL_FPoint px;
    uint64_t hash;
  };
  std::vector<PieceVertex> pieceVertex_;  // MeshPieces' vertices, placed and hashed
  RenderStats stats_;
  std::shared_ptr<int> life_ = std::make_shared<int>(0);
  DrawReplay* recording_ = nullptr;
  std::function<TexturePtr(const std::string&)> loadAhead_;
  bool Recording() const { return recording_ && targets_.empty(); }
  std::vector<std::weak_ptr<Texture>> live_;  // every texture made, for the memory account  // textures outliving us skip SDL calls

  // What the last output frame drew, for the next one to compare with.
  struct Drawn {
    uint64_t sig;
    SDL_Rect box;
    // Drawn as every later frame draws it: not modulated while its tinted copy waits for
    // the tint to come back (a whole redraw would use the copy, a hair different).
    bool settled = true;
  };
  struct FrameRecord {
    bool valid = false;
    std::vector<Drawn> drawn;
    uint32_t clear = 0;
    uint32_t bars = 0;
    int w = 0, h = 0;
    float ppu = 0;
    Vec2 centre{0, 0};
  };
  bool incremental_ = false;
  bool pendingClear_ = false;   // an output frame begun whose clear waits for its list
  Color frameClear_;
  bool frameListed_ = false;    // this output frame's list was drawn
  FrameRecord record_;
  std::vector<Drawn> drawing_;  // this frame's, becoming record_
  std::vector<SDL_Rect> damage_;
  const SDL_Rect* within_ = nullptr;  // the damage rectangle being redrawn
  bool presentAll_ = true;      // present the whole output, not just damage_
  std::vector<uint8_t> boxed_;  // per command of the list: has a box
  std::vector<SDL_Rect> boxes_;
  std::vector<uint8_t> exact_;   // per command of the list: see CommandBox
  std::vector<uint64_t> sigs_;   // per command of the list: its signature (CommandBox)
  std::vector<int> drawIndex_;  // per command of the list: its entry in drawing_, or -1
  bool tintDeferred_ = false;   // the last draw modulated a tint that earns a copy next frame
  bool issue_ = true;
  bool clipOn_ = false;  // the clip of the draw being issued
  SDL_Rect clipRect_{};
  std::unique_ptr<ParallelFor> bands_;
  bool bandsPaused_ = false;
  ParallelFor* Bands() const { return bandsPaused_ ? nullptr : bands_.get(); }
  // The engine-drawn pixels of the current pass (DrawCommands), drawn at its end in bands on the
  // workers; an SDL draw of the pass draws them first (FlushSoft), so all land in order. A draw
  // keeps what it reads alive until then: the list's textures and converted mesh vertices, and
  // the tint cache drops no copy while any wait.
  struct SoftOp {
    soft::Rect area;  // its box within its clip
    std::function<void(const soft::Rect& clip)> draw;
  };
  std::vector<SoftOp> softOps_;
  int64_t softOpPixels_ = 0;
  bool deferSoft_ = false;
  bool holdSoft_ = false;  // the passes of one frame's damage rectangles wait for one flush
  // Draws now (in bands when large) or, within a pass, when the pass ends.
  void SoftDraw(const soft::Rect& area, std::function<void(const soft::Rect&)> draw);
  void FlushSoft();
  bool softQuads_ = true;           // false: a pass that only records the bare-SDL form
  bool softBlits_ = true;
  bool softTriangles_ = true;
  std::vector<int> softIdx_;  // the triangles of a mesh the filler draws, between SDL's rectangles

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
