/*
 * Turns PNG and JPEG bytes into RGBA bitmaps and back, with SDL_image doing the coding, and also
 * resizes bitmaps and converts them to and from packed RGB. On the way in, the bytes first go
 * through a walk over their chunks or segments; only what passes reaches the decoder, and the
 * resulting surface is copied row by row into a bitmap. On the way out, a surface borrowing the
 * bitmap's pixels is saved into a stream that grows a string, which is returned or written to
 * disk. The one state kept between calls here is the single SDL_image set-up.
 */
#include "engine/storage/ImageCodec.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstring>
#include <mutex>

#include "engine/core/Crc32.h"
#include "engine/core/Log.h"
#include "engine/storage/Files.h"

namespace engine::codec {
namespace {

void InitOnce() {
  // IMG_Init's lazy loading is not thread-safe; do it once before any worker decodes.
  static std::once_flag once;
  std::call_once(once, [] {
    const int want = IMG_INIT_JPG | IMG_INIT_PNG;
    // The result is a mask of the formats now available, so one missing format is enough to warn.
    // It is not fatal: the other format may still work, and a later load or save reports its own
    // error.
    if ((IMG_Init(want) & want) != want) log::Warn("codec: IMG_Init: {}", IMG_GetError());
  });
}

// A growable in-memory SDL stream, since SDL offers only fixed-size memory streams.
struct Sink {
  // Not owned; the string must outlive the stream. Holding the string and not its data pointer
  // matters because SinkWrite's resize can move the data.
  std::string* out;
  // May lie beyond the end of the string after a seek; the string grows only on the next write.
  size_t pos = 0;
};
Sint64 SinkSize(SDL_RWops* rw) { return static_cast<Sint64>(static_cast<Sink*>(rw->hidden.unknown.data1)->out->size()); }
// Seeking past the end is allowed. With 10 bytes stored, a seek to 15 and a write of 4 bytes grow
// the string to 19, and bytes 10 to 14 become zero.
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
  // Grows only when the write passes the end, so an encoder that seeks back to patch earlier bytes
  // keeps what follows them.
  if (s->pos + n > s->out->size()) s->out->resize(s->pos + n);
  std::memcpy(s->out->data() + s->pos, data, n);
  s->pos += n;
  // SDL expects the number of objects written, not the number of bytes.
  return num;
}
// Frees the stream object alone. The Sink and its string belong to Encode, which reads the string
// after the stream is closed.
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
  // The surface is valid only while the image lives and is not resized; freeing it leaves the
  // pixels alone. The const_cast is there because SDL takes a non-const pointer.
  return SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(image.rgba.data()), image.width, image.height, 32,
                                            image.width * 4, SDL_PIXELFORMAT_RGBA32);
}

bool Valid(const Bitmap& image, const char* what) {
  // The encoder reads height rows of width * 4 bytes straight from the borrowed buffer, so a
  // shorter buffer would be read past its end.
  if (image.Empty() || image.rgba.size() != static_cast<size_t>(image.width) * image.height * 4) {
    log::Error("codec: cannot encode {}: the image is empty or its size does not match", what);
    return false;
  }
  return true;
}

// Runs `save` on a borrowed surface and collects its output in a string. `save` must close the
// stream it is given, whether it succeeds or not, and return 0 on success.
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
  // Partial output of a failed save is dropped, and a save that reports success without writing a
  // byte counts as a failure too.
  if (rc != 0 || out.empty()) {
    log::Error("codec: {} encoding failed: {}", what, IMG_GetError());
    return std::nullopt;
  }
  return out;
}

}  // namespace

namespace {

// The first byte is the most significant: 00 00 01 00 gives 256. Widening before the shift keeps a
// top byte of 0x80 or more out of the sign bit of an int.
uint32_t Be32(const uint8_t* p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]; }
uint16_t Be16(const uint8_t* p) { return static_cast<uint16_t>(p[0] << 8 | p[1]); }

// A problem when the size is not one the game accepts.
std::string SizeProblem(int64_t w, int64_t h) {
  if (w <= 0 || h <= 0) return fmt::format("its header gives a size of {} x {}", w, h);
  // Both limits count: 8192 x 8192 has allowed sides but 67,108,864 pixels, so it is refused,
  // while 8192 x 7812 (63,995,904) passes. The sides are tested first, and the 64-bit product
  // cannot overflow.
  if (w > kMaxPictureSide || h > kMaxPictureSide || w * h > kMaxPicturePixels)
    return fmt::format("{} x {} is larger than the limit ({} on a side, {} pixels)", w, h, kMaxPictureSide,
                       kMaxPicturePixels);
  return {};
}

