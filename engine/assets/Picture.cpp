/*
 * Turns encoded picture bytes into RGBA bitmaps, reads a PNG's size from its first 24 bytes, and
 * shrinks pictures to fit a limit. FitSize works out a target size and ScaleDown produces the
 * pixels; neither calls the other, so the caller carries the size across. ScaleDown takes an
 * integer path for an exact half and otherwise filters in two passes, using weights built once per
 * axis.
 */
#include "engine/assets/Picture.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>

#include "engine/storage/ImageCodec.h"

namespace engine {

bool DecodePicture(const uint8_t* data, size_t size, std::string_view what, Bitmap& out) {
  // Cleared first, so a failed decode leaves an empty bitmap and not the caller's previous
  // picture.
  out = Bitmap{};
  auto image = codec::Decode(std::string_view(reinterpret_cast<const char*>(data), data ? size : 0), what);
  if (!image) return false;  // logged, naming `what`
  out = std::move(*image);
  return true;
}

bool PngSize(const std::string& path, int* w, int* h) {
  // Signature (8 bytes), then IHDR: length (4), type (4), width (4), height (4).
  unsigned char head[24] = {};
  std::ifstream in(path, std::ios::binary);
  if (!in.read(reinterpret_cast<char*>(head), sizeof head)) return false;
  static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (std::memcmp(head, kSignature, 8) != 0 || std::memcmp(head + 12, "IHDR", 4) != 0) return false;
  // PNG integers are big-endian: bytes 00 00 01 00 read as 256.
  auto be = [&head](int at) {
    return (uint32_t(head[at]) << 24) | (uint32_t(head[at + 1]) << 16) | (uint32_t(head[at + 2]) << 8) |
           uint32_t(head[at + 3]);
  };
  const uint32_t pw = be(16), ph = be(20);
  // Tested while still unsigned, so a huge value cannot turn negative in the int conversions
  // below. On false, `w` and `h` are left untouched.
  if (pw == 0 || ph == 0 || pw > 8192 || ph > 8192) return false;
  *w = int(pw);
  *h = int(ph);
  return true;
}

void FitSize(int w, int h, int maxW, int maxH, int* outW, int* outH) {
  double scale = 1.0;
  // Each axis can only lower the scale, so the tighter limit wins: 400 x 300 into 200 x 200 takes
  // min(0.5, 0.667) and gives 200 x 150.
  if (maxW > 0 && w > maxW) scale = std::min(scale, double(maxW) / w);
  if (maxH > 0 && h > maxH) scale = std::min(scale, double(maxH) / h);
  if (scale >= 1.0) {
    *outW = w;
    *outH = h;
    return;
  }
  // Round, then clamp so rounding can never step over a limit.
  int fw = std::max(1, static_cast<int>(std::lround(w * scale)));
  // The floor of 1 matters for thin pictures: 1000 x 2 into a width of 100 scales the height to
  // 0.2, which rounds to 0 and is raised to 1.
  int fh = std::max(1, static_cast<int>(std::lround(h * scale)));
  if (maxW > 0) fw = std::min(fw, maxW);
  if (maxH > 0) fh = std::min(fh, maxH);
  *outW = fw;
  *outH = fh;
}

namespace {

// For one axis: the source samples under each destination sample, with their coverage.
struct Tap {
  // weights[k] belongs to source sample first + k.
  int first = 0;
  std::vector<float> weights;  // normalised to sum 1
};

// For 5 samples into 2 the step is 2.5: the first tap covers samples 0 to 2 with weights 1, 1,
// 0.5, normalised to 0.4, 0.4, 0.2; the second starts at sample 2 with 0.5, 1, 1.
std::vector<Tap> AreaTaps(int srcLen, int dstLen) {
  std::vector<Tap> taps(dstLen);
  const double step = double(srcLen) / dstLen;
  for (int i = 0; i < dstLen; ++i) {
    const double a = i * step, b = std::min<double>(srcLen, (i + 1) * step);
    const int first = static_cast<int>(std::floor(a));
    // ceil(b) - 1 leaves out a sample that starts exactly at b, and the min keeps the index inside
    // the source.
    const int last = std::min(srcLen - 1, static_cast<int>(std::ceil(b)) - 1);
    Tap& t = taps[i];
    t.first = first;
    double sum = 0;
    for (int s = first; s <= last; ++s) {
      const double w = std::min<double>(b, s + 1) - std::max<double>(a, s);
      t.weights.push_back(static_cast<float>(std::max(0.0, w)));
      sum += std::max(0.0, w);
    }
    for (float& w : t.weights) w = static_cast<float>(w / sum);
  }
  return taps;
}

// Exactly half in both directions (a full-canvas picture on a half-size window): 2 x 2 blocks
// in integers, the same result as the general filter at a fraction of its cost.
Bitmap HalveExactly(const Bitmap& src) {
  Bitmap dst;
  dst.Resize(src.width / 2, src.height / 2);
  for (int y = 0; y < dst.height; ++y) {
    const uint8_t* r0 = src.Pixel(0, 2 * y);
    const uint8_t* r1 = src.Pixel(0, 2 * y + 1);
    uint8_t* out = dst.Pixel(0, y);
    for (int x = 0; x < dst.width; ++x, r0 += 8, r1 += 8, out += 4) {
      const uint32_t a0 = r0[3], a1 = r0[7], a2 = r1[3], a3 = r1[7];
      const uint32_t sa = a0 + a1 + a2 + a3;
      // With no alpha at all there is no colour to average, and the division by `sa` below would
      // be by zero.
      if (sa == 0) {
        out[0] = out[1] = out[2] = out[3] = 0;
        continue;
      }
      for (int c = 0; c < 3; ++c) {
        // One opaque pixel of value 200 beside three clear ones gives 51000 / 255 = 200, so the
        // colour is kept, while alpha becomes (255 + 2) / 4 = 64.
        const uint32_t sum = r0[c] * a0 + r0[4 + c] * a1 + r1[c] * a2 + r1[4 + c] * a3;
        out[c] = static_cast<uint8_t>((sum + sa / 2) / sa);
      }
      out[3] = static_cast<uint8_t>((sa + 2) / 4);
    }
  }
  return dst;
}

}  // namespace

Bitmap ScaleDown(const Bitmap& src, int dstW, int dstH) {
  if (src.Empty() || dstW <= 0 || dstH <= 0 || (dstW >= src.width && dstH >= src.height)) return src;
  // Reached when at least one axis shrinks; the other is capped at the source, so 100 x 50 asked
  // for as 200 x 25 becomes 100 x 25.
  dstW = std::min(dstW, src.width);
  dstH = std::min(dstH, src.height);
  if (src.width == dstW * 2 && src.height == dstH * 2) return HalveExactly(src);
  const std::vector<Tap> tx = AreaTaps(src.width, dstW), ty = AreaTaps(src.height, dstH);

  // Horizontal pass into premultiplied floats (dstW x srcH), then vertical into bytes.
  std::vector<float> mid(static_cast<size_t>(dstW) * src.height * 4);
  for (int y = 0; y < src.height; ++y) {
    const uint8_t* row = src.Pixel(0, y);
    float* out = mid.data() + static_cast<size_t>(y) * dstW * 4;
    for (int x = 0; x < dstW; ++x) {
      const Tap& t = tx[x];
      float r = 0, g = 0, b = 0, a = 0;
      const uint8_t* p = row + static_cast<size_t>(t.first) * 4;
      for (float w : t.weights) {
        // Colour and alpha gather the same factor, so dividing one by the other after the second
        // pass gives the alpha-weighted mean.
        const float wa = w * p[3];
        r += wa * p[0];
        g += wa * p[1];
        b += wa * p[2];
        a += wa;
        p += 4;
      }
      out[x * 4 + 0] = r;
      out[x * 4 + 1] = g;
      out[x * 4 + 2] = b;
      out[x * 4 + 3] = a;
    }
  }
  Bitmap dst;
  dst.Resize(dstW, dstH);
  std::vector<float> acc(static_cast<size_t>(dstW) * 4);
  for (int y = 0; y < dstH; ++y) {
    std::fill(acc.begin(), acc.end(), 0.0f);
    const Tap& t = ty[y];
    for (size_t k = 0; k < t.weights.size(); ++k) {
      const float w = t.weights[k];
      const float* in = mid.data() + static_cast<size_t>(t.first + k) * dstW * 4;
      for (int i = 0; i < dstW * 4; ++i) acc[i] += w * in[i];
    }
    uint8_t* out = dst.Pixel(0, y);
    for (int x = 0; x < dstW; ++x) {
      const float a = acc[x * 4 + 3];
      if (a <= 0.0f) {
        out[x * 4 + 0] = out[x * 4 + 1] = out[x * 4 + 2] = out[x * 4 + 3] = 0;
        continue;
      }
      for (int c = 0; c < 3; ++c)
        out[x * 4 + c] = static_cast<uint8_t>(std::clamp(acc[x * 4 + c] / a + 0.5f, 0.0f, 255.0f));
      // The cast truncates, so 0.5 is added to round; the clamp absorbs float error just past 255.
      out[x * 4 + 3] = static_cast<uint8_t>(std::clamp(a + 0.5f, 0.0f, 255.0f));
    }
  }
  return dst;
}

}  // namespace engine
