#include "engine/storage/ImageCodec.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>

#include "engine/core/Log.h"
#include "engine/storage/Files.h"

namespace engine::codec {
namespace {

void InitOnce() {
  // IMG_Init's lazy loading is not thread-safe; do it once before any worker decodes.
  static std::once_flag once;
  std::call_once(once, [] {
    const int want = IMG_INIT_JPG | IMG_INIT_PNG;
    if ((IMG_Init(want) & want) != want) log::Warn("codec: IMG_Init: {}", IMG_GetError());
  });
}

// A growable in-memory SDL stream, since SDL offers only fixed-size memory streams.
struct Sink {
  std::string* out;
  size_t pos = 0;
};
Sint64 SinkSize(SDL_RWops* rw) { return static_cast<Sint64>(static_cast<Sink*>(rw->hidden.unknown.data1)->out->size()); }
Sint64 SinkSeek(SDL_RWops* rw, Sint64 offset, int whence) {
  auto* s = static_cast<Sink*>(rw->hidden.unknown.data1);
  Sint64 base = whence == RW_SEEK_SET ? 0 : whence == RW_SEEK_CUR ? Sint64(s->pos) : Sint64(s->out->size());
  const Sint64 to = base + offset;
  if (to < 0) return SDL_SetError("seek before start");
  s->pos = static_cast<size_t>(to);
  return to;
}
size_t SinkRead(SDL_RWops*, void*, size_t, size_t) { return 0; }
size_t SinkWrite(SDL_RWops* rw, const void* data, size_t size, size_t num) {
  auto* s = static_cast<Sink*>(rw->hidden.unknown.data1);
  const size_t n = size * num;
  if (s->pos + n > s->out->size()) s->out->resize(s->pos + n);
  std::memcpy(s->out->data() + s->pos, data, n);
  s->pos += n;
  return num;
}
int SinkClose(SDL_RWops* rw) {
  SDL_FreeRW(rw);
  return 0;
}

SDL_RWops* OpenSink(Sink* sink) {
  SDL_RWops* rw = SDL_AllocRW();
  if (!rw) return nullptr;
  rw->type = SDL_RWOPS_UNKNOWN;
  rw->size = SinkSize;
  rw->seek = SinkSeek;
  rw->read = SinkRead;
  rw->write = SinkWrite;
  rw->close = SinkClose;
  rw->hidden.unknown.data1 = sink;
  return rw;
}

// A surface borrowing the image's pixels (no copy); freed by the caller.
SDL_Surface* Borrow(const Bitmap& image) {
  return SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(image.rgba.data()), image.width, image.height, 32,
                                            image.width * 4, SDL_PIXELFORMAT_RGBA32);
}

bool Valid(const Bitmap& image, const char* what) {
  if (image.Empty() || image.rgba.size() != static_cast<size_t>(image.width) * image.height * 4) {
    log::Error("codec: cannot encode {}: the image is empty or its size does not match", what);
    return false;
  }
  return true;
}

template <typename Save>
std::optional<std::string> Encode(const Bitmap& image, const char* what, Save save) {
  InitOnce();
  if (!Valid(image, what)) return std::nullopt;
  SDL_Surface* surface = Borrow(image);
  if (!surface) {
    log::Error("codec: {}: {}", what, SDL_GetError());
    return std::nullopt;
  }
  std::string out;
  Sink sink{&out};
  SDL_RWops* rw = OpenSink(&sink);
  const int rc = rw ? save(surface, rw) : -1;  // closes rw
  SDL_FreeSurface(surface);
  if (rc != 0 || out.empty()) {
    log::Error("codec: {} encoding failed: {}", what, IMG_GetError());
    return std::nullopt;
  }
  return out;
}

}  // namespace

std::optional<Bitmap> Decode(std::string_view bytes) {
  InitOnce();
  if (bytes.empty()) {
    log::Warn("codec: nothing to decode (0 bytes)");
    return std::nullopt;
  }
  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  SDL_Surface* loaded = rw ? IMG_Load_RW(rw, 1) : nullptr;
  if (!loaded) {
    log::Warn("codec: cannot decode {} bytes: {}", bytes.size(), IMG_GetError());
    return std::nullopt;
  }
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(loaded);
  if (!rgba) {
    log::Warn("codec: cannot convert a decoded picture to RGBA: {}", SDL_GetError());
    return std::nullopt;
  }
  Bitmap image;
  image.Resize(rgba->w, rgba->h);
  SDL_LockSurface(rgba);
  const size_t row = static_cast<size_t>(rgba->w) * 4;
  for (int y = 0; y < rgba->h; ++y)
    std::memcpy(image.Pixel(0, y), static_cast<const uint8_t*>(rgba->pixels) + static_cast<size_t>(y) * rgba->pitch,
                row);
  SDL_UnlockSurface(rgba);
  SDL_FreeSurface(rgba);
  return image;
}

