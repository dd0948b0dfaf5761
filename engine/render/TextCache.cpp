/*
 * Turns strings into textures and remembers the results. Render builds a key from the inputs and
 * looks it up; on a miss RenderSurface gets fonts through Font, breaks the text with BreakLines,
 * draws fill and outline into one surface, and Render uploads that as a texture. Measure takes the
 * same path but keeps only the size, in a map of its own. Images are evicted in order of last use
 * through lru_ and index_, which must change together. Font may close another font to make room,
 * so a TTF_Font pointer should not be held across later Font calls.
 */
#include "engine/render/TextCache.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/render/Renderer.h"

namespace engine {

namespace {

// Bound on measured_: once it is reached Measure empties the whole map, so no order of use is
// tracked for sizes.
constexpr size_t kMaxMeasured = 4096;

int SizePx(float size) { return std::max(1, static_cast<int>(std::lround(size))); }
// Any positive outline is at least one pixel (0.2 gives 1); zero or negative means none.
int OutlinePx(float outline) { return outline > 0 ? std::max(1, static_cast<int>(std::lround(outline))) : 0; }

SDL_Color ToSdl(const Color& c) { return {c.R8(), c.G8(), c.B8(), c.A8()}; }

// Width in pixels of one unbroken line. A failed measurement counts as 0, which BreakLines takes
// as fitting, so its loops still end.
int LineWidth(TTF_Font* font, const std::string& s) {
  int w = 0, h = 0;
  if (s.empty() || TTF_SizeUTF8(font, s.c_str(), &w, &h) != 0) return 0;
  return w;
}

// Length in bytes of the UTF-8 sequence starting with this byte.
size_t Utf8Len(unsigned char c) {
  if (c < 0x80) return 1;
  if ((c >> 5) == 0x6) return 2;
  if ((c >> 4) == 0xE) return 3;
  if ((c >> 3) == 0x1E) return 4;
  // A stray continuation or invalid byte counts as one, so a caller stepping through the text
  // still moves forward.
  return 1;
}

int WrapAlign(TextAlign a) {
  switch (a) {
    case TextAlign::Center: return TTF_WRAPPED_ALIGN_CENTER;
    case TextAlign::Right: return TTF_WRAPPED_ALIGN_RIGHT;
    case TextAlign::Left: break;
  }
  return TTF_WRAPPED_ALIGN_LEFT;
}

void AppendKey(std::string& k, float v) {
  k += std::to_string(v);
  k += '\x1f';
}

}  // namespace

TextCache::TextCache(Renderer& renderer, size_t maxEntries) : renderer_(&renderer), maxEntries_(maxEntries) {
  if (TTF_Init() != 0) {
    log::Error("text: the font library could not start: {}", TTF_GetError());
  } else {
    ttfStarted_ = true;
  }
}

// Fonts have to be closed before TTF_Quit shuts the library down, and TTF_Quit is called only if
// TTF_Init succeeded here.
TextCache::~TextCache() {
  Clear();
  for (auto& [key, open] : fonts_) TTF_CloseFont(open.font);
  fonts_.clear();
  if (ttfStarted_) TTF_Quit();
}

// Drops images and sizes but keeps fonts, file bytes and the list of failed fonts, so a font that
// failed is not tried again. Textures still held by callers live on through their shared pointers.
void TextCache::Clear() {
  lru_.clear();
  index_.clear();
  measured_.clear();
}

void TextCache::SetLimit(size_t maxEntries) {
  maxEntries_ = maxEntries;
  Trim();
}

void TextCache::Trim() {
  while (lru_.size() > maxEntries_) {
    // The index entry goes first, because its key is read from the list entry that pop_back
    // destroys.
    index_.erase(lru_.back().key);
    lru_.pop_back();
  }
}

TTF_Font* TextCache::Font(const std::string& path, int size, int outline) {
  if (!ttfStarted_ || path.empty()) {
    // The set's insert reports whether the path is new, which limits the warning to once per path.
    if (failedFonts_.insert(path).second) log::Warn("text: no font given (or no font library); text is not drawn");
    return nullptr;
  }
  const FontKey key{path, size, outline};
  if (auto it = fonts_.find(key); it != fonts_.end()) {
    // The clock is a plain counter bumped on every use; the smallest lastUse marks the font to
    // close when the limit is reached.
    it->second.lastUse = ++useClock_;
    return it->second.font;
  }
  if (failedFonts_.count(path)) return nullptr;
  // The file is read once; every size opens from memory (best-fit text tries many sizes).
  auto file = files_.find(path);
  if (file == files_.end()) {
    size_t n = 0;
    void* data = SDL_LoadFile(path.c_str(), &n);
    // An empty file is treated as unreadable, though its buffer still has to be freed.
    if (!data || n == 0) {
      if (data) SDL_free(data);
      failedFonts_.insert(path);
      log::Warn("text: font '{}' could not be read ({}); its text is not drawn", path, SDL_GetError());
      return nullptr;
    }
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    file = files_.emplace(path, std::vector<uint8_t>(bytes, bytes + n)).first;
    SDL_free(data);
  }
  SDL_RWops* rw = SDL_RWFromConstMem(file->second.data(), static_cast<int>(file->second.size()));
  // The 1 hands rw over to SDL_ttf, which closes it along with the font, or at once if opening
  // fails.
  TTF_Font* f = rw ? TTF_OpenFontRW(rw, 1, size) : nullptr;
  if (!f) {
    failedFonts_.insert(path);
    files_.erase(file);
    log::Warn("text: font '{}' could not be opened ({}); its text is not drawn", path, TTF_GetError());
    return nullptr;
  }
  if (outline > 0) TTF_SetFontOutline(f, outline);
  // Room is made before the new font is added, so the map never exceeds kMaxOpenFonts and the font
  // just opened cannot be the one closed.
  if (fonts_.size() >= kMaxOpenFonts) {
    auto oldest = std::min_element(fonts_.begin(), fonts_.end(),
                                   [](const auto& a, const auto& b) { return a.second.lastUse < b.second.lastUse; });
    TTF_CloseFont(oldest->second.font);
    fonts_.erase(oldest);
  }
  fonts_.emplace(key, OpenFont{f, ++useClock_});
  return f;
}

std::string TextCache::BreakLines(TTF_Font* font, std::string_view text, int wrapPx) const {
  std::string out;
  size_t start = 0;
  bool firstLine = true;
  // A flag rather than a test for empty output, so that a leading blank line still gets its
  // newline: "\na" stays "\na".
  auto emit = [&](const std::string& line) {
    if (!firstLine) out += '\n';
    out += line;
    firstLine = false;
  };
  // The <= lets a final newline yield one last empty line: for "a\n" start reaches 2, the text's
  // size, and an empty paragraph is emitted.
  while (start <= text.size()) {
    const size_t nl = text.find('\n', start);
    std::string_view para = text.substr(start, nl == std::string_view::npos ? std::string_view::npos : nl - start);
    if (!para.empty() && para.back() == '\r') para.remove_suffix(1);
    if (wrapPx <= 0) {
      emit(std::string(para));
    } else {
      // Greedy word wrap; a word wider than the line is cut between characters.
      std::string line;
      size_t i = 0;
      while (i < para.size()) {
        size_t j = para.find(' ', i);
        if (j == std::string_view::npos) j = para.size();
        std::string word(para.substr(i, j - i));
        // With "aa bb cc", if "aa bb" fits and the whole does not, "aa bb" is emitted and "cc"
        // begins the next line. Spaces at the start of a line are dropped, since an empty line
        // takes the word alone.
        std::string candidate = line.empty() ? word : line + ' ' + word;
        if (LineWidth(font, candidate) <= wrapPx) {
          line = std::move(candidate);
        } else {
          if (!line.empty()) {
            emit(line);
            line.clear();
          }
          while (LineWidth(font, word) > wrapPx) {
            size_t cut = 0;
            std::string piece;
            while (cut < word.size()) {
              const size_t n = Utf8Len(static_cast<unsigned char>(word[cut]));
              std::string next = piece + word.substr(cut, n);
              // The first character is accepted even if it is wider than the line; otherwise
              // nothing would be cut and the outer loop would never end.
              if (!piece.empty() && LineWidth(font, next) > wrapPx) break;
              piece = std::move(next);
              cut += n;
            }
            emit(piece);
            word.erase(0, cut);
          }
          // What is left of a cut word stays open, so following words can join it on the same
          // line.
          line = std::move(word);
        }
        i = j + 1;
      }
      emit(line);
    }
    if (nl == std::string_view::npos) break;
    start = nl + 1;
  }
  return out;
}

SDL_Surface* TextCache::RenderSurface(std::string_view text, const TextStyle& style, int wrapPx, TextAlign align) {
  if (text.empty()) return nullptr;
  const int size = SizePx(style.size), outline = OutlinePx(style.outline);
  TTF_Font* fill = Font(style.font, size, 0);
  if (!fill) return nullptr;
  // Lines are broken once, with the fill font, so outline and fill break in the same places.
  const std::string lines = BreakLines(fill, text, wrapPx);
  if (lines.find_first_not_of('\n') == std::string::npos) return nullptr;
  const bool multi = lines.find('\n') != std::string::npos;
  auto draw = [&](TTF_Font* f, const Color& c) -> SDL_Surface* {
    if (multi) {
      // Alignment is state kept in the shared font, so it is set before each wrapped draw. The
      // wrap length of 0 below makes SDL_ttf break only at the newlines already placed.
      TTF_SetFontWrappedAlign(f, WrapAlign(align));
      return TTF_RenderUTF8_Blended_Wrapped(f, lines.c_str(), ToSdl(c), 0);
    }
    return TTF_RenderUTF8_Blended(f, lines.c_str(), ToSdl(c));
  };
  SDL_Surface* body = draw(fill, style.color);
  if (!body) {
    log::Warn("text: '{}' could not be rasterised: {}", std::string(text.substr(0, 40)), TTF_GetError());
    return nullptr;
  }
  if (outline <= 0) return body;
  TTF_Font* edge = Font(style.font, size, outline);
  SDL_Surface* under = edge ? draw(edge, style.outlineColor) : nullptr;
  if (!under) return body;
  // The outline picture is the glyphs grown by `outline` on every side; the fill sits on it.
  SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, std::max(under->w, body->w + 2 * outline),
                                                    std::max(under->h, body->h + 2 * outline), 32,
                                                    SDL_PIXELFORMAT_ARGB8888);
  if (out) {
    // The outline is copied, alpha included, because blending it onto the transparent surface
    // would darken its soft edges. The fill is then blended over it, shifted by the outline's
    // thickness.
    SDL_SetSurfaceBlendMode(under, SDL_BLENDMODE_NONE);
    SDL_BlitSurface(under, nullptr, out, nullptr);
    SDL_SetSurfaceBlendMode(body, SDL_BLENDMODE_BLEND);
    SDL_Rect at{outline, outline, body->w, body->h};
    SDL_BlitSurface(body, nullptr, out, &at);
  }
  SDL_FreeSurface(under);
  SDL_FreeSurface(body);
  return out;
}