std::string ChunkName(const uint8_t* p) {
  std::string name;
  for (int i = 0; i < 4; ++i) {
    const char c = static_cast<char>(p[i]);
    // Bytes that are not letters are escaped, so damaged data cannot put control characters in the
    // log. An escaped name is longer than four characters and so never equals a real type such as
    // IHDR.
    name += (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ? std::string(1, c) : fmt::format("\\x{:02x}", p[i]);
  }
  return name;
}

void InspectPng(const uint8_t* b, size_t size, PictureInfo& info) {
  bool sawData = false;
  size_t pos = 8;
  for (bool first = true;; first = false) {
    if (pos == size) {
      info.problem = "it is cut short (no IEND chunk)";
      return;
    }
    // A chunk is a 4-byte length, a 4-byte type, the data and a 4-byte CRC, hence at least 12
    // bytes. `pos` never passes `size`, so the subtraction cannot wrap.
    if (size - pos < 12) {
      info.problem = fmt::format("it is cut short inside a chunk header at byte {}", pos);
      return;
    }
    const uint32_t length = Be32(b + pos);
    const std::string type = ChunkName(b + pos + 4);
    // Compared against what is left instead of adding to `pos`, so a huge length cannot wrap round
    // and pass.
    if (length > size - pos - 12) {
      info.problem = fmt::format("it is cut short: chunk {} at byte {} needs {} bytes, {} are left", type, pos,
                                 uint64_t(length) + 12, size - pos);
      return;
    }
    // The CRC covers type and data but not the length. For a 13-byte IHDR at byte 8 it covers
    // bytes 12 to 28, is stored at 29, and the next chunk starts at 33.
    if (engine::Crc32(b + pos + 4, length + 4) != Be32(b + pos + 8 + length)) {
      info.problem = fmt::format("chunk {} at byte {} fails its CRC (damaged data)", type, pos);
      return;
    }
    if (first) {
      if (type != "IHDR" || length != 13) {
        info.problem = fmt::format("its first chunk is {} of {} bytes, not the 13-byte IHDR", type, length);
        return;
      }
      // Width and height are the first two fields of the IHDR data. They are capped to fit an int,
      // while SizeProblem gets the uncapped values, so its message shows what the header really
      // says.
      info.width = static_cast<int>(std::min<uint32_t>(Be32(b + pos + 8), INT32_MAX));
      info.height = static_cast<int>(std::min<uint32_t>(Be32(b + pos + 12), INT32_MAX));
      info.problem = SizeProblem(Be32(b + pos + 8), Be32(b + pos + 12));
      if (!info.Ok()) return;
    } else if (type == "IHDR") {
      info.problem = fmt::format("a second IHDR chunk at byte {}", pos);
      return;
    }
    if (type == "IDAT") sawData = true;
    if (type == "IEND") break;  // anything after it is never read
    pos += 12 + length;
  }
  if (!sawData) info.problem = "it has no image data (no IDAT chunk)";
}

bool IsFrameMarker(uint8_t m) {
  // SOF0..SOF15 except DHT (C4), JPG (C8) and DAC (CC).
  return m >= 0xC0 && m <= 0xCF && m != 0xC4 && m != 0xC8 && m != 0xCC;
}

void InspectJpeg(const uint8_t* b, size_t size, PictureInfo& info) {
  constexpr int kMaxJpegScans = 100;
  bool sawFrame = false, sawScan = false;
  int scans = 0;
  // Starts just after the two-byte start marker, which Inspect has already matched.
  size_t pos = 2;
  for (;;) {
    if (pos >= size) {
      info.problem = "it is cut short (no end marker)";
      return;
    }
    if (b[pos] != 0xFF) {
      info.problem = fmt::format("byte {} should start a marker but is 0x{:02x}", pos, b[pos]);
      return;
    }
    while (pos < size && b[pos] == 0xFF) ++pos;  // fill bytes
    if (pos >= size) {
      info.problem = "it is cut short (no end marker)";
      return;
    }
    // From here `pos` is just past the marker code, which is why the messages give `pos - 2` as
    // the marker's place.
    const uint8_t marker = b[pos++];
    if (marker == 0xD9) break;                                   // EOI
    if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) continue;  // no length
    if (marker == 0xD8 || marker == 0x00) {
      info.problem = fmt::format("an unexpected marker 0xff{:02x} at byte {}", marker, pos - 2);
      return;
    }
    if (size - pos < 2) {
      info.problem = fmt::format("it is cut short inside the segment 0xff{:02x} at byte {}", marker, pos - 2);
      return;
    }
    // The length counts its own two bytes but not the marker. For a marker at byte 2 with length
    // 16, `pos` is 4 and the next marker is expected at 20; the message adds the marker's 2 bytes
    // to both figures.
    const size_t length = Be16(b + pos);
    if (length < 2 || length > size - pos) {
      info.problem = fmt::format("it is cut short: the segment 0xff{:02x} at byte {} needs {} bytes, {} are left", marker,
                                 pos - 2, length + 2, size - pos + 2);
      return;
    }
    if (IsFrameMarker(marker)) {
      // Length (2), sample precision (1), height (2), width (2) and component count (1) make 8
      // bytes. The check keeps the reads at offsets 3 and 5 inside the segment.
      if (length < 8) {
        info.problem = fmt::format("its frame header at byte {} is {} bytes long", pos - 2, length);
        return;
      }
      // Height comes before width in a JPEG frame header, the reverse of PNG.
      info.height = Be16(b + pos + 3);
      info.width = Be16(b + pos + 5);
      info.problem = SizeProblem(info.width, info.height);
      if (!info.Ok()) return;
      sawFrame = true;
    }
    // After a scan header this is the first byte of its compressed data, where the inner loop
    // below starts searching.
    pos += length;
    if (marker != 0xDA) continue;
    if (!sawFrame) {
      info.problem = "a scan comes before any frame header";
      return;
    }
    // A progressive picture has a dozen scans or so; a small file of thousands makes the
    // decoder go over the whole picture once for each.
    if (++scans > kMaxJpegScans) {
      info.problem = fmt::format("it has more than {} scans", kMaxJpegScans);
      return;
    }
    sawScan = true;
    // Entropy-coded data runs to the next marker; FF 00 is a stuffed byte, FF D0..D7 a restart.
    for (;;) {
      const void* ff = std::memchr(b + pos, 0xFF, size - pos);
      if (!ff) {
        // Moving to the end makes the outer loop report the missing end marker. The same goes for
        // a lone FF as the last byte, which has no code after it.
        pos = size;
        break;
      }
      pos = static_cast<size_t>(static_cast<const uint8_t*>(ff) - b);
      if (pos + 1 >= size) {
        pos = size;
        break;
      }
      const uint8_t next = b[pos + 1];
      if (next == 0x00 || (next >= 0xD0 && next <= 0xD7)) {
        pos += 2;
      } else if (next == 0xFF) {
        // Steps over one FF only, since the second may itself begin a marker: in FF FF D9 the next
        // round sees FF D9 and stops there.
        ++pos;
      } else {
        break;  // a marker: the loop above reads it
      }
    }
  }
  if (!sawFrame) info.problem = "it has no frame header";
  else if (!sawScan) info.problem = "it has no scan data";
}

}  // namespace

