#pragma once
// A line or block of text in the node's rectangle. The size is in layout units; the text is
// rasterised at size x the renderer's pixels per layout unit, so it stays sharp at any window
// size, and re-rasterised only when the string, style, wrap width or scale change. Colour
// changes without an outline only tint the cached image.
//
// Without a TextCache service (pure logic tests) a Text measures as zero and draws nothing.
#include <string>
#include <string_view>

#if __has_include("engine/render/TextCache.h")
#include "engine/render/TextCache.h"
#define PASTELIA_HAVE_TEXT_CACHE 1
#else
namespace engine {
enum class TextAlign { Left, Center, Right };
}
#define PASTELIA_HAVE_TEXT_CACHE 0
#endif
#include "engine/render/Texture.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutElement.h"

namespace engine {

class Text : public Graphic, public ILayoutSource {
 public:
  enum class VerticalAlign { Top, Middle, Bottom };

  std::string font;  // font file path, as the TextCache loads it
  float fontSize = 32;
  TextAlign alignment = TextAlign::Left;
  VerticalAlign verticalAlignment = VerticalAlign::Middle;
  bool wrap = false;  // break lines at the rectangle's width
  Color outlineColor = Color::Black();
  float outlineWidth = 0;  // layout units; 0 for none
  bool upperCase = false;  // shown upper-cased; text() keeps what was set
  // Shrinks the size (not below minFontSize) until the text fits the rectangle.
  bool bestFit = false;
  float minFontSize = 10;

  Text() { raycastTarget = false; }

  const std::string& text() const { return text_; }
  // Layout groups and fitters around the text follow on their next LateUpdate.
  void SetText(std::string text);
  std::string DisplayText() const;

  // Font size used after best fit.
  float EffectiveFontSize() const;
  // Layout size of the text as drawn (zero without a TextCache).
  Vec2 TextSize() const;
  float LayoutPreferredSize(int axis) const override;

  void OnDraw(DrawContext& ctx) override;
  // Rasterises the text now as its next draw would (same size, wrap, colours), so the frame
  // that first shows it finds it made: for a screen built hidden. True when it had work.
  bool Prepare();

 private:
  float PixelsPerUnit() const;
  // Makes raster_ match the text as it stands; true when it rendered.
  bool Rasterise();
  struct Raster {
    std::string text;
    std::string font;
    float sizePx = 0, outlinePx = 0;
    Color color, outline;
    int wrapPx = 0;
    TextAlign align = TextAlign::Left;
    TexturePtr texture;
    int width = 0, height = 0;
  };
  Vec2 MeasurePx(std::string_view s, float sizePx, int wrapPx) const;
  float FitSizePx(std::string_view s, float ppu, Vec2 rectSize) const;

  std::string text_;
  Raster raster_;
  // Best fit is searched again only when its inputs change.
  // The inputs of the last fitted size, compared as they are: a text drawn every frame asks
  // again each time, and building a string key of them cost more than the draw itself.
  struct FitInputs {
    std::string text, font;
    float maxPx = -1, minPx = -1, w = -1, h = -1;
    bool wrap = false;
    bool operator==(const FitInputs&) const = default;
  };
  mutable FitInputs fitKey_;
  mutable float fitPx_ = 0;
};

// Prepares the texts under `root` (itself included, active or not) until about `budgetMs`
// went on it; true once all of them are. Call it frame after frame to spread the work.
bool PrepareTexts(Node& root, double budgetMs);

// Upper case for ASCII and the Latin-1 letters; other characters pass unchanged.
std::string Utf8ToUpper(std::string_view s);

}  // namespace engine
