/*
 * Draws a sprite or plain colour in the node's rectangle and reports the size it would like.
 * OnDraw works out the colour and rectangle once, then picks one path: simple, sliced and straight
 * fills end in EmitQuad, while a radial fill builds its own triangle mesh. PixelScale converts
 * sprite pixels to layout units for native size, preferred size and sliced borders alike, so these
 * stay in step. PicturesPending stands apart and walks a node tree looking for textures still
 * loading.
 */
#include "engine/ui/Image.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/scene/Node.h"

namespace engine {

float Image::PixelScale() const {
  // Zero or negative settings fall back to the defaults, which keeps the divisor positive. A
  // sprite at 200 pixels per unit gives a scale of 0.5, and so does one at 100 with a multiplier
  // of 2.
  const float ppu = (sprite && sprite->pixelsPerUnit > 0 ? sprite->pixelsPerUnit : kReferencePixelsPerUnit) *
                    (pixelsPerUnitMultiplier > 0 ? pixelsPerUnitMultiplier : 1.0f);
  return kReferencePixelsPerUnit / ppu;
}

void Image::SetNativeSize() {
  if (!HasSprite()) return;
  const float s = PixelScale();
  node().SetSize({sprite->region.w * s, sprite->region.h * s});
}

float Image::LayoutPreferredSize(int axis) const {
  if (!HasSprite() || type == Type::Sliced) {
    // A sliced image wants at least its borders.
    if (!HasSprite()) return 0;
    const float s = PixelScale();
    // Borders are stored left, bottom, right, top, so the width uses entries 0 and 2 and the
    // height 1 and 3.
    return axis == 0 ? (sprite->border[0] + sprite->border[2]) * s : (sprite->border[1] + sprite->border[3]) * s;
  }
  return (axis == 0 ? sprite->region.w : sprite->region.h) * PixelScale();
}

Rect Image::FittedRect(const Rect& r) const {
  if (!preserveAspect || !HasSprite() || r.w <= 0 || r.h <= 0) return r;
  const float aspect = sprite->region.w / sprite->region.h;
  const Vec2 pv = node().pivot();
  // For a square sprite in a 200 by 100 rectangle, fitting gives 100 by 100 and covering gives 200
  // by 200. The pivot then shares out the difference, which is negative when covering, so a
  // centred picture overflows evenly on both sides.
  Rect out = r;
  // Fitting keeps the axis the rectangle is short on; covering keeps the other one.
  if ((r.w / r.h > aspect) != coverRect) {
    out.w = r.h * aspect;
    out.x += (r.w - out.w) * pv.x;
  } else {
    out.h = r.w / aspect;
    out.y += (r.h - out.h) * pv.y;
  }
  return out;
}

void Image::OnDraw(DrawContext& ctx) {
  const Color c = DrawColor(ctx.alpha);
  // The radial path never reaches EmitQuad and its transparency check, so invisible images are
  // dropped here for every type. The empty-rectangle check below likewise protects DrawRadial,
  // which divides by the width and height.
  if (c.a <= 0) return;
  const Rect r = node().LocalRect();
  if (r.w <= 0 || r.h <= 0) return;
  // A sliced image whose sprite has no slices to cut falls through to DrawSimple and is stretched
  // over the whole rectangle, ignoring preserveAspect.
  if (type == Type::Sliced && HasSprite() && sprite->Sliced()) DrawSliced(ctx, r, c);
  else if (type == Type::Filled) DrawFilled(ctx, FittedRect(r), c);
  else DrawSimple(ctx, type == Type::Sliced ? r : FittedRect(r), c);
}

void Image::DrawSimple(DrawContext& ctx, const Rect& r, const Color& c) const {
  if (HasSprite()) EmitQuad(ctx, r, sprite->texture, sprite->region, c);
  else EmitQuad(ctx, r, nullptr, {}, c);
}

void Image::DrawSliced(DrawContext& ctx, const Rect& r, const Color& c) const {
  const Sprite& s = *sprite;
  const float k = PixelScale();
  float bl = s.border[0] * k, bb = s.border[1] * k, br = s.border[2] * k, bt = s.border[3] * k;
  // A rectangle smaller than its borders squeezes them rather than turning the pieces inside out.
  if (bl + br > r.w && bl + br > 0) {
    // Both borders shrink by the same factor: 30 + 30 in a width of 40 become 20 + 20, leaving a
    // centre of zero width that the loop skips. The source cuts stay unscaled, so the corners show
    // whole but smaller.
    const float f = r.w / (bl + br);
    bl *= f;
    br *= f;
  }
  if (bb + bt > r.h && bb + bt > 0) {
    const float f = r.h / (bb + bt);
    bb *= f;
    bt *= f;
  }
  const Rect& g = s.region;
  const float xs[4] = {r.x, r.x + bl, r.x + r.w - br, r.x + r.w};
  const float ys[4] = {r.y, r.y + bb, r.y + r.h - bt, r.y + r.h};
  // Texture rows run downwards, so the bottom piece reads the region's last rows.
  const float sx[4] = {g.x, g.x + s.border[0], g.x + g.w - s.border[2], g.x + g.w};
  const float sy[4] = {g.y + g.h, g.y + g.h - s.border[1], g.y + s.border[3], g.y};
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 3; ++i) {
      const Rect local{xs[i], ys[j], xs[i + 1] - xs[i], ys[j + 1] - ys[j]};
      if (local.w <= 0 || local.h <= 0) continue;
      // Since sy falls as j rises, the upper cut is the start of the source piece. For a region of
      // height 100 at y 0 with a bottom border of 10, row 0 reads from y 90 with height 10.
      const Rect src{sx[i], sy[j + 1], sx[i + 1] - sx[i], sy[j] - sy[j + 1]};
      EmitQuad(ctx, local, s.texture, src, c);
    }
}

