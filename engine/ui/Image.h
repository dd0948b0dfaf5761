#pragma once
// A sprite, or a solid colour when there is none, drawn in the node's rectangle.
//   Simple: the sprite stretched over the rectangle (or fitted inside it with preserveAspect).
//   Sliced: nine pieces; the corners keep their size, the edges and centre stretch. Border
//           sizes follow the sprite's pixels-per-unit setting: at the usual 100 a border of
//           N pixels is N layout units (divided by pixelsPerUnitMultiplier).
//   Filled: a part of the sprite shown by fillAmount (progress bars, countdown rings).
#include "engine/render/Texture.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutElement.h"

namespace engine {

class Image : public Graphic, public ILayoutSource {
 public:
  enum class Type { Simple, Sliced, Filled };
  enum class FillMethod { Horizontal, Vertical, Radial360 };
  // Fill origins. Horizontal: 0 left, 1 right. Vertical: 0 bottom, 1 top.
  // Radial360: 0 bottom, 1 right, 2 top, 3 left.

  // Layout units per world unit; a sprite at this many pixels per unit maps 1 pixel to 1 unit.
  static constexpr float kReferencePixelsPerUnit = 100;

  SpritePtr sprite;
  Type type = Type::Simple;
  bool preserveAspect = false;
  // With preserveAspect: cover the whole rectangle (the picture overflows it on one axis, placed
  // by the pivot) instead of fitting inside it. For backgrounds on screens of other shapes.
  bool coverRect = false;
  FillMethod fillMethod = FillMethod::Horizontal;
  int fillOrigin = 0;
  bool fillClockwise = true;
  float fillAmount = 1;
  float pixelsPerUnitMultiplier = 1;

  // Layout units one sprite pixel covers.
  float PixelScale() const;
  // Sizes the rectangle to the sprite's own size.
  void SetNativeSize();

  void OnDraw(DrawContext& ctx) override;
  float LayoutPreferredSize(int axis) const override;

 private:
  void DrawSimple(DrawContext& ctx, const Rect& r, const Color& c) const;
  void DrawSliced(DrawContext& ctx, const Rect& r, const Color& c) const;
  void DrawFilled(DrawContext& ctx, const Rect& r, const Color& c) const;
  void DrawRadial(DrawContext& ctx, const Rect& r, const Rect& src, const Color& c) const;
  Rect FittedRect(const Rect& r) const;
  bool HasSprite() const { return sprite && sprite->Valid(); }
};

// Whether an Image under `root` (itself included, active or not) has a picture whose pixels
// have not arrived yet (Texture::Pending): what a screen waits for before it shows.
bool PicturesPending(const Node& root);

}  // namespace engine
