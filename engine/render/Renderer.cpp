#include "engine/render/Renderer.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <optional>
#include <string>

#include "engine/core/Fnv.h"
#include "engine/core/Log.h"
#include "engine/render/DrawReplay.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/SoftBands.h"
#include "engine/render/SoftBlit.h"
#include "engine/render/SoftQuad.h"
#include "engine/render/SoftScale.h"
#include "engine/render/SoftTriangles.h"
#include "engine/storage/Files.h"
#include "engine/storage/ImageCodec.h"

namespace engine {

namespace {


// std::lround without the library call (several a draw): below 2^23 the fraction v - trunc(v)
// is exact, so comparing it with one half rounds halves away from zero as lround does.
inline long Round(float v) {
  if (!(std::fabs(v) < 8388608.0f)) return std::lround(v);
  const long i = static_cast<long>(v);
  const float f = v - static_cast<float>(i);
  return f >= 0.5f ? i + 1 : f <= -0.5f ? i - 1 : i;
}

// Color::ToByte's value.
inline uint8_t Byte(float v) { return static_cast<uint8_t>(Round(Clamp01(v) * 255.0f)); }

SDL_Color ToSdl(const Color& c) { return {Byte(c.r), Byte(c.g), Byte(c.b), Byte(c.a)}; }

uint32_t PackRgba(const Color& c) {
  return (uint32_t(Byte(c.a)) << 24) | (uint32_t(Byte(c.r)) << 16) | (uint32_t(Byte(c.g)) << 8) | uint32_t(Byte(c.b));
}

// A word folded into a hash: a multiply and a shift for each eight bytes (the byte-wise FNV
// costs eight multiplies for them), for the mesh pieces' signatures.
inline uint64_t Mix(uint64_t h, uint64_t w) {
  h = (h ^ w) * 0x9E3779B97F4A7C15ull;
  return h ^ (h >> 29);
}

int RoundPx(float v) { return static_cast<int>(Round(v)); }


// A straight copy of a picture with no transparent pixel gives the same pixels as a blend
// and takes SDL's much cheaper copy loop. Only plain copies switch: SDL's rotated copy leaves
// transparent corners that must still blend. The mode is only set when it changes, since a
// change makes the software renderer rebuild its blitter.
void UseBlend(SDL_Texture* t, SDL_BlendMode mode) {
  SDL_BlendMode now = SDL_BLENDMODE_BLEND;
  if (SDL_GetTextureBlendMode(t, &now) == 0 && now == mode) return;
  SDL_SetTextureBlendMode(t, mode);
}

}  // namespace

size_t Renderer::TintKeyHash::operator()(const TintKey& k) const {
  size_t h = std::hash<const void*>()(k.tex);
  auto mix = [&h](uint64_t v) { h ^= std::hash<uint64_t>()(v) + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2); };
  mix((uint64_t(uint32_t(k.x)) << 32) | uint32_t(k.y));
  mix((uint64_t(uint32_t(k.w)) << 32) | uint32_t(k.h));
  mix((uint64_t(uint32_t(k.dw)) << 32) | uint32_t(k.dh));
  mix(k.rgba);
  return h;
}

std::unique_ptr<Renderer> Renderer::Create(const RendererSettings& settings) {
  std::unique_ptr<Renderer> r(new Renderer());
  if (!r->Init(settings)) return nullptr;
  return r;
}

bool Renderer::Init(const RendererSettings& s) {
  headless_ = s.headless;
  int w = std::max(1, s.width), h = std::max(1, s.height);
  if (headless_) {
    // The software renderer on a plain surface needs no video driver at all. The surface is
    // opaque and laid out like a usual window's (XRGB), so headless pictures match a software
    // window's; and SDL's fast blend erodes destination alpha (255 becomes 253 under soft
    // edges), which a screenshot must not show.
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGB888);
    if (!surface_) {
      log::Error("renderer: no off-screen surface of {}x{}: {}", w, h, SDL_GetError());
      return false;
    }
    sdl_ = SDL_CreateSoftwareRenderer(surface_);
    if (!sdl_) {
      log::Error("renderer: no software renderer: {}", SDL_GetError());
      return false;
    }
    software_ = true;
  } else {
    if (!SDL_WasInit(SDL_INIT_VIDEO)) {
      if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        log::Error("renderer: video could not start: {}", SDL_GetError());
        return false;
      }
      quitVideo_ = true;
    }
    // The default portrait window shrinks to 90 % of a smaller display, keeping 9:16.
    SDL_DisplayMode mode;
    if (s.width == RendererSettings{}.width && s.height == RendererSettings{}.height &&
        SDL_GetDesktopDisplayMode(0, &mode) == 0 && mode.h > 0 && mode.h * 0.9 < h) {
      h = std::max(16, static_cast<int>(mode.h * 0.9));
      w = std::max(9, h * 9 / 16);
    }
    window_ = SDL_CreateWindow(s.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                               SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window_) {
      log::Error("renderer: no window: {}", SDL_GetError());
      return false;
    }
    const BackendChoice choice = ChooseBackend(s.backend, ReadBackendFacts());
    if (choice.backend == RenderBackend::Software) {
      // The window's own surface (shared memory on X11), not a texture that SDL would present
      // through GL, which without a GPU redraws the whole window on the CPU every frame.
      SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT);
      log::Info("renderer: the software path in the window ({})", choice.reason);
      sdl_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE);
    } else {
      Uint32 flags = SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE;
      if (s.vsync) flags |= SDL_RENDERER_PRESENTVSYNC;
      sdl_ = SDL_CreateRenderer(window_, -1, flags);
    }
    if (!sdl_) {
      log::Warn("renderer: no accelerated renderer ({}), using software", SDL_GetError());
      sdl_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!sdl_) {
      log::Error("renderer: no renderer at all: {}", SDL_GetError());
      return false;
    }
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(sdl_, &info) == 0) {
      software_ = (info.flags & SDL_RENDERER_SOFTWARE) != 0 || std::string_view(info.name) == "software";
      log::Info("renderer: {} ({})", info.name, software_ ? "software" : "accelerated");
    }
  }
  SDL_SetRenderDrawBlendMode(sdl_, SDL_BLENDMODE_BLEND);
  if (SDL_GetRendererOutputSize(sdl_, &outW_, &outH_) != 0 || outW_ <= 0 || outH_ <= 0) {
    outW_ = w;
    outH_ = h;
  }
  view_ = MakeView(View{}.size, {0, 0}, outW_, outH_);
  tintEnabled_ = software_;
  if (software_) SetBandWorkers(ParallelFor::WorkersFor(3));
  return true;
}

