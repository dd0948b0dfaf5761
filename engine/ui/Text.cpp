/*
 * Draws a string as one textured quad, from an image that the world's TextCache makes at the pixel
 * size needed and that is kept until one of its inputs changes. Measuring and fitting work in
 * pixels, and results are divided by the pixels per unit to return to layout units. OnDraw makes
 * the image when it is out of date; PrepareTexts does that work ahead of time within a budget.
 * Without a TextCache, text measures as zero and nothing is drawn.
 */
#include "engine/ui/Text.h"

#include <chrono>
#include <cmath>

#include "engine/scene/Node.h"
#include "engine/scene/World.h"
#if PASTELIA_HAVE_TEXT_CACHE && __has_include("engine/render/Renderer.h")
#include "engine/render/Renderer.h"
#define PASTELIA_HAVE_RENDERER 1
#else
#define PASTELIA_HAVE_RENDERER 0
#endif

namespace engine {

// Changes ASCII and two-byte Latin-1 letters and copies all other bytes, so the result has the
// same length as the input. For example C3 A9 (é) becomes C3 89 (É).
std::string Utf8ToUpper(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    if (c >= 'a' && c <= 'z') {
      out.push_back(static_cast<char>(c - 32));
    } else if (c == 0xC3 && i + 1 < s.size()) {
      // U+00E0..U+00FE are the lower-case Latin-1 letters (but U+00F7, the division sign);
      // their upper case is 0x20 lower, in the same second byte.
      unsigned char d = static_cast<unsigned char>(s[i + 1]);
      if (d >= 0xA0 && d <= 0xBE && d != 0xB7) d = static_cast<unsigned char>(d - 0x20);
      out.push_back(static_cast<char>(c));
      out.push_back(static_cast<char>(d));
      ++i;
    } else {
      out.push_back(static_cast<char>(c));
    }
  }
  return out;
}

void Text::SetText(std::string text) {
  if (text == text_) return;
  text_ = std::move(text);
  // A new text can have a new preferred size. The image needs no reset, because Rasterise compares
  // the text it was made from.
  layout::MarkDirty(node());
}

std::string Text::DisplayText() const { return upperCase ? Utf8ToUpper(text_) : text_; }

float Text::PixelsPerUnit() const {
#if PASTELIA_HAVE_RENDERER
  if (auto* r = world().Get<Renderer>()) {
    const float ppu = r->PixelsPerUnit();
    // Callers divide by this value, so zero or less is not passed on.
    if (ppu > 0) return ppu;
  }
#endif
  return 1;
}

Vec2 Text::MeasurePx(std::string_view s, float sizePx, int wrapPx) const {
#if PASTELIA_HAVE_TEXT_CACHE
  if (auto* cache = world().Get<TextCache>(); cache && !s.empty()) {
    TextStyle st;
    st.font = font;
    st.size = sizePx;
    // The outline shrinks and grows with the font: width 2 at font size 40 measures as 4 pixels
    // when the text is 80 pixels high.
    st.outline = outlineWidth > 0 ? outlineWidth * (sizePx / std::max(1e-3f, fontSize)) : 0;
    return cache->Measure(s, st, wrapPx);
  }
#else
  (void)s;
  (void)sizePx;
  (void)wrapPx;
#endif
  return {};
}

float Text::FitSizePx(std::string_view s, float ppu, Vec2 rectSize) const {
  const float maxPx = fontSize * ppu;
  if (!bestFit) return maxPx;
  const int wrapPx = wrap ? static_cast<int>(rectSize.x * ppu) : 0;
  const float minPx = minFontSize * ppu;
  // A search can measure the text many times, so the last result is kept with the inputs compared
  // here.
  if (fitKey_.text == s && fitKey_.font == font && fitKey_.maxPx == maxPx && fitKey_.minPx == minPx &&
      fitKey_.w == rectSize.x && fitKey_.h == rectSize.y && fitKey_.wrap == wrap)
    return fitPx_;
  FitInputs key{std::string(s), font, maxPx, minPx, rectSize.x, rectSize.y, wrap};
  const Vec2 limit = rectSize * ppu;
  auto fits = [&](float px) {
    const Vec2 m = MeasurePx(s, px, wrapPx);
    return m.x <= limit.x + 0.5f && m.y <= limit.y + 0.5f;
  };
  // The smallest size is the answer even when it does not fit, so long text may still spill out of
  // its rectangle.
  float best = std::max(1.0f, std::min(minFontSize * ppu, maxPx));
  if (fits(maxPx)) {
    best = maxPx;
  } else {
    // Whole pixel sizes between the smallest allowed and the largest.
    int lo = static_cast<int>(std::ceil(best)), hi = static_cast<int>(std::floor(maxPx));
    while (lo < hi) {
      // Rounded up, or lo would stay the same when hi is lo + 1 and the loop would not end. With
      // sizes 10 to 40 and 23 the largest that fits, mid runs 25, 17, 21, 23, 24 and lo ends at
      // 23.
      const int mid = (lo + hi + 1) / 2;
      if (fits(static_cast<float>(mid))) lo = mid;
      else hi = mid - 1;
    }
    best = std::max(best, static_cast<float>(lo));
  }
  fitKey_ = std::move(key);
  fitPx_ = best;
  return best;
}

float Text::EffectiveFontSize() const {
  const float ppu = PixelsPerUnit();
  return FitSizePx(DisplayText(), ppu, node().Size()) / ppu;
}