void Image::DrawFilled(DrawContext& ctx, const Rect& r, const Color& c) const {
  const float amount = Clamp01(fillAmount);
  if (amount <= 0) return;
  Rect src = HasSprite() ? sprite->region : Rect{};
  const TexturePtr tex = HasSprite() ? sprite->texture : nullptr;
  if (fillMethod == FillMethod::Radial360) {
    DrawRadial(ctx, r, src, c);
    return;
  }
  Rect local = r;
  if (fillMethod == FillMethod::Horizontal) {
    // The rectangle and the source region are cut by the same fraction, so the picture is revealed
    // rather than squashed. With a region 200 wide, an amount of 0.25 and origin 1, the last 50
    // pixels land on the right quarter.
    const float cut = 1 - amount;
    local.w = r.w * amount;
    if (fillOrigin == 1) {
      local.x += r.w * cut;
      src.x += src.w * cut;
    }
    src.w *= amount;
  } else {
    const float cut = 1 - amount;
    local.h = r.h * amount;
    if (fillOrigin == 1) local.y += r.h * cut;
    else src.y += src.h * cut;  // from the bottom: keep the region's lower rows
    src.h *= amount;
  }
  EmitQuad(ctx, local, tex, src, c);
}

void Image::DrawRadial(DrawContext& ctx, const Rect& r, const Rect& src, const Color& c) const {
  const float amount = Clamp01(fillAmount);
  const Vec2 centre = r.Center();
  const float hw = r.w * 0.5f, hh = r.h * 0.5f;
  static constexpr float kOriginAngle[4] = {-kPi / 2, 0, kPi / 2, kPi};
  const float a0 = kOriginAngle[std::clamp(fillOrigin, 0, 3)];
  const float dir = fillClockwise ? -1.0f : 1.0f;
  const float sweep = amount * 2 * kPi;

  // Angles where the sweep turns a corner of the rectangle, so the fan follows its outline.
  std::vector<float> steps{0};
  const float corners[4] = {std::atan2(hh, hw), std::atan2(hh, -hw), std::atan2(-hh, -hw), std::atan2(-hh, hw)};
  for (float ca : corners) {
    // Distance from the start angle to the corner, measured in the fill direction. fmod keeps the
    // sign of its input, so negative results are wrapped into 0 to 2 pi before being compared with
    // the sweep.
    float d = dir * (ca - a0);
    d = std::fmod(d, 2 * kPi);
    if (d < 0) d += 2 * kPi;
    if (d > 0 && d < sweep) steps.push_back(d);
  }
  steps.push_back(sweep);
  // Corners were added in a fixed order, but the fan needs them in sweep order. A quarter fill of
  // a square, clockwise from the top, gives steps 0, pi/4 and pi/2: two triangles meeting at the
  // top right corner.
  std::sort(steps.begin(), steps.end());

  const bool textured = HasSprite();
  const float tw = textured ? static_cast<float>(sprite->texture->Width()) : 1.0f;
  const float th = textured ? static_cast<float>(sprite->texture->Height()) : 1.0f;
  const Affine2D m = Affine2D::From(ctx.world);
  auto vertex = [&](Vec2 p) {
    DrawVertex v;
    v.pos = m.Apply(p);
    v.color = c;
    if (textured) {
      const float fx = (p.x - r.x) / r.w, fy = (p.y - r.y) / r.h;
      // Layout y runs up and texture rows run down, hence 1 - fy; dividing by the texture size
      // turns pixels into 0 to 1 coordinates.
      v.uv = {(src.x + fx * src.w) / tw, (src.y + (1 - fy) * src.h) / th};
    }
    return v;
  };
  std::vector<DrawVertex> verts{vertex(centre)};
  std::vector<int> idx;
  for (float s : steps) {
    const float a = a0 + dir * s;
    const float dx = std::cos(a), dy = std::sin(a);
    const float tx = std::fabs(dx) > 1e-6f ? hw / std::fabs(dx) : 1e30f;
    const float ty = std::fabs(dy) > 1e-6f ? hh / std::fabs(dy) : 1e30f;
    // The nearer of the vertical and horizontal edges is where the ray leaves the rectangle. At 45
    // degrees in a 200 by 100 rectangle the distances are about 141 and 71, so the point lies on
    // the top edge, 50 right of centre.
    const float t = std::min(tx, ty);
    verts.push_back(vertex({centre.x + dx * t, centre.y + dy * t}));
    const int n = static_cast<int>(verts.size());
    if (n >= 3) {
      idx.push_back(0);
      idx.push_back(n - 2);
      idx.push_back(n - 1);
    }
  }
  if (idx.empty()) return;
  ctx.list->AddMesh(ctx.SortKey(), ctx.clip, textured ? sprite->texture : nullptr, verts.data(), verts.size(),
                    idx.data(), idx.size());
}

bool PicturesPending(const Node& root) {
  // The cast also matches classes derived from Image. An image without a sprite or texture has
  // nothing to wait for, and the search stops at the first pending one.
  for (const auto& c : root.components())
    if (const auto* img = dynamic_cast<const Image*>(c.get()))
      if (img->sprite && img->sprite->texture && img->sprite->texture->Pending()) return true;
  for (size_t i = 0; i < root.ChildCount(); ++i)
    if (PicturesPending(*root.Child(i))) return true;
  return false;
}

}  // namespace engine
