#pragma once
// Text rasterised by SDL_ttf into textures, cached by everything that changes the pixels
// (string, font, size, colours, outline, wrap width, alignment) with a bound on the number of
// images kept. A font file is read once; it is opened once per (size, outline), keeping the
// most recently used sizes. A font that cannot be read is logged once and renders nothing.
#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Texture.h"

typedef struct _TTF_Font TTF_Font;
struct SDL_Surface;

namespace engine {

class Renderer;

enum class TextAlign { Left, Center, Right };

struct TextStyle {
  std::string font;  // font file path
  float size = 32;   // pixels (rounded to whole pixels)
  Color color = Color::White();
  float outline = 0;  // pixels; 0 for none
  Color outlineColor = Color::Black();
};

struct TextImage {
  TexturePtr texture;  // null for empty text or a missing font
  int width = 0, height = 0;
};

class TextCache {
 public:
  explicit TextCache(Renderer& renderer, size_t maxEntries = 256);
  ~TextCache();
  TextCache(const TextCache&) = delete;
  TextCache& operator=(const TextCache&) = delete;

  // wrapPx > 0 breaks lines at that width (words first, then characters); '\n' always breaks.
  TextImage Render(std::string_view text, const TextStyle& style, int wrapPx = 0, TextAlign align = TextAlign::Left);
  // Pixel size of what Render gives for the same text, size, outline and wrap.
  Vec2 Measure(std::string_view text, const TextStyle& style, int wrapPx = 0);
  // Distance between baselines; 0 for a missing font.
  float LineHeight(const TextStyle& style);

  void Clear();
  size_t Size() const { return lru_.size(); }
  void SetLimit(size_t maxEntries);
  // Fonts open now, and the most kept open (tests look at them).
  static constexpr size_t kMaxOpenFonts = 48;
  size_t FontCount() const { return fonts_.size(); }

 private:
  struct Entry {
    std::string key;
    TextImage image;
  };
  using FontKey = std::tuple<std::string, int, int>;  // path, size, outline

  TTF_Font* Font(const std::string& path, int size, int outline);
  // Lines of `text` as drawn, joined by '\n'.
  std::string BreakLines(TTF_Font* font, std::string_view text, int wrapPx) const;
  // The composed picture (outline under fill), or null.
  SDL_Surface* RenderSurface(std::string_view text, const TextStyle& style, int wrapPx, TextAlign align);
  void Trim();

  Renderer* renderer_;
  bool ttfStarted_ = false;
  size_t maxEntries_;
  struct OpenFont {
    TTF_Font* font = nullptr;
    uint64_t lastUse = 0;
  };
  std::map<FontKey, OpenFont> fonts_;
  std::map<std::string, std::vector<uint8_t>> files_;  // font files in memory, by path
  uint64_t useClock_ = 0;
  std::set<std::string> failedFonts_;  // logged once each
  std::list<Entry> lru_;               // most recently used first
  std::unordered_map<std::string, std::list<Entry>::iterator> index_;
  std::unordered_map<std::string, Vec2> measured_;
};

}  // namespace engine