Vec2 Text::TextSize() const {
  const float ppu = PixelsPerUnit();
  const std::string s = DisplayText();
  const Vec2 size = node().Size();
  const int wrapPx = wrap ? static_cast<int>(size.x * ppu) : 0;
  return MeasurePx(s, FitSizePx(s, ppu, size), wrapPx) / ppu;
}

// Uses the full font size even with bestFit, since the fitted size depends on the rectangle that
// layout is still deciding. The height wraps at the node's present width, so that width has to be
// set first.
float Text::LayoutPreferredSize(int axis) const {
  const float ppu = PixelsPerUnit();
  const std::string s = DisplayText();
  if (axis == 0) return MeasurePx(s, fontSize * ppu, 0).x / ppu;
  const int wrapPx = wrap ? static_cast<int>(node().Size().x * ppu) : 0;
  return MeasurePx(s, fontSize * ppu, wrapPx).y / ppu;
}

bool Text::Rasterise() {
#if PASTELIA_HAVE_TEXT_CACHE
  auto* cache = world().Get<TextCache>();
  if (!cache || text_.empty()) return false;
  const float ppu = PixelsPerUnit();
  const Rect r = node().LocalRect();
  std::string s = DisplayText();
  const float sizePx = FitSizePx(s, ppu, {r.w, r.h});
  const int wrapPx = wrap ? static_cast<int>(r.w * ppu) : 0;
  // With an outline the colours are baked into the image (a tint would colour the outline
  // too); without one the text is white and the quad's colour tints it.
  const bool baked = outlineWidth > 0;
  // The baked colour is opaque because OnDraw puts the alpha on the quad; a fade then needs no new
  // image.
  const Color inkColor = baked ? (color * tint).WithAlpha(1) : Color::White();
  const Color inkOutline = baked ? outlineColor : Color::Black();
  const float outlinePx = baked ? outlineWidth * ppu * (sizePx / std::max(1e-3f, fontSize * ppu)) : 0;

  Raster& ra = raster_;
  // False means that no image was made in this call. A missing texture does not count as a match,
  // so a render that gave none is tried again next time.
  if (ra.texture && ra.text == s && ra.font == font && ra.sizePx == sizePx && ra.outlinePx == outlinePx &&
      ra.color == inkColor && ra.outline == inkOutline && ra.wrapPx == wrapPx && ra.align == alignment)
    return false;
  TextStyle st;
  st.font = font;
  st.size = sizePx;
  st.color = inkColor;
  st.outline = outlinePx;
  st.outlineColor = inkOutline;
  const TextImage img = cache->Render(s, st, wrapPx, alignment);
  // `s` is moved away only now, after Render has read it.
  ra.text = std::move(s);
  ra.font = font;
  ra.sizePx = sizePx;
  ra.outlinePx = outlinePx;
  ra.color = inkColor;
  ra.outline = inkOutline;
  ra.wrapPx = wrapPx;
  ra.align = alignment;
  ra.texture = img.texture;
  ra.width = img.width;
  ra.height = img.height;
  return true;
#else
  return false;
#endif
}

bool Text::Prepare() { return Rasterise(); }

void Text::OnDraw(DrawContext& ctx) {
#if PASTELIA_HAVE_TEXT_CACHE
  auto* cache = world().Get<TextCache>();
  if (!cache || text_.empty()) return;
  const Color drawn = DrawColor(ctx.alpha);
  if (drawn.a <= 0) return;
  Rasterise();
  const Raster& ra = raster_;
  if (!ra.texture || ra.width <= 0 || ra.height <= 0) return;

  const float ppu = PixelsPerUnit();
  const Rect r = node().LocalRect();
  // The image is in pixels and the quad in layout units. An image larger than the rectangle is not
  // shrunk: centred, 140 units in 100 start 20 before the left edge.
  const float w = ra.width / ppu, h = ra.height / ppu;
  float x = r.x, y = r.y;
  switch (alignment) {
    case TextAlign::Left: x = r.x; break;
    case TextAlign::Center: x = r.x + (r.w - w) * 0.5f; break;
    case TextAlign::Right: x = r.x + r.w - w; break;
  }
  switch (verticalAlignment) {
    case VerticalAlign::Top: y = r.y + r.h - h; break;
    case VerticalAlign::Middle: y = r.y + (r.h - h) * 0.5f; break;
    case VerticalAlign::Bottom: y = r.y; break;
  }
  const bool baked = outlineWidth > 0;
  // Baked images already hold the colour, so white keeps it from being applied twice.
  const Color quad = baked ? Color(1, 1, 1, drawn.a) : drawn;
  EmitQuad(ctx, {x, y, w, h}, ra.texture, {0, 0, static_cast<float>(ra.width), static_cast<float>(ra.height)}, quad);
#else
  (void)ctx;
#endif
}

// Walks the tree depth first, parents before children. On false, call it again: finished texts
// pass quickly and the walk gets further. False means the budget ran out at a text, which may
// itself already be up to date.
bool PrepareTexts(Node& root, double budgetMs) {
  const auto start = std::chrono::steady_clock::now();
  auto spent = [start] {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  };
  bool done = true, worked = false;
  // A lambda cannot name itself, so it is handed in as `self` to recurse.
  auto visit = [&](auto& self, Node& n) -> void {
    for (const auto& c : n.components()) {
      auto* t = dynamic_cast<Text*>(c.get());
      if (!t) continue;
      // At least one text a call that has work; texts already made cost only their check.
      if (worked && spent() >= budgetMs) {
        done = false;
        return;
      }
      worked = t->Prepare() || worked;
    }
    for (size_t i = 0; i < n.ChildCount() && done; ++i) self(self, *n.Child(i));
  };
  visit(visit, root);
  return done;
}

}  // namespace engine