TextImage TextCache::Render(std::string_view text, const TextStyle& style, int wrapPx, TextAlign align) {
  if (text.empty()) return {};
  if (wrapPx < 0) wrapPx = 0;
  std::string key(text);
  // The separator keeps neighbouring fields apart, so text "ab" with font "c" differs from "a"
  // with "bc".
  key += '\x1f';
  key += style.font;
  key += '\x1f';
  AppendKey(key, float(SizePx(style.size)));
  AppendKey(key, float(OutlinePx(style.outline)));
  const SDL_Color c = ToSdl(style.color), o = ToSdl(style.outlineColor);
  const uint32_t fill = (uint32_t(c.r) << 24) | (uint32_t(c.g) << 16) | (uint32_t(c.b) << 8) | c.a;
  const uint32_t edge = (uint32_t(o.r) << 24) | (uint32_t(o.g) << 16) | (uint32_t(o.b) << 8) | o.a;
  // The outline colour is left out when there is no outline, so styles differing only there share
  // one image.
  key += std::to_string(fill) + '\x1f' + (OutlinePx(style.outline) > 0 ? std::to_string(edge) : "") + '\x1f' +
         std::to_string(wrapPx) + '\x1f' + std::to_string(static_cast<int>(align));

  if (auto it = index_.find(key); it != index_.end()) {
    // Splicing moves the node without invalidating the iterator stored in index_.
    lru_.splice(lru_.begin(), lru_, it->second);
    return it->second->image;
  }
  TextImage img;
  if (SDL_Surface* s = RenderSurface(text, style, wrapPx, align)) {
    img.width = s->w;
    img.height = s->h;
    img.texture = renderer_->CreateTexture(s, "text:" + std::string(text.substr(0, 24)));
    SDL_FreeSurface(s);
    if (!img.texture) img = {};
  }
  // A missing font is remembered too, so its text costs nothing per frame.
  if (maxEntries_ > 0) {
    lru_.push_front(Entry{key, img});
    index_[key] = lru_.begin();
    // The new entry is at the front and the limit is at least 1 here, so trimming removes only
    // older ones.
    Trim();
  }
  return img;
}

