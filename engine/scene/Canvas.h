#pragma once
// A screen canvas: a root rectangle in layout units whose size follows the window's aspect
// ratio by the multi-screen rule, drawn with its own sorting order.
#include "engine/core/Math.h"
#include "engine/scene/Node.h"
#include "engine/scene/DrawContext.h"

namespace engine {

// The multi-screen rule: the reference canvas (refW x refH) keeps its width on screens
// narrower than its aspect (the height grows) and its height otherwise (the width grows).
inline Vec2 CanvasSizeFor(float pixelW, float pixelH, float refW = 1080, float refH = 1920) {
  if (pixelW <= 0 || pixelH <= 0) return {refW, refH};
  const float a = pixelW / pixelH;
  if (refW / refH > a) return {refW, refW / a};
  return {a * refH, refH};
}

// The shapes (width / height) a game's layouts hold; 0 leaves that side open. An output
// outside the range shows the canvas at the nearest shape in it, centred, with bars beside it
// (a wider output: pillarbox) or above and below it (a narrower one: letterbox).
struct AspectRange {
  float narrowest = 0;
  float widest = 0;
  float Clamp(float aspect) const {
    if (narrowest > 0 && aspect < narrowest) return narrowest;
    if (widest > 0 && aspect > widest) return widest;
    return aspect;
  }
};

// The pixels of a pixelW x pixelH output that the canvas covers: all of them within the
// range, else the largest centred rectangle of the nearest supported shape.
inline Vec2 ShownPixelSize(float pixelW, float pixelH, AspectRange range) {
  if (pixelW <= 0 || pixelH <= 0) return {pixelW, pixelH};
  const float a = pixelW / pixelH, shown = range.Clamp(a);
  if (shown < a) return {pixelH * shown, pixelH};
  if (shown > a) return {pixelW, pixelW / shown};
  return {pixelW, pixelH};
}

class Canvas : public Component {
 public:
  int sortingOrder = 0;
  Vec2 referenceSize{1080, 1920};

  // Resizes the canvas rectangle for a screen of this many pixels.
  void Fit(float pixelW, float pixelH) {
    const Vec2 s = CanvasSizeFor(pixelW, pixelH, referenceSize.x, referenceSize.y);
    node().SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    node().SetSizeDelta(s);
  }
  Vec2 Size() const { return node().sizeDelta(); }

  void OnPushDraw(DrawContext& ctx) override { ctx.sortingOrder = sortingOrder; }
  void OnPushRaycast(RaycastContext& ctx) override { ctx.sortingOrder = sortingOrder; }
};

}  // namespace engine