const char* FormatName(PictureFormat format) {
  switch (format) {
    case PictureFormat::Png: return "PNG";
    case PictureFormat::Jpeg: return "JPEG";
    case PictureFormat::Unknown: break;
  }
  return "unknown";
}

// Chooses the checker by the leading bytes. `format` stays set even when a problem is found, and
// the empty case comes first so that no byte of an empty view is read.
PictureInfo Inspect(std::string_view bytes) {
  static constexpr uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  PictureInfo info;
  const auto* b = reinterpret_cast<const uint8_t*>(bytes.data());
  const size_t size = bytes.size();
  if (size == 0) {
    info.problem = "it is empty (0 bytes)";
  } else if (size >= 8 && std::memcmp(b, kPngSignature, 8) == 0) {
    info.format = PictureFormat::Png;
    InspectPng(b, size, info);
  } else if (size >= 3 && b[0] == 0xFF && b[1] == 0xD8 && b[2] == 0xFF) {
    info.format = PictureFormat::Jpeg;
    InspectJpeg(b, size, info);
  } else {
    info.problem = fmt::format("it is not a PNG or JPEG picture ({} bytes)", size);
  }
  return info;
}

// The check comes before the decoder because SDL_image would act on the header's claims right
// away.
SDL_Surface* DecodeSurface(std::string_view bytes, std::string_view what) {
  const PictureInfo info = Inspect(bytes);
  if (!info.Ok()) {
    log::Warn("picture '{}' cannot be decoded: {}", what, info.problem);
    return nullptr;
  }
  InitOnce();
  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  // The 1 makes SDL_image close the stream on failure as well. The stream reads `bytes` in place,
  // so they must stay alive until the load returns.
  SDL_Surface* loaded = rw ? IMG_Load_RW(rw, 1) : nullptr;
  if (!loaded) {
    log::Warn("picture '{}' ({}, {} x {}) cannot be decoded: {}", what, FormatName(info.format), info.width,
              info.height, IMG_GetError());
    return nullptr;
  }
  return loaded;
}