Vec2 TextCache::Measure(std::string_view text, const TextStyle& style, int wrapPx) {
  if (text.empty()) return {};
  if (wrapPx < 0) wrapPx = 0;
  std::string key(text);
  key += '\x1f';
  key += style.font;
  key += '\x1f';
  key += std::to_string(SizePx(style.size)) + '\x1f' + std::to_string(OutlinePx(style.outline)) + '\x1f' +
         std::to_string(wrapPx);
  if (auto it = measured_.find(key); it != measured_.end()) return it->second;
  // Measured by rasterising, so the size is exactly that of the rendered picture.
  Vec2 size{};
  TextStyle plain = style;
  // Colour and alignment do not affect the size, so both are fixed here and absent from the key.
  plain.color = Color::White();
  if (SDL_Surface* s = RenderSurface(text, plain, wrapPx, TextAlign::Left)) {
    size = {float(s->w), float(s->h)};
    SDL_FreeSurface(s);
  }
  if (measured_.size() >= kMaxMeasured) measured_.clear();
  measured_.emplace(std::move(key), size);
  return size;
}

float TextCache::LineHeight(const TextStyle& style) {
  TTF_Font* f = Font(style.font, SizePx(style.size), 0);
  return f ? static_cast<float>(TTF_FontLineSkip(f)) : 0.0f;
}

}  // namespace engine
