#pragma once
// Picture decoding and fitting, safe to call from worker threads.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Bitmap.h"

namespace engine {

// Decodes PNG or JPEG by content into RGBA (codec::Decode: the layout and size are checked
// first). False, with one log line naming `what`, for empty, damaged or oversized pictures.
bool DecodePicture(const uint8_t* data, size_t size, std::string_view what, Bitmap& out);
inline bool DecodePicture(const std::vector<uint8_t>& bytes, std::string_view what, Bitmap& out) {
  return DecodePicture(bytes.data(), bytes.size(), what, out);
}

// The width and height in a PNG file's header (its first chunk), read without decoding, so a
// texture of the right size can be promised before the pixels exist. False for anything else
// (a JPEG, a short or damaged header, a side of 0 or over 8,192 pixels).
bool PngSize(const std::string& path, int* w, int* h);

// The size a w x h picture takes when it must fit inside maxW x maxH: never larger than the
// original, aspect ratio kept, at least 1 x 1. A limit of 0 (or less) leaves that axis free.
void FitSize(int w, int h, int maxW, int maxH, int* outW, int* outH);

// Area-averaging downscale (each destination pixel is the coverage-weighted mean of the source
// pixels under it, weighted by alpha so transparent edges do not darken). A target as large as
// the source, or larger, returns a copy.
Bitmap ScaleDown(const Bitmap& src, int dstW, int dstH);

}  // namespace engine