Renderer::~Renderer() {
  ClearTintCache();
  tintSeen_.clear();
  if (frameTex_) SDL_DestroyTexture(frameTex_);
  if (aside_) SDL_DestroyTexture(aside_);
  // Textures still held elsewhere die with the SDL renderer; tell them not to free theirs.
  life_.reset();
  if (sdl_) SDL_DestroyRenderer(sdl_);
  if (window_) SDL_DestroyWindow(window_);
  if (surface_) SDL_FreeSurface(surface_);
  if (quitVideo_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void Renderer::HandleResize() {
  if (headless_ || !sdl_) return;
  int w = 0, h = 0;
  if (SDL_GetRendererOutputSize(sdl_, &w, &h) != 0 || w <= 0 || h <= 0) return;
  outW_ = w;
  outH_ = h;
  // The output view is the one in use, or the one saved under the first pushed target.
  View& out = targets_.empty() ? view_ : targets_.front().saved;
  out = MakeView(out.size, out.centre, outW_, outH_);
  currentClip_ = -2;
  InvalidateOutput();
}

// ---- view ----------------------------------------------------------------------------------

Renderer::View Renderer::MakeView(Vec2 size, Vec2 centre, int pw, int ph) {
  View v;
  v.size = {std::max(size.x, 1e-3f), std::max(size.y, 1e-3f)};
  v.centre = centre;
  v.pw = std::max(1, pw);
  v.ph = std::max(1, ph);
  v.ppu = std::min(v.pw / v.size.x, v.ph / v.size.y);
  return v;
}

void Renderer::ApplyView(const View& v) {
  view_ = v;
  currentClip_ = -2;
}

void Renderer::SetView(Vec2 layoutSize) {
  if (targets_.empty()) {
    ApplyView(MakeView(layoutSize, {0, 0}, outW_, outH_));
  } else {
    View& out = targets_.front().saved;
    out = MakeView(layoutSize, {0, 0}, outW_, outH_);
  }
}

SDL_FPoint Renderer::ToPixel(Vec2 p) const {
  return {view_.pw * 0.5f + (p.x - view_.centre.x) * view_.ppu, view_.ph * 0.5f - (p.y - view_.centre.y) * view_.ppu};
}

Vec2 Renderer::LayoutToPixel(Vec2 layout) const {
  const SDL_FPoint p = ToPixel(layout);
  return {p.x, p.y};
}

Vec2 Renderer::PixelToLayout(Vec2 px) const {
  return {view_.centre.x + (px.x - view_.pw * 0.5f) / view_.ppu, view_.centre.y - (px.y - view_.ph * 0.5f) / view_.ppu};
}

void Renderer::FillOutsideView(Color bars) {
  if (!targets_.empty()) return;
  ResolvePendingClear();
  // Whole pixels: the view's edge rounded to the nearest pixel, so no seam shows between.
  const float halfW = view_.size.x * view_.ppu * 0.5f, halfH = view_.size.y * view_.ppu * 0.5f;
  const int left = std::max(0, static_cast<int>(std::lround(view_.pw * 0.5f - halfW)));
  const int right = std::min(view_.pw, static_cast<int>(std::lround(view_.pw * 0.5f + halfW)));
  const int top = std::max(0, static_cast<int>(std::lround(view_.ph * 0.5f - halfH)));
  const int bottom = std::min(view_.ph, static_cast<int>(std::lround(view_.ph * 0.5f + halfH)));
  SDL_Rect rects[4];
  int n = 0;
  if (left > 0) rects[n++] = {0, 0, left, view_.ph};
  if (right < view_.pw) rects[n++] = {right, 0, view_.pw - right, view_.ph};
  if (top > 0) rects[n++] = {left, 0, right - left, top};
  if (bottom < view_.ph) rects[n++] = {left, bottom, right - left, view_.ph - bottom};
  if (n == 0) return;
  // Unchanged bars over an unchanged picture: nothing to paint.
  const bool same = !presentAll_ && damage_.empty() && record_.bars == PackRgba(bars) && !Recording();
  record_.bars = PackRgba(bars);
  if (same) return;
  SDL_RenderSetClipRect(sdl_, nullptr);
  currentClip_ = -2;
  SDL_SetRenderDrawBlendMode(sdl_, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(sdl_, bars.R8(), bars.G8(), bars.B8(), 255);
  SDL_RenderFillRects(sdl_, rects, n);
  if (Recording()) {
    recording_->Clip(nullptr);
    for (int i = 0; i < n; ++i) recording_->Fill({bars.R8(), bars.G8(), bars.B8(), 255}, rects[i], SDL_BLENDMODE_NONE);
  }
  SDL_SetRenderDrawBlendMode(sdl_, SDL_BLENDMODE_BLEND);
}

// ---- frames --------------------------------------------------------------------------------

bool Renderer::EnsureFrameTexture() {
  if (frameTex_) {
    int w = 0, h = 0;
    if (SDL_QueryTexture(frameTex_, nullptr, nullptr, &w, &h) == 0 && w == outW_ && h == outH_) return true;
    SDL_DestroyTexture(frameTex_);
    frameTex_ = nullptr;
  }
  frameTex_ = SDL_CreateTexture(sdl_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, outW_, outH_);
  if (!frameTex_) {
    log::Warn("renderer: no frame texture ({}); drawing straight to the window", SDL_GetError());
    return false;
  }
  SDL_SetTextureBlendMode(frameTex_, SDL_BLENDMODE_NONE);
  return true;
}

void Renderer::BeginFrame(Color clear) {
  ++frame_;
  stats_ = {};
  if (!targets_.empty()) {
    log::Warn("renderer: {} render target(s) still pushed at the start of a frame", targets_.size());
    while (!targets_.empty()) PopTarget();
  }
  // A GPU's back buffer is undefined after presenting, so frames go through a texture that
  // can be read back later.
  if (window_ && !software_ && EnsureFrameTexture()) SDL_SetRenderTarget(sdl_, frameTex_);
  currentClip_ = -2;

  // Copies whose source texture is gone are freed; seen-once tints are forgotten after a while.
  for (auto it = tintLru_.begin(); it != tintLru_.end();) {
    if (it->source.expired()) {
      SDL_DestroyTexture(it->tinted);
      tintBytes_ -= it->bytes;
      tintIndex_.erase(it->key);
      it = tintLru_.erase(it);
    } else {
      ++it;
    }
  }
  if (tintSeen_.size() > 4 * tintMaxEntries_ || (frame_ % 64) == 0) {
    std::erase_if(tintSeen_, [this](const auto& kv) { return kv.second + 64 < frame_; });
  }
  damage_.clear();
  frameListed_ = false;
  if (incremental_) {
    // Cleared by the list's draw, and only where the picture changes.
    pendingClear_ = true;
    frameClear_ = clear;
    presentAll_ = false;
    return;
  }
  presentAll_ = true;
  Clear(clear);
}

void Renderer::Clear(Color clear) {
  if (Dropping()) return;
  if (targets_.empty()) {
    // The whole output cleared outside the frame's list: nothing of it is the record's.
    pendingClear_ = false;
    record_.valid = false;
    presentAll_ = true;
  }
  SDL_SetRenderDrawColor(sdl_, clear.R8(), clear.G8(), clear.B8(), clear.A8());
  SDL_RenderClear(sdl_);
  if (Recording()) recording_->ClearTarget(ToSdl(clear));
}

void Renderer::EndFrame() {
  if (!targets_.empty()) {
    log::Warn("renderer: {} render target(s) still pushed at the end of a frame", targets_.size());
    while (!targets_.empty()) PopTarget();
  }
  ResolvePendingClear();
  if (headless_) {
    SDL_RenderFlush(sdl_);
    return;
  }
  if (!presentAll_) {
    PresentDamage();
    return;
  }
  if (frameTex_ && SDL_GetRenderTarget(sdl_) == frameTex_) {
    SDL_SetRenderTarget(sdl_, nullptr);
    SDL_RenderSetClipRect(sdl_, nullptr);
    SDL_RenderCopy(sdl_, frameTex_, nullptr, nullptr);
  }
  SDL_RenderPresent(sdl_);
}

// ---- drawing -------------------------------------------------------------------------------

void Renderer::Submit(DrawList& list) {
  if (Dropping()) return;
  if (targets_.empty() && pendingClear_) return SubmitIncremental(list);
  if (list.commands.empty()) return;
  if (targets_.empty()) {
    // A second list on the output: its draws are not in the record.
    record_.valid = false;
    presentAll_ = true;
  }
  list.Sort();
  boxed_.clear();
  meshReady_.clear();
  DrawCommands(list, nullptr);
}

void Renderer::DrawCommands(const DrawList& list, const SDL_Rect* within) {
  within_ = within;
  currentClip_ = -2;
  clipEmpty_ = false;
  const bool boxed = boxed_.size() == list.commands.size();
  // The engine's draws of this pass wait and are drawn at its end in bands, all of them at
  // once on every worker: one hand-over a pass instead of one a large draw.
  deferSoft_ = issue_ && software_ && targets_.empty() && Bands();
  for (size_t i = 0; i < list.commands.size(); ++i) {
    if (boxed) {
      if (!boxed_[i]) continue;
      if (within && !SDL_HasIntersection(&boxes_[i], within)) continue;
    }
    const DrawCommand& c = list.commands[i];
    if (c.clip != currentClip_) SetClip(list, c.clip);
    if (clipEmpty_) continue;
    tintDeferred_ = false;
    if (c.kind == DrawCommand::Kind::Quad) DrawQuad(c);
    else DrawMesh(list, c);
    if (tintDeferred_ && boxed && drawIndex_[i] >= 0) drawing_[size_t(drawIndex_[i])].settled = false;
  }
  if (!holdSoft_) {
    FlushSoft();
    deferSoft_ = false;
  }
  if (issue_) SDL_RenderSetClipRect(sdl_, nullptr);
  if (Recording()) recording_->Clip(nullptr);
  within_ = nullptr;
  currentClip_ = -1;
  clipEmpty_ = false;
}

bool Renderer::ClipRect(const DrawList& list, int clip, SDL_Rect& rect) const {
  const Rect& r = list.clips[clip];
  const SDL_FPoint a = ToPixel({r.x, r.y + r.h}), b = ToPixel({r.x + r.w, r.y});
  const int x0 = std::max(0, RoundPx(a.x)), y0 = std::max(0, RoundPx(a.y));
  const int x1 = std::min(view_.pw, RoundPx(b.x)), y1 = std::min(view_.ph, RoundPx(b.y));
  rect = {x0, y0, x1 - x0, y1 - y0};
  return x1 > x0 && y1 > y0;
}

void Renderer::SetClip(const DrawList& list, int clip) {
  currentClip_ = clip;
  clipEmpty_ = false;
  SDL_Rect rect{};
  bool clipped = false;
  if (clip < 0 || clip >= static_cast<int>(list.clips.size())) {
    currentClip_ = clip < 0 ? clip : -1;
  } else {
    // An empty rectangle would switch SDL's clipping off, so such draws are skipped instead.
    if (!ClipRect(list, clip, rect)) {
      clipEmpty_ = true;
      return;
    }
    clipped = true;
  }
  if (within_) {
    if (clipped && !SDL_IntersectRect(&rect, within_, &rect)) {
      clipEmpty_ = true;
      return;
    }
    if (!clipped) rect = *within_;
    clipped = true;
  }
  clipOn_ = clipped;
  clipRect_ = rect;
  if (issue_) SDL_RenderSetClipRect(sdl_, clipped ? &rect : nullptr);
  if (Recording()) recording_->Clip(clipped ? &rect : nullptr);
}

void Renderer::DrawQuad(const DrawCommand& c) {
  const Color& col = c.color;
  if (col.a <= 0 || c.local.w == 0 || c.local.h == 0) return;
  Affine2D m = c.transform;
  Rect l = c.local;
  // A negative extent is a mirror: fold it into the map so the rectangle is positive.
  if (l.w < 0) {
    m.a = -m.a, m.c = -m.c, l.x = -l.x, l.w = -l.w;
  }
  if (l.h < 0) {
    m.b = -m.b, m.d = -m.d, l.y = -l.y, l.h = -l.h;
  }
  const float ppu = view_.ppu;

  if (!c.texture) {
    const SDL_Color sc = ToSdl(col);
    if (m.AxisAligned()) {
      const SDL_FPoint p0 = ToPixel(m.Apply({l.x, l.y})), p1 = ToPixel(m.Apply({l.x + l.w, l.y + l.h}));
      const int x0 = RoundPx(std::min(p0.x, p1.x)), x1 = RoundPx(std::max(p0.x, p1.x));
      const int y0 = RoundPx(std::min(p0.y, p1.y)), y1 = RoundPx(std::max(p0.y, p1.y));
      if (x1 <= x0 || y1 <= y0) return;
      const SDL_Rect r{x0, y0, x1 - x0, y1 - y0};
      if (Recording()) recording_->Fill(sc, r);
      if (!issue_) return;
      ++stats_.quads;
      soft::Pixels out;
      soft::Rect clip;
      if (SoftOutput(out, clip)) {
        SoftDraw(soft::Intersect(clip, {r.x, r.y, r.w, r.h}), [out, r, sc](const soft::Rect& band) {
          soft::Fill(out, band, {r.x, r.y, r.w, r.h}, sc.r, sc.g, sc.b, sc.a, true);
        });
        return;
      }
      SDL_SetRenderDrawColor(sdl_, sc.r, sc.g, sc.b, sc.a);
      FlushSoft();  // the engine's pixels before SDL's
      SDL_RenderFillRect(sdl_, &r);
      return;
    }
    SDL_Vertex v[4];
    const Vec2 corners[4] = {{l.x, l.y + l.h}, {l.x + l.w, l.y + l.h}, {l.x, l.y}, {l.x + l.w, l.y}};
    for (int i = 0; i < 4; ++i) v[i] = {ToPixel(m.Apply(corners[i])), sc, {0, 0}};
    static const int kIdx[6] = {0, 1, 2, 1, 3, 2};
    if (Recording()) recording_->Geometry(nullptr, v, 4, kIdx, 6);
    if (!issue_) return;
    SDL_SetRenderDrawColor(sdl_, sc.r, sc.g, sc.b, sc.a);
    FlushSoft();  // the engine's pixels before SDL's
    SDL_RenderGeometry(sdl_, nullptr, v, 4, kIdx, 6);
    ++stats_.geometry;
    return;
  }

  const Texture& tex = *c.texture;
  SDL_Texture* handle = tex.Handle();
  if (!handle) return;
  SDL_Rect src;
  if (c.src.w > 0 && c.src.h > 0) {
    src = {RoundPx(c.src.x), RoundPx(c.src.y), RoundPx(c.src.w), RoundPx(c.src.h)};
  } else {
    src = {0, 0, tex.Width(), tex.Height()};
  }
  if (src.w <= 0 || src.h <= 0) return;
  if (tex.StoredSmaller()) {
    // Regions are in the picture's own pixels; the kept pixels are fewer.
    const float sx = float(tex.StoredWidth()) / float(tex.Width()), sy = float(tex.StoredHeight()) / float(tex.Height());
    const int x0 = RoundPx(src.x * sx), y0 = RoundPx(src.y * sy);
    const int x1 = RoundPx((src.x + src.w) * sx), y1 = RoundPx((src.y + src.h) * sy);
    src = {x0, y0, std::max(1, x1 - x0), std::max(1, y1 - y0)};
  }

  // Columns of the linear part: the images of the rectangle's x and y axes.
  const float colXx = m.a, colXy = m.c, colYx = m.b, colYy = m.d;
  float lenX = std::sqrt(colXx * colXx + colXy * colXy), lenY = std::sqrt(colYx * colYx + colYy * colYy);
  // A turn made of float sines is a hair off unit scale; snapping it keeps turned sprites
  // from changing size by a pixel as they turn.
  if (std::fabs(lenX - 1) < 1e-5f) lenX = 1;
  if (std::fabs(lenY - 1) < 1e-5f) lenY = 1;
  if (lenX == 0 || lenY == 0) return;
  const float det = m.a * m.d - m.b * m.c;
  const bool orthogonal = std::fabs(colXx * colYx + colXy * colYy) <= 1e-4f * lenX * lenY;

  const SDL_Color sc = ToSdl(col);
  if (sc.a == 0) return;
  const bool tinted = sc.r < 255 || sc.g < 255 || sc.b < 255 || sc.a < 255;
  // A colour tint keeps an opaque picture opaque (its pre-tinted copy too); a fade does not.
  const bool opaque = sc.a == 255 && tex.RegionOpaque(src.x, src.y, src.w, src.h);
  // What a copy draws from: the texture modulated, or a cached copy with the tint (and size)
  // baked in, with its pixels where the engine can read them.
  struct Source {
    SDL_Texture* handle;
    SDL_Rect from;
    const uint32_t* px;
    int pitch, w, h;
  };
  // `size`: the pixel size of a plain copy, or null for the other paths. A plain copy drawn
  // at another size than its region's also uses a cached copy at that size: SDL's scaled
  // blend goes through a generic per-pixel loop, its unscaled one through the fast one.
  auto pick = [&](const SDL_Rect* size) -> Source {
    Source s{handle, src, tex.SoftPixels(), tex.SoftPitch(), tex.StoredWidth(), tex.StoredHeight()};
    const bool scaled = size && (size->w != src.w || size->h != src.h);
    if ((tinted || scaled) && tintEnabled_ && tex.FixedPixels()) {
      const int w = scaled ? size->w : src.w, h = scaled ? size->h : src.h;
      const uint32_t* px = nullptr;
      int pitch = 0;
      if (SDL_Texture* t = Tinted(c.texture, src, col, w, h, &px, &pitch)) s = {t, {0, 0, w, h}, px, pitch, w, h};
    }
    return s;
  };
  // SDL's state for drawing it.
  auto apply = [&](const Source& s, const SDL_Rect* size) -> SDL_Texture* {
    if (s.handle == handle) {
      SDL_SetTextureColorMod(handle, sc.r, sc.g, sc.b);
      SDL_SetTextureAlphaMod(handle, sc.a);
    }
    if (software_) UseBlend(s.handle, size && opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    return s.handle;
  };
  auto prepare = [&](SDL_Rect& from, const SDL_Rect* size) -> SDL_Texture* {
    const Source s = pick(size);
    from = s.from;
    return apply(s, size);
  };

  if (m.AxisAligned() && m.a != 0 && m.d != 0) {
    const SDL_FPoint p0 = ToPixel(m.Apply({l.x, l.y})), p1 = ToPixel(m.Apply({l.x + l.w, l.y + l.h}));
    const int x0 = RoundPx(std::min(p0.x, p1.x)), x1 = RoundPx(std::max(p0.x, p1.x));
    const int y0 = RoundPx(std::min(p0.y, p1.y)), y1 = RoundPx(std::max(p0.y, p1.y));
    if (x1 <= x0 || y1 <= y0) return;
    const SDL_Rect dst{x0, y0, x1 - x0, y1 - y0};
    // The picture's top is the rectangle's top (y up), so a positive d needs no flip.
    int flip = SDL_FLIP_NONE;
    if (m.a < 0) flip |= SDL_FLIP_HORIZONTAL;
    if (m.d < 0) flip |= SDL_FLIP_VERTICAL;
    if (Recording())
      recording_->Copy(c.texture, src, {float(dst.x), float(dst.y), float(dst.w), float(dst.h)}, sc, 0, flip);
    if (!issue_) return;
    const SDL_Rect* size = flip == SDL_FLIP_NONE ? &dst : nullptr;
    const Source s = pick(size);
    // An unscaled copy whose pixels the engine can read: the engine's blitter. Full alpha
    // blends to the source pixel, so an opaque region is copied, flipped or not.
    soft::Pixels out;
    soft::Rect clip;
    if (s.px && s.from.w == dst.w && s.from.h == dst.h && s.from.x >= 0 && s.from.y >= 0 &&
        s.from.x + s.from.w <= s.w && s.from.y + s.from.h <= s.h && SoftOutput(out, clip)) {
      soft::Mod mod;
      if (s.handle == handle) mod = {sc.r, sc.g, sc.b, sc.a};
      // Read only: the source is never written through this view.
      const soft::Pixels from{const_cast<uint32_t*>(s.px), s.pitch, s.w, s.h};
      const soft::Rect region{s.from.x, s.from.y, s.from.w, s.from.h};
      const bool flipX = (flip & SDL_FLIP_HORIZONTAL) != 0, flipY = (flip & SDL_FLIP_VERTICAL) != 0, blend = !opaque;
      SoftDraw(soft::Intersect(clip, {dst.x, dst.y, dst.w, dst.h}),
               [out, from, region, x = dst.x, y = dst.y, flipX, flipY, blend, mod](const soft::Rect& band) {
                 soft::Blit(out, band, from, region, x, y, flipX, flipY, blend, mod);
               });
      ++(flip == SDL_FLIP_NONE ? stats_.quads : stats_.rotated);
      return;
    }
    // A scaled copy no resized copy serves (its size changes as it animates, or it is
    // mirrored): the engine's scaler rather than SDL's generic loop.
    if (s.px && s.from.x >= 0 && s.from.y >= 0 && s.from.x + s.from.w <= s.w && s.from.y + s.from.h <= s.h &&
        SoftOutput(out, clip)) {
      soft::Mod mod;
      if (s.handle == handle) mod = {sc.r, sc.g, sc.b, sc.a};
      const soft::Pixels from{const_cast<uint32_t*>(s.px), s.pitch, s.w, s.h};
      const soft::Rect region{s.from.x, s.from.y, s.from.w, s.from.h}, to{dst.x, dst.y, dst.w, dst.h};
      const bool flipX = (flip & SDL_FLIP_HORIZONTAL) != 0, flipY = (flip & SDL_FLIP_VERTICAL) != 0, blend = !opaque;
      SoftDraw(soft::Intersect(clip, to), [out, from, region, to, flipX, flipY, blend, mod](const soft::Rect& band) {
        soft::BlitScaled(out, band, from, region, to, flipX, flipY, blend, mod);
      });
      ++(flip == SDL_FLIP_NONE ? stats_.quads : stats_.rotated);
      return;
    }
    SDL_Rect from = s.from;
    SDL_Texture* drawn = apply(s, size);
    FlushSoft();  // the engine's pixels before SDL's
    if (flip == SDL_FLIP_NONE) {
      SDL_RenderCopy(sdl_, drawn, &from, &dst);
      ++stats_.quads;
    } else {
      SDL_RenderCopyEx(sdl_, drawn, &from, &dst, 0, nullptr, static_cast<SDL_RendererFlip>(flip));
      ++stats_.rotated;
    }
    return;
  }

  if (orthogonal) {
    // Rotation with scale (and possibly a mirror): one rotated copy about the centre.
    const SDL_FPoint cp = ToPixel(m.Apply({l.x + l.w * 0.5f, l.y + l.h * 0.5f}));
    const float w = l.w * lenX * ppu, h = l.h * lenY * ppu;
    const SDL_FRect dst{cp.x - w * 0.5f, cp.y - h * 0.5f, w, h};
    // Layout angles turn counter-clockwise with y up; SDL's turn clockwise with y down.
    const float angle = -std::atan2(colXy, colXx) * 180.0f / kPi;
    // A mirroring map is a flip of the picture's y followed by the turn.
    const int flip = det < 0 ? SDL_FLIP_VERTICAL : SDL_FLIP_NONE;
    if (Recording()) recording_->Copy(c.texture, src, dst, sc, angle == 0 ? 1e-9 : angle, flip);
    if (!issue_) return;
    if (SoftParallelogram(handle, src, ToPixel(m.Apply({l.x, l.y + l.h})), ToPixel(m.Apply({l.x + l.w, l.y + l.h})),
                          ToPixel(m.Apply({l.x, l.y})), sc)) {
      ++stats_.rotated;
      return;
    }
    SDL_Rect from = src;
    SDL_Texture* drawn = prepare(from, nullptr);
    FlushSoft();  // the engine's pixels before SDL's
    SDL_RenderCopyExF(sdl_, drawn, &from, &dst, angle, nullptr, static_cast<SDL_RendererFlip>(flip));
    ++stats_.rotated;
    return;
  }

  // Shear (or a projected 3D turn): two textured triangles.
  const float tw = static_cast<float>(tex.StoredWidth()), th = static_cast<float>(tex.StoredHeight());
  const float u0 = src.x / tw, u1 = (src.x + src.w) / tw, v0 = src.y / th, v1 = (src.y + src.h) / th;
  SDL_Vertex v[4] = {
      {ToPixel(m.Apply({l.x, l.y + l.h})), sc, {u0, v0}},
      {ToPixel(m.Apply({l.x + l.w, l.y + l.h})), sc, {u1, v0}},
      {ToPixel(m.Apply({l.x, l.y})), sc, {u0, v1}},
      {ToPixel(m.Apply({l.x + l.w, l.y})), sc, {u1, v1}},
  };
  static const int kIdx[6] = {0, 1, 2, 1, 3, 2};
  if (Recording()) recording_->Geometry(c.texture, v, 4, kIdx, 6);
  if (!issue_) return;
  if (SoftParallelogram(handle, src, v[0].position, v[1].position, v[2].position, sc)) {
    ++stats_.geometry;
    return;
  }
  SDL_SetTextureColorMod(handle, 255, 255, 255);
  SDL_SetTextureAlphaMod(handle, 255);
  if (software_) UseBlend(handle, SDL_BLENDMODE_BLEND);
  FlushSoft();  // the engine's pixels before SDL's
  SDL_RenderGeometry(sdl_, handle, v, 4, kIdx, 6);
  ++stats_.geometry;
}

void Renderer::DrawMesh(const DrawList& list, const DrawCommand& c) {
  if (c.vertexCount == 0 || c.indexCount == 0) return;
  if (size_t(c.firstVertex) + c.vertexCount > list.vertices.size() ||
      size_t(c.firstIndex) + c.indexCount > list.indices.size()) {
    log::Warn("renderer: mesh range outside its draw list; skipped");
    return;
  }
  SDL_Texture* handle = c.texture ? c.texture->Handle() : nullptr;
  if (c.texture && !handle) return;  // its pixels are not there yet
  // An incremental frame draws a mesh once per damage rectangle it reaches: its vertices are
  // converted (and its indices checked) once per Submit, kept at the mesh's place in the list.
  const size_t ci = size_t(&c - list.commands.data());
  const bool cached = ci < list.commands.size();
  if (cached && meshReady_.size() != list.commands.size()) meshReady_.assign(list.commands.size(), 0);
  if (meshVerts_.size() < list.vertices.size()) meshVerts_.resize(list.vertices.size());
  SDL_Vertex* out = meshVerts_.data() + c.firstVertex;
  const int* idx = list.indices.data() + c.firstIndex;
  uint8_t& ready = cached ? meshReady_[ci] : scratchReady_;
  if (!cached) ready = 0;
  if (ready == kMeshBad) return;
  if (!(ready & kMeshVertices)) {
    for (uint32_t i = 0; i < c.indexCount; ++i) {
      if (idx[i] < 0 || idx[i] >= static_cast<int>(c.vertexCount)) {
        log::Warn("renderer: mesh index {} outside its {} vertices; skipped", idx[i], c.vertexCount);
        ready = kMeshBad;
        return;
      }
    }
    const DrawVertex* src = list.vertices.data() + c.firstVertex;
    // The view and the command's colour read once; a white command (most) multiplies nothing.
    const float hx = view_.pw * 0.5f, hy = view_.ph * 0.5f, cx = view_.centre.x, cy = view_.centre.y, ppu = view_.ppu;
    const Color& k = c.color;
    const bool white = k.r == 1 && k.g == 1 && k.b == 1 && k.a == 1;
    for (uint32_t i = 0; i < c.vertexCount; ++i) {
      const DrawVertex& d = src[i];
      out[i].position = {hx + (d.pos.x - cx) * ppu, hy - (d.pos.y - cy) * ppu};  // ToPixel's arithmetic
      out[i].color = ToSdl(white ? d.color : d.color * k);
      out[i].tex_coord = {d.uv.x, d.uv.y};
    }
    ready |= kMeshVertices;
  }
  int count = static_cast<int>(c.indexCount);
  if (within_ && issue_ && c.indexCount > 6) {
    // Redrawing one damage rectangle: only the triangles that reach it, tested by their boxes
    // (found once per Submit).
    if (triBoxes_.size() < list.indices.size() / 3 + 1) triBoxes_.resize(list.indices.size() / 3 + 1);
    SDL_FRect* boxes = triBoxes_.data();  // at (the triangle's first index) / 3
    if (!(ready & kMeshBoxes)) {
      for (uint32_t t = 0; t + 3 <= c.indexCount; t += 3) {
        const SDL_FPoint& a = out[idx[t]].position;
        const SDL_FPoint& b = out[idx[t + 1]].position;
        const SDL_FPoint& d = out[idx[t + 2]].position;
        const float x0 = std::min(a.x, std::min(b.x, d.x)), y0 = std::min(a.y, std::min(b.y, d.y));
        boxes[(c.firstIndex + t) / 3] = {x0, y0, std::max(a.x, std::max(b.x, d.x)) - x0, std::max(a.y, std::max(b.y, d.y)) - y0};
      }
      ready |= kMeshBoxes;
    }
    culled_.clear();
    const float rx0 = float(within_->x) - 1, ry0 = float(within_->y) - 1;
    const float rx1 = float(within_->x + within_->w) + 1, ry1 = float(within_->y + within_->h) + 1;
    for (uint32_t t = 0; t + 3 <= c.indexCount; t += 3) {
      const SDL_FRect& r = boxes[(c.firstIndex + t) / 3];
      if (r.x + r.w < rx0 || r.x > rx1 || r.y + r.h < ry0 || r.y > ry1) continue;
      culled_.insert(culled_.end(), idx + t, idx + t + 3);
    }
    if (culled_.empty()) return;
    idx = culled_.data();
    count = static_cast<int>(culled_.size());
  }
  const int vcount = static_cast<int>(c.vertexCount);
  if (Recording())
    recording_->Geometry(handle ? c.texture : nullptr, out, vcount, idx, static_cast<int>(c.indexCount));
  if (!issue_) return;
  ++stats_.geometry;
  if (SoftMesh(handle, out, vcount, idx, count)) return;
  if (handle) {
    SDL_SetTextureColorMod(handle, 255, 255, 255);
    SDL_SetTextureAlphaMod(handle, 255);
    if (software_) UseBlend(handle, SDL_BLENDMODE_BLEND);
  }
  FlushSoft();  // the engine's pixels before SDL's
  SDL_RenderGeometry(sdl_, handle, out, vcount, idx, count);
}

bool Renderer::SoftMesh(SDL_Texture* handle, const SDL_Vertex* vertices, int vcount, const int* idx, int count) {
  static_assert(sizeof(soft::Vertex) == sizeof(SDL_Vertex) && offsetof(soft::Vertex, r) == offsetof(SDL_Vertex, color) &&
                offsetof(soft::Vertex, u) == offsetof(SDL_Vertex, tex_coord));
  if (!software_ || !softTriangles_ || !targets_.empty()) return false;
  SDL_Surface* out = headless_ ? surface_ : SDL_GetWindowSurface(window_);
  if (!out || out->format->format != SDL_PIXELFORMAT_RGB888 || SDL_MUSTLOCK(out)) return false;
  int tw = 0, th = 0;
  if (handle) {
    Uint32 format = 0;
    int access = 0;
    if (SDL_QueryTexture(handle, &format, &access, &tw, &th) != 0 || format != SDL_PIXELFORMAT_ARGB8888 ||
        access != SDL_TEXTUREACCESS_STREAMING)
      return false;
    // SDL refuses a textured mesh with any coordinate off the texture and draws none of it.
    for (int i = 0; i < vcount; ++i) {
      const SDL_FPoint& t = vertices[i].tex_coord;
      if (!(t.x >= 0 && t.x <= 1 && t.y >= 0 && t.y <= 1)) return true;
    }
    // For what SDL still draws of the mesh.
    SDL_SetTextureColorMod(handle, 255, 255, 255);
    SDL_SetTextureAlphaMod(handle, 255);
    UseBlend(handle, SDL_BLENDMODE_BLEND);
  }
  const soft::Vertex* verts = reinterpret_cast<const soft::Vertex*>(vertices);
  const soft::Pixels dst{static_cast<uint32_t*>(out->pixels), out->pitch / 4, out->w, out->h};
  const soft::Rect clip = clipOn_ ? soft::Rect{clipRect_.x, clipRect_.y, clipRect_.w, clipRect_.h}
                                  : soft::Rect{0, 0, out->w, out->h};
  bool queued = true;  // SDL may hold draws that land before these pixels
  auto drawHeld = [&] {
    if (softIdx_.empty()) return;
    if (queued) SDL_RenderFlush(sdl_);
    queued = false;
    void* pixels = nullptr;
    int pitch = 0;
    if (handle && SDL_LockTexture(handle, nullptr, &pixels, &pitch) != 0) {
      // Its pixels cannot be read here: SDL draws these triangles instead.
      FlushSoft();  // the engine's pixels before SDL's
      SDL_RenderGeometry(sdl_, handle, vertices, vcount, softIdx_.data(), static_cast<int>(softIdx_.size()));
      queued = true;
      softIdx_.clear();
      return;
    }
    const soft::Pixels from{static_cast<uint32_t*>(pixels), pitch / 4, tw, th};
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    for (int k : softIdx_) {
      x0 = std::min(x0, verts[k].x), x1 = std::max(x1, verts[k].x);
      y0 = std::min(y0, verts[k].y), y1 = std::max(y1, verts[k].y);
    }
    // Corners far off the picture: one call, which keeps them to its own limits.
    const soft::Rect box = x0 > -1e6f && x1 < 1e6f && y0 > -1e6f && y1 < 1e6f
                               ? soft::Rect{int(std::floor(x0)) - 1, int(std::floor(y0)) - 1,
                                            int(std::ceil(x1)) - int(std::floor(x0)) + 3,
                                            int(std::ceil(y1)) - int(std::floor(y0)) + 3}
                               : clip;
    // The vertices stay where they are until the pass ends (converted once per list); the
    // indices are this piece's own.
    SoftDraw(soft::Intersect(clip, box), [dst, from, textured = handle != nullptr, verts,
                                          tris = softIdx_](const soft::Rect& band) {
      soft::DrawTriangles(dst, band, textured ? &from : nullptr, verts, tris.data(), static_cast<int>(tris.size()));
    });
    if (handle) SDL_UnlockTexture(handle);
    softIdx_.clear();
  };
  softIdx_.clear();
  soft::WalkAsSdl(
      verts, idx, count,
      [&](int i) {
        // SDL draws this pair as an upright copy or fill: left to it, in order.
        drawHeld();
        FlushSoft();  // the engine's pixels before SDL's
        SDL_RenderGeometry(sdl_, handle, vertices, vcount, idx + i, 6);
        queued = true;
      },
      [&](int i) { softIdx_.insert(softIdx_.end(), idx + i, idx + i + 3); });
  drawHeld();
  return true;
}

// ---- incremental output --------------------------------------------------------------------

namespace {


// Rectangles a frame redraws at most: each is a pass over the list's boxes.
constexpr size_t kMaxDamage = 48;

int64_t Area(const SDL_Rect& r) { return int64_t(r.w) * int64_t(r.h); }

SDL_Rect Union(const SDL_Rect& a, const SDL_Rect& b) {
  SDL_Rect u;
  SDL_UnionRect(&a, &b, &u);
  return u;
}

// Close enough that one rectangle over both costs about what two would: overlapping, or the
// pixels the union adds beyond both are few (a pass over the list's boxes costs about as much
// as redrawing some hundreds of pixels). Judged in pixels, not in proportion, so a large
// rectangle does not swallow everything near it.
bool WorthMerging(const SDL_Rect& a, const SDL_Rect& b) {
  if (SDL_HasIntersection(&a, &b)) return true;
  return Area(Union(a, b)) - Area(a) - Area(b) <= 600;
}

// Adds `r` to a set of disjoint-enough rectangles, merging what it touches; at most `cap` stay
// (beyond, `r` joins the one that grows least).
void AddDamage(std::vector<SDL_Rect>& rects, SDL_Rect r, size_t cap) {
  for (size_t i = 0; i < rects.size();) {
    if (WorthMerging(rects[i], r)) {
      r = Union(rects[i], r);
      rects[i] = rects.back();
      rects.pop_back();
      i = 0;
    } else {
      ++i;
    }
  }
  if (rects.size() < cap) {
    rects.push_back(r);
    return;
  }
  size_t best = 0;
  int64_t growth = INT64_MAX;
  for (size_t i = 0; i < rects.size(); ++i) {
    const int64_t g = Area(Union(rects[i], r)) - Area(rects[i]);
    if (g < growth) growth = g, best = i;
  }
  // The grown one may now touch others: taken out and added again.
  const SDL_Rect grown = Union(rects[best], r);
  rects[best] = rects.back();
  rects.pop_back();
  AddDamage(rects, grown, cap);
}

}  // namespace

void Renderer::SetIncremental(bool on) {
  incremental_ = on;
  record_.valid = false;
}

bool Renderer::CommandBox(const DrawList& list, const DrawCommand& c, SDL_Rect& box, uint64_t& sig, bool& exact) {
  Fnv f;
  exact = true;
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  int margin = 1;
  if (c.kind == DrawCommand::Kind::Quad) {
    if (c.color.A8() == 0 || c.local.w == 0 || c.local.h == 0) return false;
    const Rect& l = c.local;
    const Vec2 corners[4] = {{l.x, l.y}, {l.x + l.w, l.y}, {l.x, l.y + l.h}, {l.x + l.w, l.y + l.h}};
    for (int i = 0; i < 4; ++i) {
      const SDL_FPoint p = ToPixel(c.transform.Apply(corners[i]));
      if (i == 0 || p.x < x0) x0 = p.x;
      if (i == 0 || p.x > x1) x1 = p.x;
      if (i == 0 || p.y < y0) y0 = p.y;
      if (i == 0 || p.y > y1) y1 = p.y;
    }
    // SDL's turned copies round their size and place up to a pixel or two outward.
    if (!c.transform.AxisAligned()) margin = 3;
    f.Value(c.transform);
    f.Value(c.local);
    f.Value(c.src);
  } else {
    if (c.vertexCount == 0 || c.indexCount == 0) return false;
    if (size_t(c.firstVertex) + c.vertexCount > list.vertices.size() ||
        size_t(c.firstIndex) + c.indexCount > list.indices.size())
      return false;  // skipped by the draw (logged there)
    const DrawVertex* v = list.vertices.data() + c.firstVertex;
    for (uint32_t i = 0; i < c.vertexCount; ++i) {
      const SDL_FPoint p = ToPixel(v[i].pos);
      if (i == 0 || p.x < x0) x0 = p.x;
      if (i == 0 || p.x > x1) x1 = p.x;
      if (i == 0 || p.y < y0) y0 = p.y;
      if (i == 0 || p.y > y1) y1 = p.y;
    }
    f.Bytes(v, c.vertexCount * sizeof(DrawVertex));
    f.Bytes(list.indices.data() + c.firstIndex, c.indexCount * sizeof(int));
  }
  if (!(x0 > -1e6f && x1 < 1e6f && y0 > -1e6f && y1 < 1e6f)) {
    box = {0, 0, view_.pw, view_.ph};  // far out or not a number: anywhere
  } else {
    const int bx0 = static_cast<int>(std::floor(x0)) - margin, by0 = static_cast<int>(std::floor(y0)) - margin;
    const int bx1 = static_cast<int>(std::ceil(x1)) + margin, by1 = static_cast<int>(std::ceil(y1)) + margin;
    box = {bx0, by0, bx1 - bx0, by1 - by0};
  }
  SDL_Rect clip{0, 0, view_.pw, view_.ph};
  if (c.clip >= 0 && c.clip < static_cast<int>(list.clips.size()) && !ClipRect(list, c.clip, clip)) return false;
  if (!SDL_IntersectRect(&box, &clip, &box)) return false;
  if (c.texture) {
    if (!c.texture->Handle()) return false;  // its pixels are not there yet
    f.Value(c.texture->Serial());
    f.Value(c.texture->Version());
    if (software_ && c.kind == DrawCommand::Kind::Quad && c.transform.AxisAligned()) exact = !ScaledCopy(c);
  }
  f.Value(c.kind);
  f.Value(PackRgba(c.color));  // the 8 bits drawn: a fade below a level changes nothing
  f.Value(clip);
  f.Value(box);
  sig = f.h;
  return true;
}

bool Renderer::CoversOutput(const DrawList& list, const DrawCommand& c) const {
  if (c.kind != DrawCommand::Kind::Quad || c.color.A8() != 255 || !c.transform.AxisAligned()) return false;
  if (c.clip >= 0) {
    SDL_Rect clip;
    if (c.clip >= static_cast<int>(list.clips.size()) || !ClipRect(list, c.clip, clip)) return false;
    if (clip.x > 0 || clip.y > 0 || clip.x + clip.w < view_.pw || clip.y + clip.h < view_.ph) return false;
  }
  const Rect& l = c.local;
  const SDL_FPoint p0 = ToPixel(c.transform.Apply({l.x, l.y})), p1 = ToPixel(c.transform.Apply({l.x + l.w, l.y + l.h}));
  // The pixels DrawQuad fills: its corners rounded.
  if (RoundPx(std::min(p0.x, p1.x)) > 0 || RoundPx(std::max(p0.x, p1.x)) < view_.pw ||
      RoundPx(std::min(p0.y, p1.y)) > 0 || RoundPx(std::max(p0.y, p1.y)) < view_.ph)
    return false;
  if (!c.texture) return true;  // a solid fill at full alpha
  const Texture& tex = *c.texture;
  if (!tex.Handle() || !tex.FixedPixels()) return false;
  int x = 0, y = 0, w = tex.Width(), h = tex.Height();
  if (c.src.w > 0 && c.src.h > 0) x = RoundPx(c.src.x), y = RoundPx(c.src.y), w = RoundPx(c.src.w), h = RoundPx(c.src.h);
  if (tex.StoredSmaller()) {
    const float sx = float(tex.StoredWidth()) / float(tex.Width()), sy = float(tex.StoredHeight()) / float(tex.Height());
    const int x0 = RoundPx(x * sx), y0 = RoundPx(y * sy), x1 = RoundPx((x + w) * sx), y1 = RoundPx((y + h) * sy);
    x = x0, y = y0, w = std::max(1, x1 - x0), h = std::max(1, y1 - y0);
  }
  return w > 0 && h > 0 && tex.RegionOpaque(x, y, w, h);
}

// The same source and destination DrawQuad finds for an axis-aligned copy: whether SDL will
// scale it (no resized copy in the cache to serve it unscaled).
bool Renderer::ScaledCopy(const DrawCommand& c) {
  const Texture& tex = *c.texture;
  Affine2D m = c.transform;
  Rect l = c.local;
  if (l.w < 0) m.a = -m.a, l.x = -l.x, l.w = -l.w;
  if (l.h < 0) m.d = -m.d, l.y = -l.y, l.h = -l.h;
  if (m.a == 0 || m.d == 0) return false;
  SDL_Rect src = (c.src.w > 0 && c.src.h > 0) ? SDL_Rect{RoundPx(c.src.x), RoundPx(c.src.y), RoundPx(c.src.w), RoundPx(c.src.h)}
                                              : SDL_Rect{0, 0, tex.Width(), tex.Height()};
  if (src.w <= 0 || src.h <= 0) return false;
  if (tex.StoredSmaller()) {
    const float sx = float(tex.StoredWidth()) / float(tex.Width()), sy = float(tex.StoredHeight()) / float(tex.Height());
    const int x0 = RoundPx(src.x * sx), y0 = RoundPx(src.y * sy);
    const int x1 = RoundPx((src.x + src.w) * sx), y1 = RoundPx((src.y + src.h) * sy);
    src = {x0, y0, std::max(1, x1 - x0), std::max(1, y1 - y0)};
  }
  const SDL_FPoint p0 = ToPixel(m.Apply({l.x, l.y})), p1 = ToPixel(m.Apply({l.x + l.w, l.y + l.h}));
  const int w = RoundPx(std::max(p0.x, p1.x)) - RoundPx(std::min(p0.x, p1.x));
  const int h = RoundPx(std::max(p0.y, p1.y)) - RoundPx(std::min(p0.y, p1.y));
  if (w == src.w && h == src.h) return false;
  // A flipped copy is scaled whole into a scratch picture first, then copied 1:1.
  if (m.a < 0 || m.d < 0) return false;
  if (!tintEnabled_ || !tex.FixedPixels()) return true;
  const TintKey key{c.texture.get(), src.x, src.y, src.w, src.h, w, h, PackRgba(c.color)};
  const auto it = tintIndex_.find(key);
  return it == tintIndex_.end() || it->second->source.expired() || it->second->source.owner_before(c.texture) ||
         c.texture.owner_before(it->second->source);
}

bool Renderer::MeshPieces(const DrawList& list, const DrawCommand& c) {
  constexpr size_t kMaxPieces = 128;
  if (c.indexCount <= 6 || size_t(c.firstVertex) + c.vertexCount > list.vertices.size() ||
      size_t(c.firstIndex) + c.indexCount > list.indices.size())
    return false;
  SDL_Rect clip{0, 0, view_.pw, view_.ph};
  if (c.clip >= 0 && c.clip < static_cast<int>(list.clips.size()) && !ClipRect(list, c.clip, clip)) return false;
  Fnv base;
  if (c.texture) {
    base.Value(c.texture->Serial());
    base.Value(c.texture->Version());
  }
  base.Value(c.color);
  base.Value(clip);
  const size_t start = drawing_.size();
  const DrawVertex* v = list.vertices.data() + c.firstVertex;
  const int* idx = list.indices.data() + c.firstIndex;
  // Each vertex placed and hashed once (a fan's centre is in every one of its triangles).
  pieceVertex_.resize(c.vertexCount);
  static_assert(sizeof(DrawVertex) == 32, "a vertex is hashed as four words");
  for (uint32_t i = 0; i < c.vertexCount; ++i) {
    uint64_t w[4];
    std::memcpy(w, &v[i], sizeof w);
    pieceVertex_[i] = {ToPixel(v[i].pos), Mix(Mix(Mix(Mix(0x243F6A8885A308D3ull, w[0]), w[1]), w[2]), w[3])};
  }
  Fnv piece = base;
  uint32_t lastPieceTri = 0;
  for (uint32_t t = 0; t + 3 <= c.indexCount; t += 3) {
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    uint64_t tri = 0x13198A2E03707344ull;
    for (int k = 0; k < 3; ++k) {
      const int i = idx[t + k];
      if (i < 0 || i >= static_cast<int>(c.vertexCount)) {
        drawing_.resize(start);
        return false;
      }
      const SDL_FPoint p = pieceVertex_[size_t(i)].px;
      if (k == 0 || p.x < x0) x0 = p.x;
      if (k == 0 || p.x > x1) x1 = p.x;
      if (k == 0 || p.y < y0) y0 = p.y;
      if (k == 0 || p.y > y1) y1 = p.y;
      tri = Mix(tri, pieceVertex_[size_t(i)].hash);
    }
    if (!(x0 > -1e6f && x1 < 1e6f && y0 > -1e6f && y1 < 1e6f)) {
      drawing_.resize(start);
      return false;
    }
    SDL_Rect b{static_cast<int>(std::floor(x0)) - 1, static_cast<int>(std::floor(y0)) - 1, 0, 0};
    b.w = static_cast<int>(std::ceil(x1)) + 1 - b.x;
    b.h = static_cast<int>(std::ceil(y1)) + 1 - b.y;
    // Triangles sharing a corner with the one before (the two of a quad) are one piece.
    const bool joined = t >= 3 && (idx[t] == idx[t - 3] || idx[t] == idx[t - 2] || idx[t] == idx[t - 1] ||
                                   idx[t + 1] == idx[t - 3] || idx[t + 1] == idx[t - 2] || idx[t + 1] == idx[t - 1] ||
                                   idx[t + 2] == idx[t - 3] || idx[t + 2] == idx[t - 2] || idx[t + 2] == idx[t - 1]);
    if (!SDL_IntersectRect(&b, &clip, &b)) continue;  // draws nothing
    if (joined && drawing_.size() > start && lastPieceTri + 3 == t) {
      Drawn& last = drawing_.back();
      last.box = Union(last.box, b);
      piece.Value(tri);
      last.sig = piece.h;
      lastPieceTri = t;
      continue;
    }
    if (drawing_.size() - start >= kMaxPieces) {
      drawing_.resize(start);
      return false;
    }
    piece = base;
    piece.Value(tri);
    drawing_.push_back({piece.h, b});
    lastPieceTri = t;
  }
  if (drawing_.size() - start <= 1) {
    drawing_.resize(start);
    return false;
  }
  // Pieces sit on the signature too: the same piece elsewhere is another one.
  for (size_t k = start; k < drawing_.size(); ++k) {
    Fnv f;
    f.Value(drawing_[k].sig);
    f.Value(drawing_[k].box);
    drawing_[k].sig = f.h;
  }
  return true;
}

void Renderer::ResolvePendingClear() {
  if (!pendingClear_ || !targets_.empty()) return;
  DrawList none;
  SubmitIncremental(none);
}

void Renderer::SubmitIncremental(DrawList& list) {
  pendingClear_ = false;
  frameListed_ = true;
  list.Sort();
  meshReady_.clear();
  const size_t n = list.commands.size();
  boxed_.assign(n, 0);
  boxes_.resize(n);
  drawIndex_.assign(n, -1);
  exact_.assign(n, 1);
  drawing_.clear();
  sigs_.resize(n);
  // The last command that paints every pixel of the output opaque (a screen's background over
  // the screens below it): nothing before it shows, so nothing before it is drawn or compared.
  size_t cover = 0;
  for (size_t i = 0; i < n; ++i) {
    bool exact = true;
    if (!CommandBox(list, list.commands[i], boxes_[i], sigs_[i], exact)) continue;
    exact_[i] = exact ? 1 : 0;
    boxed_[i] = 1;
    if (CoversOutput(list, list.commands[i])) cover = i;
  }
  for (size_t i = 0; i < cover; ++i) boxed_[i] = 0;
  stats_.hidden = static_cast<int>(cover);
  for (size_t i = cover; i < n; ++i) {
    if (!boxed_[i]) continue;
    drawIndex_[i] = static_cast<int>(drawing_.size());
    if (list.commands[i].kind == DrawCommand::Kind::Mesh && MeshPieces(list, list.commands[i])) continue;
    drawing_.push_back({sigs_[i], boxes_[i]});
  }
  const uint32_t clear = PackRgba(frameClear_);
  const int W = view_.pw, H = view_.ph;
  // A GPU without its frame texture draws into a back buffer that does not keep its picture.
  const bool keeps = !window_ || software_ || (frameTex_ && SDL_GetRenderTarget(sdl_) == frameTex_);
  bool whole = !keeps || !record_.valid || record_.clear != clear || record_.w != W || record_.h != H ||
               record_.ppu != view_.ppu || record_.centre.x != view_.centre.x || record_.centre.y != view_.centre.y;
  damage_.clear();
  if (!whole) {
    // The commands both frames draw in the same order are matched; every other one, old or
    // new, changes the pixels under its rectangle. Outside those rectangles a pixel is made
    // by the same commands in the same order over the same clear colour: it stays.
    const std::vector<Drawn>& old = record_.drawn;
    std::vector<std::pair<uint64_t, int>> bySig(old.size());
    for (size_t j = 0; j < old.size(); ++j) bySig[j] = {old[j].sig, static_cast<int>(j)};
    std::sort(bySig.begin(), bySig.end());
    std::vector<uint8_t> matched(old.size(), 0);
    int last = -1;
    for (const Drawn& d : drawing_) {
      auto it = std::lower_bound(bySig.begin(), bySig.end(), std::make_pair(d.sig, last + 1));
      if (it != bySig.end() && it->first == d.sig) {
        last = it->second;
        matched[size_t(last)] = 1;
        // Drawn last time the way only a first sighting is: drawn again, now for good.
        if (!old[size_t(last)].settled) AddDamage(damage_, d.box, kMaxDamage);
      } else {
        AddDamage(damage_, d.box, kMaxDamage);
      }
    }
    for (size_t j = 0; j < old.size(); ++j)
      if (!matched[j]) AddDamage(damage_, old[j].box, kMaxDamage);
    // A scaled copy the damage cuts would sample its picture differently than drawn whole:
    // such a copy is redrawn whole (which may bring others in, hence the repeat).
    for (bool grew = !damage_.empty(); grew;) {
      grew = false;
      for (size_t i = 0; i < n && !grew; ++i) {
        if (!boxed_[i] || exact_[i]) continue;
        for (const SDL_Rect& r : damage_) {
          if (!SDL_HasIntersection(&boxes_[i], &r)) continue;
          SDL_Rect in;
          SDL_IntersectRect(&boxes_[i], &r, &in);
          if (in.w == boxes_[i].w && in.h == boxes_[i].h) break;  // inside this one already
          AddDamage(damage_, boxes_[i], kMaxDamage);
          grew = true;
          break;
        }
      }
    }
    int64_t area = 0;
    for (const SDL_Rect& r : damage_) area += Area(r);
    // Most of the picture changed: one pass over it all is cheaper than clipped passes.
    if (area * 10 > int64_t(W) * H * 7) whole = true;
  }

  if (Recording()) {
    // The bare program's frame is always the whole list.
    issue_ = false;
    recording_->ClearTarget(ToSdl(frameClear_));
    DrawCommands(list, nullptr);
    issue_ = true;
  }
  DrawReplay* recording = recording_;
  recording_ = nullptr;
  if (whole) {
    damage_.clear();
    SDL_SetRenderDrawColor(sdl_, frameClear_.R8(), frameClear_.G8(), frameClear_.B8(), frameClear_.A8());
    SDL_RenderClear(sdl_);
    DrawCommands(list, nullptr);
    presentAll_ = true;
    stats_.wholeRedraw = true;
    stats_.damageRects = 1;
    stats_.damagePixels = int64_t(W) * H;
  } else {
    // The rectangles do not overlap, so the engine's draws of all of them can wait for one
    // pass in bands at the end (each rectangle's clear one of them), unless SDL draws between.
    soft::Pixels out;
    soft::Rect whole;
    holdSoft_ = Bands() && SoftOutput(out, whole);
    for (const SDL_Rect& r : damage_) {
      if (holdSoft_) {
        deferSoft_ = true;
        const Color k = frameClear_;
        SoftDraw({r.x, r.y, r.w, r.h}, [out, r, k](const soft::Rect& band) {
          soft::Fill(out, band, {r.x, r.y, r.w, r.h}, k.R8(), k.G8(), k.B8(), k.A8(), false);
        });
      } else {
        // A clear inside the rectangle only: SDL's clear ignores the clip.
        SDL_RenderSetClipRect(sdl_, nullptr);
        SDL_SetRenderDrawBlendMode(sdl_, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(sdl_, frameClear_.R8(), frameClear_.G8(), frameClear_.B8(), frameClear_.A8());
        SDL_RenderFillRect(sdl_, &r);
        SDL_SetRenderDrawBlendMode(sdl_, SDL_BLENDMODE_BLEND);
      }
      DrawCommands(list, &r);
      stats_.damagePixels += Area(r);
    }
    holdSoft_ = false;
    FlushSoft();
    deferSoft_ = false;
    stats_.damageRects = static_cast<int>(damage_.size());
  }
  recording_ = recording;
  boxed_.clear();
  const uint32_t bars = record_.bars;
  record_.valid = true;
  record_.drawn.swap(drawing_);
  record_.clear = clear;
  record_.bars = bars;
  record_.w = W;
  record_.h = H;
  record_.ppu = view_.ppu;
  record_.centre = view_.centre;
}

void Renderer::PlayAside(const DrawReplay& replay) {
  if (replay.Empty() || !targets_.empty()) return;
  if (aside_) {
    int w = 0, h = 0;
    if (SDL_QueryTexture(aside_, nullptr, nullptr, &w, &h) != 0 || w != outW_ || h != outH_) {
      SDL_DestroyTexture(aside_);
      aside_ = nullptr;
    }
  }
  // The output's own layout where the renderer allows it, so SDL picks the same blitters.
  if (!aside_ && software_) aside_ = SDL_CreateTexture(sdl_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_TARGET, outW_, outH_);
  if (!aside_) aside_ = SDL_CreateTexture(sdl_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, outW_, outH_);
  if (!aside_) {
    log::Warn("renderer: no texture to replay into ({})", SDL_GetError());
    return;
  }
  SDL_Texture* previous = SDL_GetRenderTarget(sdl_);
  SDL_Rect clip;
  SDL_RenderGetClipRect(sdl_, &clip);
  if (SDL_SetRenderTarget(sdl_, aside_) != 0) return;
  replay.Play(sdl_);
  SDL_RenderFlush(sdl_);
  SDL_SetRenderTarget(sdl_, previous);
  SDL_RenderSetClipRect(sdl_, SDL_RectEmpty(&clip) ? nullptr : &clip);
  currentClip_ = -2;
}

void Renderer::PresentDamage() {
  if (window_ && software_) {
    // Only the changed rectangles go to the window; nothing changed sends nothing.
    SDL_RenderFlush(sdl_);
    if (!damage_.empty() && SDL_UpdateWindowSurfaceRects(window_, damage_.data(), static_cast<int>(damage_.size())) != 0)
      SDL_RenderPresent(sdl_);
    return;
  }
  if (frameTex_ && SDL_GetRenderTarget(sdl_) == frameTex_) SDL_SetRenderTarget(sdl_, nullptr);
  if (damage_.empty()) return;  // the window still shows this picture
  SDL_RenderSetClipRect(sdl_, nullptr);
  if (frameTex_) SDL_RenderCopy(sdl_, frameTex_, nullptr, nullptr);
  SDL_RenderPresent(sdl_);
}

bool Renderer::SoftOutput(soft::Pixels& px, soft::Rect& clip) {
  if (!software_ || !softBlits_ || !targets_.empty()) return false;
  SDL_Surface* out = headless_ ? surface_ : SDL_GetWindowSurface(window_);
  if (!out || out->format->format != SDL_PIXELFORMAT_RGB888 || SDL_MUSTLOCK(out)) return false;
  // SDL's queued draws land first: the pixels are written in order.
  SDL_RenderFlush(sdl_);
  px = {static_cast<uint32_t*>(out->pixels), out->pitch / 4, out->w, out->h};
  clip = clipOn_ ? soft::Rect{clipRect_.x, clipRect_.y, clipRect_.w, clipRect_.h} : soft::Rect{0, 0, out->w, out->h};
  return true;
}

bool Renderer::SoftParallelogram(SDL_Texture* handle, const SDL_Rect& src, SDL_FPoint p00, SDL_FPoint p10,
                                 SDL_FPoint p01, SDL_Color mod) {
  if (!software_ || !softQuads_ || !targets_.empty()) return false;
  SDL_Surface* out = headless_ ? surface_ : SDL_GetWindowSurface(window_);
  if (!out || out->format->format != SDL_PIXELFORMAT_RGB888 || SDL_MUSTLOCK(out)) return false;
  Uint32 format = 0;
  int access = 0, w = 0, h = 0;
  if (SDL_QueryTexture(handle, &format, &access, &w, &h) != 0 || format != SDL_PIXELFORMAT_ARGB8888 ||
      access != SDL_TEXTUREACCESS_STREAMING)
    return false;
  void* pixels = nullptr;
  int pitch = 0;
  if (SDL_LockTexture(handle, nullptr, &pixels, &pitch) != 0) return false;
  // SDL's queued draws land first: the pixels are written in order.
  SDL_RenderFlush(sdl_);
  const soft::Pixels dst{static_cast<uint32_t*>(out->pixels), out->pitch / 4, out->w, out->h};
  const soft::Pixels from{static_cast<uint32_t*>(pixels), pitch / 4, w, h};
  const soft::Rect clip = clipOn_ ? soft::Rect{clipRect_.x, clipRect_.y, clipRect_.w, clipRect_.h}
                                  : soft::Rect{0, 0, out->w, out->h};
  const float xs[4] = {p00.x, p10.x, p01.x, p10.x + p01.x - p00.x}, ys[4] = {p00.y, p10.y, p01.y, p10.y + p01.y - p00.y};
  const auto [minX, maxX] = std::minmax_element(xs, xs + 4);
  const auto [minY, maxY] = std::minmax_element(ys, ys + 4);
  if (*minX > -1e6f && *maxX < 1e6f && *minY > -1e6f && *maxY < 1e6f) {
    // The filler reaches a pixel past the corners.
    const int x0 = std::max(clip.x, int(std::floor(*minX)) - 1), x1 = std::min(clip.x + clip.w, int(std::ceil(*maxX)) + 1);
    const int y0 = std::max(clip.y, int(std::floor(*minY)) - 1), y1 = std::min(clip.y + clip.h, int(std::ceil(*maxY)) + 1);
    SoftDraw({x0, y0, x1 - x0, y1 - y0}, [dst, from, region = soft::Rect{src.x, src.y, src.w, src.h},
                                          a = soft::Point{p00.x, p00.y}, b = soft::Point{p10.x, p10.y},
                                          d = soft::Point{p01.x, p01.y}, mod](const soft::Rect& band) {
      soft::DrawQuad(dst, band, from, region, a, b, d, mod.r, mod.g, mod.b, mod.a);
    });
  }
  SDL_UnlockTexture(handle);
  return true;
}

void Renderer::SoftDraw(const soft::Rect& area, std::function<void(const soft::Rect&)> draw) {
  if (area.w <= 0 || area.h <= 0) return;
  if (!deferSoft_) return soft::InBands(Bands(), area, draw);
  softOpPixels_ += int64_t(area.w) * area.h;
  softOps_.push_back({area, std::move(draw)});
}

void Renderer::FlushSoft() {
  if (softOps_.empty()) return;
  int x0 = softOps_[0].area.x, y0 = softOps_[0].area.y, x1 = x0, y1 = y0;
  for (const SoftOp& op : softOps_) {
    x0 = std::min(x0, op.area.x), y0 = std::min(y0, op.area.y);
    x1 = std::max(x1, op.area.x + op.area.w), y1 = std::max(y1, op.area.y + op.area.h);
  }
  const soft::Rect all{x0, y0, x1 - x0, y1 - y0};
  ++stats_.softPasses;
  // Every op in order within each band: a pixel sees its draws in the list's order.
  soft::InBands(Bands(), all, [this](const soft::Rect& band) {
    for (const SoftOp& op : softOps_) {
      const soft::Rect r = soft::Intersect(op.area, band);
      if (r.w > 0 && r.h > 0) op.draw(r);
    }
  }, softOpPixels_ >= soft::kBandMinPixels ? 0 : INT64_MAX);
  softOps_.clear();
  softOpPixels_ = 0;
}

void Renderer::SetBandWorkers(int workers) {
  bands_.reset();
  if (workers > 0) bands_ = std::make_unique<ParallelFor>(workers);
}

// ---- tint cache ----------------------------------------------------------------------------

SDL_Texture* Renderer::Tinted(const TexturePtr& tex, const SDL_Rect& src, const Color& c, int w, int h,
                              const uint32_t** px, int* pitch) {
  const TintKey key{tex.get(), src.x, src.y, src.w, src.h, w, h, PackRgba(c)};
  if (auto it = tintIndex_.find(key); it != tintIndex_.end()) {
    TintList::iterator e = it->second;
    // The same address may belong to a newer texture than the one the copy was made from.
    if (!e->source.owner_before(tex) && !tex.owner_before(e->source) && !e->source.expired()) {
      if (e != tintLru_.begin()) tintLru_.splice(tintLru_.begin(), tintLru_, e);
      ++stats_.tintHits;
      if (px) *px = e->px, *pitch = e->pitch;
      return e->tinted;
    }
    FlushSoft();  // a waiting draw may read the copy
    SDL_DestroyTexture(e->tinted);
    tintBytes_ -= e->bytes;
    tintLru_.erase(e);
    tintIndex_.erase(it);
  }
  // Only a tint seen in an earlier frame earns a copy.
  auto [seen, inserted] = tintSeen_.try_emplace(key, frame_);
  if (inserted || seen->second == frame_) {
    tintDeferred_ = true;
    return nullptr;
  }
  // A resized copy on the software output only saves the engine's scaler some work, so a
  // large one (64k pixels and an eighth of the output or more) is made for a size that lasts,
  // not for a picture growing or shrinking a size every frame or two (a resample of that size
  // drawn once or twice); none is made beyond the output's size.
  const int64_t area = int64_t(w) * h, output = int64_t(outW_) * outH_;
  if ((w != src.w || h != src.h) && software_ && softBlits_ && targets_.empty() &&
      area >= std::max<int64_t>(64 * 1024, output / 8)) {
    if (area > output) return nullptr;
    if (frame_ < seen->second + 2) {
      tintDeferred_ = true;
      return nullptr;
    }
  }
  const size_t bytes = size_t(w) * size_t(h) * 4;
  if (bytes > tintMaxBytes_ || tintMaxEntries_ == 0) {
    seen->second = frame_;
    return nullptr;
  }
  const uint32_t* pixels = nullptr;
  int rowPixels = 0;
  SDL_Texture* t = BuildTinted(tex->Handle(), src, w, h, key.rgba, &pixels, &rowPixels);
  tintSeen_.erase(seen);
  if (!t) return nullptr;
  if (px) *px = pixels, *pitch = rowPixels;
  tintLru_.push_front(TintEntry{key, tex, t, bytes, pixels, rowPixels});
  tintIndex_[key] = tintLru_.begin();
  tintBytes_ += bytes;
  ++stats_.tintBuilds;
  TrimTintCache();
  return t;
}

SDL_Texture* Renderer::BuildTinted(SDL_Texture* src, const SDL_Rect& region, int w, int h, uint32_t rgba,
                                   const uint32_t** px, int* pitch) {
  Uint32 format = SDL_PIXELFORMAT_ARGB8888;
  SDL_QueryTexture(src, &format, nullptr, nullptr, nullptr);
  if (SDL_ISPIXELFORMAT_FOURCC(format)) format = SDL_PIXELFORMAT_ARGB8888;
  SDL_Texture* t = SDL_CreateTexture(sdl_, format, SDL_TEXTUREACCESS_TARGET, w, h);
  if (!t) return nullptr;
  SDL_Texture* previous = SDL_GetRenderTarget(sdl_);
  if (SDL_SetRenderTarget(sdl_, t) != 0) {
    SDL_DestroyTexture(t);
    return nullptr;
  }
  Uint8 r0, g0, b0, a0;
  SDL_BlendMode blend0;
  SDL_GetTextureColorMod(src, &r0, &g0, &b0);
  SDL_GetTextureAlphaMod(src, &a0);
  SDL_GetTextureBlendMode(src, &blend0);
  SDL_SetRenderDrawColor(sdl_, 0, 0, 0, 0);
  SDL_RenderClear(sdl_);
  // A straight copy with colour and alpha multiplied in: the same arithmetic a modulated draw
  // does before it blends.
  SDL_SetTextureBlendMode(src, SDL_BLENDMODE_NONE);
  SDL_SetTextureColorMod(src, Uint8(rgba >> 16), Uint8(rgba >> 8), Uint8(rgba));
  SDL_SetTextureAlphaMod(src, Uint8(rgba >> 24));
  SDL_RenderCopy(sdl_, src, &region, nullptr);
  SDL_SetTextureBlendMode(src, blend0);
  SDL_SetTextureColorMod(src, r0, g0, b0);
  SDL_SetTextureAlphaMod(src, a0);
  // On the software renderer the copy moves into a streaming texture, whose pixels the
  // engine's blitter reads; the read-back is a plain copy of the same pixels.
  if (software_ && format == SDL_PIXELFORMAT_ARGB8888) {
    if (SDL_Texture* streaming = SDL_CreateTexture(sdl_, format, SDL_TEXTUREACCESS_STREAMING, w, h)) {
      void* pixels = nullptr;
      int bytesPerRow = 0;
      if (SDL_LockTexture(streaming, nullptr, &pixels, &bytesPerRow) == 0 &&
          SDL_RenderReadPixels(sdl_, nullptr, format, pixels, bytesPerRow) == 0) {
        SDL_UnlockTexture(streaming);
        SDL_DestroyTexture(t);
        t = streaming;
        *px = static_cast<const uint32_t*>(pixels);
        *pitch = bytesPerRow / 4;
      } else {
        SDL_DestroyTexture(streaming);
      }
    }
  }
  SDL_SetRenderTarget(sdl_, previous);
  // Switching targets resets SDL's clip rectangle.
  currentClip_ = -2;
  SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
  return t;
}

void Renderer::TrimTintCache() {
  // The newest entry (front) is in use by the draw that made it, so it stays.
  if (tintLru_.size() > 1 && (tintLru_.size() > tintMaxEntries_ || tintBytes_ > tintMaxBytes_)) FlushSoft();
  while (tintLru_.size() > 1 && (tintLru_.size() > tintMaxEntries_ || tintBytes_ > tintMaxBytes_)) {
    TintEntry& e = tintLru_.back();
    SDL_DestroyTexture(e.tinted);
    tintBytes_ -= e.bytes;
    tintIndex_.erase(e.key);
    tintLru_.pop_back();
  }
}

void Renderer::SetTintCacheEnabled(bool on) {
  tintEnabled_ = on;
  if (!on) ClearTintCache();
}

void Renderer::SetTintCacheLimits(size_t maxEntries, size_t maxBytes) {
  tintMaxEntries_ = maxEntries;
  tintMaxBytes_ = maxBytes;
  if (maxEntries == 0) {
    ClearTintCache();
    return;
  }
  TrimTintCache();
  if (tintLru_.size() > maxEntries || tintBytes_ > maxBytes) ClearTintCache();
}

void Renderer::ClearTintCache() {
  for (TintEntry& e : tintLru_) SDL_DestroyTexture(e.tinted);
  tintLru_.clear();
  tintIndex_.clear();
  tintBytes_ = 0;
  currentClip_ = -2;
}

// ---- textures ------------------------------------------------------------------------------

TexturePtr Renderer::PendingTexture(std::string name, int width, int height) {
  auto t = std::make_shared<Texture>(nullptr, width, height, std::move(name));
  t->SetOwner(life_);
  live_.push_back(t);
  return t;
}

TexturePtr Renderer::AdoptTexture(SDL_Texture* texture, std::string name) {
  if (!texture) return nullptr;
  int w = 0, h = 0;
  if (SDL_QueryTexture(texture, nullptr, nullptr, &w, &h) != 0) {
    log::Warn("renderer: texture '{}' cannot be queried: {}", name, SDL_GetError());
  }
  auto t = std::make_shared<Texture>(texture, w, h, std::move(name));
  t->SetOwner(life_);
  // A streaming picture made elsewhere (uploaded in bands by the asset loader) is read by the
  // engine's blitter as one the renderer made itself: on the software renderer a lock hands
  // out the texture's own storage.
  Uint32 format = 0;
  int access = 0;
  if (software_ && SDL_QueryTexture(texture, &format, &access, nullptr, nullptr) == 0 &&
      format == SDL_PIXELFORMAT_ARGB8888 && access == SDL_TEXTUREACCESS_STREAMING) {
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(texture, nullptr, &pixels, &pitch) == 0) {
      SDL_UnlockTexture(texture);
      t->SetSoftPixels(static_cast<const uint32_t*>(pixels), pitch / 4);
    }
  }
  if ((live_.size() & 1023) == 1023) std::erase_if(live_, [](const std::weak_ptr<Texture>& w) { return w.expired(); });
  live_.push_back(t);
  return t;
}

TexturePtr Renderer::CreateTexture(SDL_Surface* surface, std::string name) {
  if (!surface || surface->w <= 0 || surface->h <= 0) {
    log::Warn("renderer: no picture for texture '{}'", name);
    return nullptr;
  }
  // Textures are ARGB: GPUs take it natively, and for the software renderer it is the layout
  // whose blend onto an XRGB output takes SDL's fast path (any other goes per pixel).
  SDL_Surface* converted = nullptr;
  if (surface->format->format != SDL_PIXELFORMAT_ARGB8888) {
    converted = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
    if (converted) surface = converted;
  }
  // Scanned after conversion, so a colour key or palette transparency counts as transparent.
  std::vector<std::pair<int, int>> runs;
  const bool scanned = surface->format->format == SDL_PIXELFORMAT_ARGB8888;
  const bool opaque = scanned && ScanOpaqueRuns(surface, runs);
  SDL_Texture* t = nullptr;
  const uint32_t* softPixels = nullptr;
  int softPitch = 0;
  if (software_ && scanned) {
    // Streaming, so the turned and sheared quads can read its pixels (for SDL's software
    // renderer that is the same surface either way).
    t = SDL_CreateTexture(sdl_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, surface->w, surface->h);
    if (t && (SDL_LockSurface(surface) != 0 || SDL_UpdateTexture(t, nullptr, surface->pixels, surface->pitch) != 0)) {
      SDL_DestroyTexture(t);
      t = nullptr;
    }
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    if (t) {
      void* pixels = nullptr;
      int pitch = 0;
      if (SDL_LockTexture(t, nullptr, &pixels, &pitch) == 0) {
        SDL_UnlockTexture(t);
        softPixels = static_cast<const uint32_t*>(pixels);
        softPitch = pitch / 4;
      }
    }
  }
  if (!t) t = SDL_CreateTextureFromSurface(sdl_, surface);
  if (converted) SDL_FreeSurface(converted);
  if (!t) {
    log::Error("renderer: texture '{}' ({}x{}) could not be made: {}", name, surface->w, surface->h, SDL_GetError());
    return nullptr;
  }
  SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
  TexturePtr tex = AdoptTexture(t, std::move(name));
  tex->SetOpaque(opaque);
  tex->SetFixedPixels(true);
  tex->SetSoftPixels(softPixels, softPitch);
  if (!opaque && scanned) tex->SetOpaqueRuns(std::move(runs));
  return tex;
}

TexturePtr Renderer::CreateTexture(const Bitmap& rgba, std::string name) {
  if (rgba.Empty() || rgba.rgba.size() < size_t(rgba.width) * rgba.height * 4) {
    log::Warn("renderer: empty picture for texture '{}'", name);
    return nullptr;
  }
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(rgba.rgba.data()), rgba.width,
                                                      rgba.height, 32, rgba.width * 4, SDL_PIXELFORMAT_RGBA32);
  if (!s) {
    log::Error("renderer: surface for texture '{}' could not be made: {}", name, SDL_GetError());
    return nullptr;
  }
  TexturePtr t = CreateTexture(s, std::move(name));
  SDL_FreeSurface(s);
  return t;
}

namespace {

// The whole file through SDL's stream, which on Android also reaches files inside the package.
std::optional<std::string> ReadWhole(const std::string& path) {
  SDL_RWops* rw = SDL_RWFromFile(path.c_str(), "rb");
  if (!rw) {
    log::Warn("renderer: picture '{}' cannot be read: {}", path, SDL_GetError());
    return std::nullopt;
  }
  std::string bytes;
  char chunk[64 * 1024];
  for (size_t n; (n = SDL_RWread(rw, chunk, 1, sizeof chunk)) > 0;) bytes.append(chunk, n);
  SDL_RWclose(rw);
  return bytes;
}

}  // namespace

TexturePtr Renderer::LoadTexture(const std::string& path) {
  if (loadAhead_)
    if (TexturePtr t = loadAhead_(path)) return t;
  // Read whole and checked before decoding: a cut or forged file is refused, not decoded.
  const auto bytes = ReadWhole(path);
  SDL_Surface* s = bytes ? codec::DecodeSurface(*bytes, path) : nullptr;
  if (!s) return nullptr;  // logged, naming the file
  TexturePtr t = CreateTexture(s, path);
  SDL_FreeSurface(s);
  return t;
}

// ---- read-back -----------------------------------------------------------------------------

SDL_Texture* Renderer::CurrentTarget() const {
  if (!targets_.empty()) return targets_.back().target;
  return (window_ && !software_) ? frameTex_ : nullptr;
}

bool Renderer::ReadPixels(Bitmap& out) {
  int w = 0, h = 0;
  if (!ReadRgba(out.rgba, w, h)) {
    out.width = out.height = 0;
    out.rgba.clear();
    return false;
  }
  out.width = w;
  out.height = h;
  return true;
}

bool Renderer::ReadRgba(std::vector<uint8_t>& px, int& w, int& h) {
  if (Dropping()) return false;
  if (targets_.empty()) ResolvePendingClear();
  SDL_Texture* target = CurrentTarget();
  w = outW_;
  h = outH_;
  if (target && SDL_QueryTexture(target, nullptr, nullptr, &w, &h) != 0) return false;
  if (w <= 0 || h <= 0) return false;
  px.assign(size_t(w) * size_t(h) * 4, 0);
  SDL_Texture* previous = SDL_GetRenderTarget(sdl_);
  const bool switched = previous != target;
  if (switched) SDL_SetRenderTarget(sdl_, target);
  const int rc = SDL_RenderReadPixels(sdl_, nullptr, SDL_PIXELFORMAT_RGBA32, px.data(), w * 4);
  if (switched) {
    SDL_SetRenderTarget(sdl_, previous);
    currentClip_ = -2;
  }
  if (rc != 0) {
    log::Warn("renderer: pixels could not be read back: {}", SDL_GetError());
    px.clear();
    return false;
  }
  return true;
}

bool Renderer::SaveScreenshot(const std::string& pngPath) {
  Bitmap shot;
  if (!ReadPixels(shot)) {
    log::Error("renderer: screenshot '{}': nothing to read back", pngPath);
    return false;
  }
  const size_t slash = pngPath.find_last_of('/');
  if (slash != std::string::npos && slash > 0 && !files::CreateFolder(pngPath.substr(0, slash))) return false;
  // Encoded in memory and written atomically: a full disk leaves the previous file, never a
  // cut one. Both steps log their own failure.
  const auto png = codec::EncodePng(shot);
  return png && files::WriteFileAtomic(pngPath, *png);
}

// ---- render targets ------------------------------------------------------------------------

void Renderer::PushTarget(RenderTarget& target, Vec2 layoutSize, Vec2 layoutCentre) {
  Pushed p{view_, nullptr, SDL_GetRenderTarget(sdl_)};
  SDL_Texture* handle = target.Valid() ? target.Texture()->Handle() : nullptr;
  if (handle && !Dropping() && SDL_SetRenderTarget(sdl_, handle) == 0) {
    p.target = handle;
    target.Texture()->Touch();
    targets_.push_back(p);
    ApplyView(MakeView(layoutSize, layoutCentre, target.Width(), target.Height()));
    SDL_RenderSetClipRect(sdl_, nullptr);
    return;
  }
  if (handle && !Dropping()) log::Warn("renderer: render target cannot be drawn into: {}", SDL_GetError());
  targets_.push_back(p);
}

void Renderer::PopTarget() {
  if (targets_.empty()) {
    log::Warn("renderer: PopTarget without a pushed target");
    return;
  }
  const Pushed p = targets_.back();
  targets_.pop_back();
  if (p.target) SDL_SetRenderTarget(sdl_, p.previous);
  ApplyView(p.saved);
  SDL_RenderSetClipRect(sdl_, nullptr);
}

}  // namespace engine

namespace engine {

std::string Renderer::GroupOf(const std::string& name) {
  // "kind:detail" names (text, snapshots...) count by kind; file paths by their folder.
  if (const size_t colon = name.find(':'); colon != std::string::npos && name.find('/') == std::string::npos)
    return name.substr(0, colon);
  const size_t slash = name.rfind('/');
  if (slash == std::string::npos) {
    const size_t space = name.find(' ');
    return space == std::string::npos ? name : name.substr(0, space);
  }
  const size_t before = slash == 0 ? std::string::npos : name.rfind('/', slash - 1);
  return name.substr(before == std::string::npos ? 0 : before + 1, slash - (before == std::string::npos ? 0 : before + 1));
}

std::vector<TextureGroup> Renderer::TextureMemory() {
  std::erase_if(live_, [](const std::weak_ptr<Texture>& w) { return w.expired(); });
  std::unordered_map<std::string, TextureGroup> by;
  for (const auto& w : live_) {
    const TexturePtr t = w.lock();
    if (!t || !t->Handle()) continue;
    TextureGroup& g = by[GroupOf(t->Name())];
    ++g.count;
    g.bytes += size_t(std::max(0, t->StoredWidth())) * size_t(std::max(0, t->StoredHeight())) * 4;
  }
  std::vector<TextureGroup> out;
  for (auto& [name, g] : by) {
    g.group = name.empty() ? "(unnamed)" : name;
    out.push_back(g);
  }
  if (!tintLru_.empty()) out.push_back({"tinted and resized copies", tintLru_.size(), tintBytes_});
  size_t outBytes = size_t(outW_) * size_t(outH_) * 4;
  size_t outCount = 1;
  if (frameTex_) outBytes *= 2, ++outCount;
  out.push_back({"output", outCount, outBytes});
  std::sort(out.begin(), out.end(), [](const TextureGroup& a, const TextureGroup& b) { return a.bytes > b.bytes; });
  return out;
}

}  // namespace engine
