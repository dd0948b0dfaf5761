#include "engine/assets/DecodeAhead.h"

#include <chrono>
#include <semaphore>

#include "engine/assets/Picture.h"
#include "engine/core/Log.h"
#include "engine/render/Renderer.h"

#include "engine/storage/Files.h"
#include "engine/storage/ImageCodec.h"

namespace engine {

namespace {
// Two decodes at a time: each holds its decoded picture and one copy at once, so more in
// parallel would raise the peak memory more than it shortens the wait.
std::counting_semaphore<2>& Decoders() {
  static std::counting_semaphore<2> s(2);
  return s;
}
}  // namespace

DecodeAhead::~DecodeAhead() {
  for (auto& [path, f] : pending_)
    if (f.valid())
      if (SDL_Surface* s = f.get().surface) SDL_FreeSurface(s);
}

void DecodeAhead::Start(const std::vector<std::string>& paths, int shrink, bool urgent) {
  for (const std::string& path : paths) {
    if (pending_.count(path)) continue;
    // A PNG says its size in its first chunk: enough to promise a texture before decoding.
    if (int w = 0, h = 0; PngSize(path, &w, &h)) sizes_[path] = {w, h};
    pending_[path] = std::async(std::launch::async, [path, shrink, urgent]() -> Picture {
      Picture p;
      if (!urgent) Decoders().acquire();
      struct Release {
        bool held;
        ~Release() {
          if (held) Decoders().release();
        }
      } release{!urgent};
      SDL_Surface* s = nullptr;
      {
        const auto bytes = files::ReadFile(path, true);
        s = bytes ? codec::DecodeSurface(*bytes, path) : nullptr;
      }
      if (!s) return p;
      p.width = s->w;
      p.height = s->h;
      // A picture kept smaller is halved straight from what the decoder made: no full-size copy.
      int left = shrink;
      if (shrink >= 2 && s->format->BytesPerPixel == 4 && s->w >= 2 && s->h >= 2) {
        left = shrink / 2;
        SDL_Surface* half = Halve(s);
        SDL_FreeSurface(s);
        s = half;
      }
      if (s && s->format->format != SDL_PIXELFORMAT_ARGB8888) {
        SDL_Surface* c = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
        SDL_FreeSurface(s);
        s = c;
      }
      for (int k = left; s && k >= 2 && s->w >= 2 && s->h >= 2; k /= 2) {
        SDL_Surface* half = Halve(s);
        SDL_FreeSurface(s);
        s = half;
      }
      p.surface = s;
      return p;
    });
  }
}

SDL_Surface* DecodeAhead::Halve(SDL_Surface* src) {
  const int w = src->w / 2, h = src->h / 2;
  SDL_Surface* dst = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!dst || src->format->BytesPerPixel != 4 || SDL_LockSurface(src) != 0) return dst;
  // Any 32-bit layout in, ARGB out; a layout without alpha counts as opaque.
  const SDL_PixelFormat* f = src->format;
  const bool hasAlpha = f->Amask != 0;
  auto argb = [f, hasAlpha](Uint32 p) -> Uint32 {
    const Uint32 a = hasAlpha ? (p & f->Amask) >> f->Ashift : 255;
    return (a << 24) | (((p & f->Rmask) >> f->Rshift) << 16) | (((p & f->Gmask) >> f->Gshift) << 8) |
           ((p & f->Bmask) >> f->Bshift);
  };
  for (int y = 0; y < h; ++y) {
    const auto* r0 = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(src->pixels) + size_t(2 * y) * src->pitch);
    const auto* r1 = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(src->pixels) + size_t(2 * y + 1) * src->pitch);
    auto* out = reinterpret_cast<Uint32*>(static_cast<Uint8*>(dst->pixels) + size_t(y) * dst->pitch);
    for (int x = 0; x < w; ++x) {
      const Uint32 px[4] = {argb(r0[2 * x]), argb(r0[2 * x + 1]), argb(r1[2 * x]), argb(r1[2 * x + 1])};
      Uint32 a = 0, r = 0, g = 0, b = 0;
      for (Uint32 p : px) {
        const Uint32 pa = p >> 24;
        a += pa;
        r += ((p >> 16) & 0xFF) * pa;
        g += ((p >> 8) & 0xFF) * pa;
        b += (p & 0xFF) * pa;
      }
      if (a == 0) {
        out[x] = 0;
        continue;
      }
      out[x] = (((a + 2) / 4) << 24) | (((r + a / 2) / a) << 16) | (((g + a / 2) / a) << 8) | ((b + a / 2) / a);
    }
  }
  SDL_UnlockSurface(src);
  return dst;
}

bool DecodeAhead::Done() const {
  for (const auto& [path, f] : pending_)
    if (f.valid() && f.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return false;
  return true;
}

bool DecodeAhead::Fill(Texture& into, Picture p, Renderer& renderer, const std::string& name) {
  if (!p.surface) return false;
  TexturePtr made = renderer.CreateTexture(p.surface, name);
  SDL_FreeSurface(p.surface);
  if (!made) return false;
  if (p.width != into.Width() || p.height != into.Height()) {
    log::Warn("picture '{}' is {}x{}, not the {}x{} its header said; left out", name, p.width, p.height, into.Width(),
              into.Height());
    return false;
  }
  into.TakePixelsFrom(*made);
  return true;
}

TexturePtr DecodeAhead::Promise(const std::string& path, Renderer& renderer, bool wait) {
  auto size = sizes_.find(path);
  if (size == sizes_.end() || !pending_.count(path)) return nullptr;
  TexturePtr t = renderer.PendingTexture(path, size->second.first, size->second.second);
  if (wait) return Fill(*t, Take(path), renderer, path) ? t : nullptr;
  promised_[path] = t;
  return t;
}

bool DecodeAhead::Pump(Renderer& renderer) {
  for (auto it = promised_.begin(); it != promised_.end(); ++it) {
    auto f = pending_.find(it->first);
    if (f == pending_.end() || !f->second.valid()) {
      promised_.erase(it);
      break;
    }
    if (f->second.wait_for(std::chrono::seconds(0)) != std::future_status::ready) continue;
    if (!Fill(*it->second, Take(it->first), renderer, it->first))
      log::Warn("picture '{}' could not be decoded ahead; it stays empty", it->first);
    promised_.erase(it);
    break;
  }
  return !promised_.empty();
}

bool DecodeAhead::Ready(const std::string& path) const {
  auto it = pending_.find(path);
  return it == pending_.end() || !it->second.valid() ||
         it->second.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

DecodeAhead::Picture DecodeAhead::Take(const std::string& path) {
  auto it = pending_.find(path);
  if (it == pending_.end() || !it->second.valid()) return {};
  Picture p = it->second.get();
  pending_.erase(it);
  return p;
}

}  // namespace engine
