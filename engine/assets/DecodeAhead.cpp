/*
 * Decodes pictures on background threads and copies them into textures piece by piece on the
 * calling thread. Start leaves a future per path in pending_, and Take consumes it. Promise hands
 * out an empty texture sized from the file's header and either fills it at once or queues it for
 * Pump, which carries one upload at a time through Step and Finish. The workers touch none of the
 * members, and the members have no lock, so calls on one object belong on one thread.
 */
#include "engine/assets/DecodeAhead.h"

#include <algorithm>
#include <chrono>
#include <system_error>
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
  // One semaphore for the whole process, so the limit of two holds across all DecodeAhead objects
  // together.
  static std::counting_semaphore<2> s(2);
  return s;
}
// Rows a band copies: about half a megabyte.
constexpr size_t kBandBytes = 512u << 10;
}  // namespace

DecodeAhead::~DecodeAhead() {
  // get() waits for a decode still running and hands over its surface; pictures nobody took would
  // leak otherwise.
  for (auto& [path, f] : pending_)
    if (f.valid())
      if (SDL_Surface* s = f.get().surface) SDL_FreeSurface(s);
  if (upload_) {
    if (upload_->picture.surface) SDL_FreeSurface(upload_->picture.surface);
    // The texture belongs to the renderer, which frees it (it may be gone already).
  }
  for (auto& f : freeing_)
    if (f.valid()) f.wait();
}

