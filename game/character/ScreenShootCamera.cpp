/*
 * Works out the rectangle a snapshot camera sees and draws it into the camera's target. ViewSize
 * and ViewCentre turn the node's scale and position into layout units; Render then fits the
 * camera's own canvases to that rectangle, shows them for the capture and hides them again. The
 * picture read back can be turned into RGBA or JPEG. Render needs targetTexture to be set
 * beforehand.
 */
#include "game/character/ScreenShootCamera.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Node.h"
#include "engine/scene/World.h"

namespace SimpleDoll {

namespace {

// Square root of the area scale, so rotation and mirroring don't change it. Scales of 2 and 8 give
// sqrt(16) = 4.
float UniformScale(const engine::Affine& m) {
  return std::sqrt(std::fabs(m.m[0][0] * m.m[1][1] - m.m[0][1] * m.m[1][0]));
}

// Every canvas drawn by `camera`, inactive ones included (they are hidden until it draws).
void CollectCanvases(engine::Node& n, const ShootCamera* camera, std::vector<engine::Node*>& out) {
  if (auto* c = n.GetComponent<ShootCanvas>(); c && c->worldCamera.Get() == camera) out.push_back(&n);
  for (auto& ch : n.children()) CollectCanvases(*ch, camera, out);
}

}  // namespace

engine::Bitmap ShotTexture::ToRgba() const { return engine::codec::FromRgb(pixels.rgb.data(), pixels.width, pixels.height); }

std::optional<std::string> ShotTexture::EncodeJpeg(int quality) const {
  if (Empty()) {
    engine::log::Warn("snapshot: an empty picture has no JPEG");
    return std::nullopt;
  }
  auto bytes = engine::codec::EncodeJpeg(ToRgba(), quality);
  // An encoder result without bytes counts as a failure, so a returned value has content.
  if (bytes && bytes->empty()) return std::nullopt;
  return bytes;
}

// The node's place and scale aren't settings here; whoever copies a camera must copy those too.
void ShootCamera::CopySettings(const ShootCamera& other) {
  frameSize = other.frameSize;
  layers = other.layers;
  background = other.background;
}

// One side at zero or below is enough to select the screen's view. Otherwise a 12.4 frame on a
// node of world scale 0.5 covers 6.2 layout units.
engine::Vec2 ShootCamera::ViewSize() const {
  if (frameSize.x <= 0 || frameSize.y <= 0) {
    auto* r = HasNode() ? world().Get<engine::Renderer>() : nullptr;
    return r ? r->ViewSize() : engine::Vec2{1080, 1920};
  }
  const float s = HasNode() ? UniformScale(node().WorldMatrix()) : 1.0f;
  return frameSize * s;
}

engine::Vec2 ShootCamera::ViewCentre() const {
  // The same size test as in ViewSize: a screen-sized view must stay at the origin wherever the
  // node is.
  if (frameSize.x <= 0 || frameSize.y <= 0 || !HasNode()) return {0, 0};
  return node().WorldPosition().xy();
}

bool ShootCamera::Render(engine::RgbBitmap& out) {
  out = engine::RgbBitmap{};
  if (!targetTexture || !targetTexture->Valid()) {
    engine::log::Warn("snapshot camera {}: no output target", HasNode() ? node().name() : std::string("?"));
    return false;
  }
  engine::World& w = world();
  const engine::Vec2 size = ViewSize(), centre = ViewCentre();
  // A node scaled to zero ends up here even with a valid frame size.
  if (size.x <= 0 || size.y <= 0) {
    engine::log::Warn("snapshot camera {}: nothing framed", node().name());
    return false;
  }

  // The canvases this camera draws fill its view for the capture, then hide again.
  std::vector<engine::Node*> canvases;
  for (auto& root : w.roots()) CollectCanvases(*root, this, canvases);
  std::vector<bool> wasActive;
  for (engine::Node* c : canvases) {
    wasActive.push_back(c->activeSelf());
    const engine::Node* p = c->parent();
    const float ps = p ? UniformScale(p->WorldMatrix()) : 1.0f;
    // The size is set in the parent's units: for a view 1080 wide under a parent scaled 0.5 it is
    // 2160. A zero parent scale would divide by zero, so the size is then used as it is.
    c->SetSizeDelta(ps > 0 ? size / ps : size);
    c->SetWorldPosition({centre.x, centre.y, 0});
    c->SetActive(true);
  }

  targetTexture->SetView(size, centre);
  targetTexture->SetLayers(layers);
  targetTexture->background = background;
  const bool ok = targetTexture->Capture(w, out);

  // Runs after a failed capture too, and leaves canvases that were already active showing.
  for (size_t i = 0; i < canvases.size(); ++i)
    if (!wasActive[i]) canvases[i]->SetActive(false);
  return ok;
}

}  // namespace SimpleDoll