std::optional<Bitmap> DecodeFile(const std::string& path) {
  const auto bytes = files::ReadFile(path);
  if (!bytes) return std::nullopt;
  auto image = Decode(*bytes);
  if (!image) log::Warn("codec: {} is not a picture SDL_image can read", path);
  return image;
}

std::optional<std::string> EncodeJpeg(const Bitmap& image, int quality) {
  quality = std::clamp(quality, 1, 100);
  return Encode(image, "JPEG", [quality](SDL_Surface* s, SDL_RWops* rw) { return IMG_SaveJPG_RW(s, rw, 1, quality); });
}

std::optional<std::string> EncodePng(const Bitmap& image) {
  return Encode(image, "PNG", [](SDL_Surface* s, SDL_RWops* rw) { return IMG_SavePNG_RW(s, rw, 1); });
}

bool SaveJpeg(const Bitmap& image, const std::string& path, int quality) {
  const auto bytes = EncodeJpeg(image, quality);
  return bytes && files::WriteFileAtomic(path, *bytes);
}

bool SavePng(const Bitmap& image, const std::string& path) {
  const auto bytes = EncodePng(image);
  return bytes && files::WriteFileAtomic(path, *bytes);
}

Bitmap StretchResize(const Bitmap& src, int w, int h) {
  Bitmap out;
  if (src.Empty() || w < 1 || h < 1) return out;
  out.Resize(w, h);
  const float sx = static_cast<float>(src.width) / w;
  const float sy = static_cast<float>(src.height) / h;
  // Per-column source indices and weights, computed once.
  std::vector<int> x0(w), x1(w);
  std::vector<float> fx(w);
  for (int x = 0; x < w; ++x) {
    const float p = std::clamp((x + 0.5f) * sx - 0.5f, 0.0f, float(src.width - 1));
    x0[x] = static_cast<int>(p);
    x1[x] = std::min(x0[x] + 1, src.width - 1);
    fx[x] = p - x0[x];
  }
  for (int y = 0; y < h; ++y) {
    const float p = std::clamp((y + 0.5f) * sy - 0.5f, 0.0f, float(src.height - 1));
    const int y0 = static_cast<int>(p);
    const int y1 = std::min(y0 + 1, src.height - 1);
    const float fy = p - y0;
    uint8_t* dst = out.Pixel(0, y);
    for (int x = 0; x < w; ++x, dst += 4) {
      const uint8_t* a = src.Pixel(x0[x], y0);
      const uint8_t* b = src.Pixel(x1[x], y0);
      const uint8_t* c = src.Pixel(x0[x], y1);
      const uint8_t* d = src.Pixel(x1[x], y1);
      for (int k = 0; k < 4; ++k) {
        const float top = a[k] + (b[k] - a[k]) * fx[x];
        const float bottom = c[k] + (d[k] - c[k]) * fx[x];
        dst[k] = static_cast<uint8_t>(std::lround(top + (bottom - top) * fy));
      }
    }
  }
  return out;
}

Bitmap FromRgb(const uint8_t* rgb, int w, int h, int stride) {
  Bitmap out;
  if (!rgb || w < 1 || h < 1) return out;
  if (stride <= 0) stride = w * 3;
  out.Resize(w, h);
  for (int y = 0; y < h; ++y) {
    const uint8_t* s = rgb + static_cast<size_t>(y) * stride;
    uint8_t* d = out.Pixel(0, y);
    for (int x = 0; x < w; ++x, s += 3, d += 4) {
      d[0] = s[0];
      d[1] = s[1];
      d[2] = s[2];
      d[3] = 255;
    }
  }
  return out;
}

std::vector<uint8_t> ToRgb(const Bitmap& image) {
  std::vector<uint8_t> out;
  if (image.Empty()) return out;
  out.resize(static_cast<size_t>(image.width) * image.height * 3);
  const uint8_t* s = image.rgba.data();
  uint8_t* d = out.data();
  for (size_t i = 0, n = static_cast<size_t>(image.width) * image.height; i < n; ++i, s += 4, d += 3) {
    d[0] = s[0];
    d[1] = s[1];
    d[2] = s[2];
  }
  return out;
}

}  // namespace engine::codec