std::optional<Bitmap> Decode(std::string_view bytes, std::string_view what) {
  SDL_Surface* loaded = DecodeSurface(bytes, what);
  if (!loaded) return std::nullopt;
  // RGBA32 means the byte order R, G, B, A in memory on any machine, which is the layout the
  // bitmap holds. The converted surface is separate, so the loaded one can be freed at once.
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(loaded);
  if (!rgba) {
    log::Warn("picture '{}' cannot be converted to RGBA: {}", what, SDL_GetError());
    return std::nullopt;
  }
  Bitmap image;
  image.Resize(rgba->w, rgba->h);
  SDL_LockSurface(rgba);
  const size_t row = static_cast<size_t>(rgba->w) * 4;
  // Copied row by row because a surface's pitch may include padding after the pixels, while the
  // bitmap's rows are tightly packed.
  for (int y = 0; y < rgba->h; ++y)
    std::memcpy(image.Pixel(0, y), static_cast<const uint8_t*>(rgba->pixels) + static_cast<size_t>(y) * rgba->pitch,
                row);
  SDL_UnlockSurface(rgba);
  SDL_FreeSurface(rgba);
  return image;
}

std::optional<Bitmap> DecodeFile(const std::string& path) {
  const auto bytes = files::ReadFile(path);  // logs why it cannot be read
  if (!bytes) return std::nullopt;
  return Decode(*bytes, path);
}

std::optional<std::string> EncodeJpeg(const Bitmap& image, int quality) {
  quality = std::clamp(quality, 1, 100);
  // The 1 passed to the save call closes the stream, as Encode requires; EncodePng does the same.
  return Encode(image, "JPEG", [quality](SDL_Surface* s, SDL_RWops* rw) { return IMG_SaveJPG_RW(s, rw, 1, quality); });
}

std::optional<std::string> EncodePng(const Bitmap& image) {
  return Encode(image, "PNG", [](SDL_Surface* s, SDL_RWops* rw) { return IMG_SavePNG_RW(s, rw, 1); });
}

bool SaveJpeg(const Bitmap& image, const std::string& path, int quality) {
  const auto bytes = EncodeJpeg(image, quality);
  // Nothing is written unless encoding succeeded, so a failed encode leaves an existing file as it
  // was.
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
  // Source pixels per output pixel: above 1 when shrinking, below 1 when enlarging.
  const float sx = static_cast<float>(src.width) / w;
  const float sy = static_cast<float>(src.height) / h;
  // Per-column source indices and weights, computed once.
  std::vector<int> x0(w), x1(w);
  std::vector<float> fx(w);
  for (int x = 0; x < w; ++x) {
    // Maps the centre of output column x to a source position. From 4 columns to 2, x = 0 gives
    // 0.5, an even mix of columns 0 and 1. From 2 to 4, x = 0 gives -0.25, which is clamped to 0.
    const float p = std::clamp((x + 0.5f) * sx - 0.5f, 0.0f, float(src.width - 1));
    x0[x] = static_cast<int>(p);
    // At the last source column there is no right neighbour, so the column is paired with itself.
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
        // Blends along the upper and lower rows, then between them. With 10 and 20 above, 30 and
        // 40 below, fx 0.5 and fy 0.25, the rows give 15 and 35 and the result is 20. Weights stay
        // within 0 to 1, so the result always fits a byte.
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
  // A negative stride also means tightly packed rows, not bottom-up ones. For w = 3 the default is
  // 9; a stride of 12 skips 3 padding bytes per row.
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

// Drops alpha without blending it into the colours. The rows come out packed at width * 3, so
// FromRgb with its default stride reads them back, with alpha 255.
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
