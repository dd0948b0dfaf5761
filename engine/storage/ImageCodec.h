#pragma once
// Picture coding between bytes/files and engine::Bitmap (RGBA8), on SDL_image.
//
// Decoding goes by the bytes' content, not the file name: a ".png" file holding JPEG data
// decodes as JPEG. Failures are logged and answered with nullopt / false.
// All functions are safe to call from worker threads.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Bitmap.h"

namespace engine::codec {

std::optional<Bitmap> Decode(std::string_view bytes);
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
