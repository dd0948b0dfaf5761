#pragma once
// Picture coding between bytes/files and engine::Bitmap (RGBA8), on SDL_image.
//
// Decoding goes by the bytes' content, not the file name: a ".png" file holding JPEG data
// decodes as JPEG. Only PNG and JPEG are read, and only after Inspect has passed them.
// Failures are logged (one line naming the picture) and answered with nullopt / false.
// All functions are safe to call from worker threads.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Bitmap.h"

struct SDL_Surface;

namespace engine::codec {

enum class PictureFormat { Unknown, Png, Jpeg };

// What a picture's header and layout say, read without decoding a pixel.
struct PictureInfo {
  PictureFormat format = PictureFormat::Unknown;
  int width = 0;
  int height = 0;
  std::string problem;  // why the bytes must not reach a decoder; empty when they may
  bool Ok() const { return problem.empty(); }
};

// Far beyond anything the game ships, and small enough that a forged header cannot make the
// decoder ask for gigabytes.
constexpr int kMaxPictureSide = 8192;
constexpr int64_t kMaxPicturePixels = 64'000'000;

// Checks the layout a decoder relies on, since SDL_image's PNG reader spins for ever on a
// stream that ends inside a chunk and allocates whatever a header claims. PNG: signature,
// IHDR first, every chunk inside the file with a matching CRC, IDAT present, IEND reached.
// JPEG: start marker, every segment inside the file, a frame header before the first scan,
// scan data (at most 100 scans) and the end marker. Either: a size of at least 1 x 1 within the limits above.
PictureInfo Inspect(std::string_view bytes);
const char* FormatName(PictureFormat format);

// Inspect, then SDL_image: the surface in whatever format the decoder made (the caller frees
// it), or null with one log line naming `what`.
SDL_Surface* DecodeSurface(std::string_view bytes, std::string_view what);

std::optional<Bitmap> Decode(std::string_view bytes, std::string_view what = "picture");
std::optional<Bitmap> DecodeFile(const std::string& path);

// JPEG keeps no alpha: the colour channels are written as they are (composite onto a
// background first if transparency matters). Quality 1..100.
constexpr int kDefaultJpegQuality = 75;
std::optional<std::string> EncodeJpeg(const Bitmap& image, int quality = kDefaultJpegQuality);
std::optional<std::string> EncodePng(const Bitmap& image);
// Encoded and then written with files::WriteFileAtomic.
bool SaveJpeg(const Bitmap& image, const std::string& path, int quality = kDefaultJpegQuality);
bool SavePng(const Bitmap& image, const std::string& path);

// Bilinear resampling to exactly w x h (pixel centres aligned, edges clamped). An empty
// source or a size below 1 gives an empty image.
Bitmap StretchResize(const Bitmap& src, int w, int h);

// Packed RGB rows (stride = bytes per row, 0 for w * 3) to RGBA with alpha 255, and back.
Bitmap FromRgb(const uint8_t* rgb, int w, int h, int stride = 0);
std::vector<uint8_t> ToRgb(const Bitmap& image);

}  // namespace engine::codec