void DecodeAhead::Start(const std::vector<std::string>& paths, int shrink, bool urgent) {
  for (const std::string& path : paths) {
    // Replacing an unfinished future would block here until its task ended, and its surface would
    // be lost. Once a path has been taken it can be started again.
    if (pending_.count(path)) continue;
    // A PNG says its size in its first chunk: enough to promise a texture before decoding.
    if (int w = 0, h = 0; PngSize(path, &w, &h)) sizes_[path] = {w, h};
    pending_[path] = std::async(std::launch::async, [path, shrink, urgent]() -> Picture {
      Picture p;
      // The slot is taken before the file is read, so waiting workers hold no file bytes. Release
      // gives it back on every way out of the task, exceptions included.
      if (!urgent) Decoders().acquire();
      struct Release {
        bool held;
        ~Release() {
          if (held) Decoders().release();
        }
      } release{!urgent};
      SDL_Surface* s = nullptr;
      {
        // The inner scope frees the file's bytes before the halving and conversion below need
        // memory of their own.
        const auto bytes = files::ReadFile(path, true);
        s = bytes ? codec::DecodeSurface(*bytes, path) : nullptr;
      }
      if (!s) return p;
      // Recorded before any shrinking, because Finish compares this size with the one from the
      // header.
      p.width = s->w;
      p.height = s->h;
      // A picture kept smaller is halved straight from what the decoder made: no full-size copy.
      int left = shrink;
      if (shrink >= 2 && s->format->BytesPerPixel == 4 && s->w >= 2 && s->h >= 2) {
        // This halving uses up one factor of two, and the loop below does the rest. With `shrink`
        // 4, a 1000x600 picture becomes 500x300 here and 250x150 there. Other pixel depths are
        // converted first and do all their halvings in the loop.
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
      if (s) p.opaque = ScanOpaqueRuns(s, p.runs);
      return p;
    });
  }
}

// Each result pixel comes from a 2x2 block, so an odd last row or column is dropped: width 5 gives
// 2. The source stays the caller's to free.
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
      // Colours are weighted by alpha, and adding half the divisor rounds to nearest. One opaque
      // pixel with red 200 beside three transparent ones gives a = 255 and r = 51000, so the
      // result has alpha 64 and red still 200, where a plain mean would darken it to 50.
      Uint32 a = 0, r = 0, g = 0, b = 0;
      for (Uint32 p : px) {
        const Uint32 pa = p >> 24;
        a += pa;
        r += ((p >> 16) & 0xFF) * pa;
        g += ((p >> 8) & 0xFF) * pa;
        b += (p & 0xFF) * pa;
      }
      // All four pixels are transparent; the division below would be by zero.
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

void DecodeAhead::FreeLater(SDL_Surface* surface) {
  if (!surface) return;
  // Finished entries are dropped first, so the list does not grow with every picture freed.
  std::erase_if(freeing_, [](std::future<void>& f) {
    return !f.valid() || f.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
  });
  try {
    // The future has to be kept: destroying one from std::async waits for its task, which would
    // put the cost back on this thread.
    freeing_.push_back(std::async(std::launch::async, [surface] { SDL_FreeSurface(surface); }));
  } catch (const std::system_error&) {
    SDL_FreeSurface(surface);  // no thread to be had: here, then
  }
}

// Returns true on failure as well as on completion; a null `up.texture` tells Finish which it was.
// The first call makes the texture and copies nothing. The surface must not be null.
bool DecodeAhead::Step(Upload& up, Renderer& renderer) {
  SDL_Surface* s = up.picture.surface;
  if (!up.texture) {
    // Streaming on the software renderer, so its turned and sheared quads can read the pixels,
    // as for any picture the renderer uploads.
    up.texture = SDL_CreateTexture(renderer.Sdl(), SDL_PIXELFORMAT_ARGB8888,
                                   renderer.Software() ? SDL_TEXTUREACCESS_STREAMING : SDL_TEXTUREACCESS_STATIC, s->w,
                                   s->h);
    if (!up.texture) {
      log::Warn("picture '{}' could not be given a texture: {}", up.path, SDL_GetError());
      return true;
    }
    SDL_SetTextureBlendMode(up.texture, SDL_BLENDMODE_BLEND);
    return false;
  }
  // A 2048-pixel-wide page has a pitch of 8192 bytes, so a band is 64 rows. At least one row is
  // copied even when a single row exceeds the band size, and the last band is cut to the rows
  // left.
  const int band = std::max(1, int(kBandBytes / size_t(std::max(1, s->pitch))));
  const SDL_Rect rows{0, up.rows, s->w, std::min(band, s->h - up.rows)};
  if (SDL_MUSTLOCK(s)) SDL_LockSurface(s);
  const int rc = SDL_UpdateTexture(up.texture, &rows, static_cast<const Uint8*>(s->pixels) + size_t(up.rows) * s->pitch,
                                   s->pitch);
  if (SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);
  if (rc != 0) {
    log::Warn("picture '{}' could not be uploaded: {}", up.path, SDL_GetError());
    SDL_DestroyTexture(up.texture);
    up.texture = nullptr;
    return true;
  }
  up.rows += rows.h;
  return up.rows >= s->h;
}

void DecodeAhead::Finish(Upload& up, Renderer& renderer) {
  const int w = up.picture.width, h = up.picture.height;
  // The promised texture was sized from the header and may already be in use for layout, so a
  // picture of another size is not put into it.
  if (up.texture && (w != up.into->Width() || h != up.into->Height())) {
    log::Warn("picture '{}' is {}x{}, not the {}x{} its header said; left out", up.path, w, h, up.into->Width(),
              up.into->Height());
    SDL_DestroyTexture(up.texture);
    up.texture = nullptr;
  }
  if (up.texture) {
    TexturePtr made = renderer.AdoptTexture(up.texture, up.path);
    made->SetOpaque(up.picture.opaque);
    made->SetFixedPixels(true);
    if (!up.picture.opaque) made->SetOpaqueRuns(std::move(up.picture.runs));
    up.into->TakePixelsFrom(*made);
    up.texture = nullptr;
  }
  FreeLater(up.picture.surface);
  // Ownership went to FreeLater; cleared so the destructor does not free the surface again.
  up.picture.surface = nullptr;
}

TexturePtr DecodeAhead::Promise(const std::string& path, Renderer& renderer, bool wait) {
  auto size = sizes_.find(path);
  // sizes_ keeps its entry after a Take, so pending_ must be asked too.
  if (size == sizes_.end() || !pending_.count(path)) return nullptr;
  TexturePtr t = renderer.PendingTexture(path, size->second.first, size->second.second);
  if (!wait) {
    promised_.emplace_back(path, t);
    promisedAll_[path] = t;
    return t;
  }
  Upload up{path, t, Take(path)};
  if (!up.picture.surface) return nullptr;
  while (!Step(up, renderer)) {
  }
  Finish(up, renderer);
  // Step also ends with true when it fails, so the texture itself is asked whether it was filled.
  return t->Pending() ? nullptr : t;
}

TexturePtr DecodeAhead::Promised(const std::string& path) const {
  auto it = promisedAll_.find(path);
  return it == promisedAll_.end() ? nullptr : it->second;
}

bool DecodeAhead::Arrived(const std::string& path) const {
  // A promise leaves promised_ when its upload begins, so the upload under way is checked
  // separately.
  if (upload_ && upload_->path == path) return false;
  return std::none_of(promised_.begin(), promised_.end(), [&path](const auto& p) { return p.first == path; });
}

bool DecodeAhead::Pump(Renderer& renderer, double budgetMs) {
  const auto start = std::chrono::steady_clock::now();
  auto spent = [start] {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  };
  bool stepped = false;
  // One step runs whatever the budget. With 2 ms and steps of 1.2 ms, a second step starts at 1.2
  // and the loop ends at 2.4. A failed decode does not count as the step.
  while (!stepped || spent() < budgetMs) {
    if (!upload_) {
      // The oldest promise whose decode is done.
      auto next = std::find_if(promised_.begin(), promised_.end(), [this](const auto& p) {
        // A promise whose future is gone counts as ready; it is then dropped with a warning
        // instead of staying open forever. A finished picture may overtake an older one still
        // decoding.
        auto f = pending_.find(p.first);
        return f == pending_.end() || !f->second.valid() ||
               f->second.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
      });
      if (next == promised_.end()) break;
      auto up = std::make_unique<Upload>(Upload{next->first, next->second, Take(next->first)});
      promised_.erase(next);
      if (!up->picture.surface) {
        log::Warn("picture '{}' could not be decoded ahead; it stays empty", up->path);
        continue;
      }
      upload_ = std::move(up);
    }
    stepped = true;
    if (Step(*upload_, renderer)) {
      Finish(*upload_, renderer);
      upload_.reset();
    }
  }
  return upload_ || !promised_.empty();
}

bool DecodeAhead::Ready(const std::string& path) const {
  auto it = pending_.find(path);
  return it == pending_.end() || !it->second.valid() ||
         it->second.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

DecodeAhead::Picture DecodeAhead::Take(const std::string& path) {
  auto it = pending_.find(path);
  if (it == pending_.end() || !it->second.valid()) return {};
  // Blocks until the worker is done. Erasing the entry makes a second Take return an empty
  // picture.
  Picture p = it->second.get();
  pending_.erase(it);
  return p;
}

}  // namespace engine
