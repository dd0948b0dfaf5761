#include "engine/camera/SnapshotCamera.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/render/Renderer.h"
#include "engine/scene/World.h"

namespace engine {

SnapshotCamera::SnapshotCamera(Renderer& renderer, int width, int height)
    : renderer_(&renderer), target_(renderer, width, height, "snapshot") {}

void SnapshotCamera::Resize(int width, int height) { target_.Resize(width, height); }

void SnapshotCamera::SetView(Vec2 layoutSize, Vec2 layoutCentre) {
  if (layoutSize.x <= 0 || layoutSize.y <= 0) {
    log::Warn("snapshot camera: view of {}x{} ignored", layoutSize.x, layoutSize.y);
    return;
  }
  customView_ = true;
  viewSize_ = layoutSize;
  viewCentre_ = layoutCentre;
}

bool SnapshotCamera::Draw(World& world, Bitmap& out) {
  lastDraws_ = 0;
  if (!target_.Valid()) {
    log::Warn("snapshot camera: no valid {}x{} target; nothing captured", target_.Width(), target_.Height());
    return false;
  }
  list_.Clear();
  world.CollectDraw(list_);
  if (!layers_.empty()) {
    // The layer is the high half of the sort key.
    std::vector<uint32_t> orders;
    for (const std::string& name : layers_) orders.push_back(uint32_t(world.LayerOrder(world.Layer(name))) & 0xFFFF);
    std::erase_if(list_.commands, [&](const DrawCommand& c) {
      return std::find(orders.begin(), orders.end(), c.sortKey >> 16) == orders.end();
    });
  }
  lastDraws_ = list_.commands.size();
  const Vec2 size = customView_ ? viewSize_ : renderer_->ViewSize();
  const Vec2 centre = customView_ ? viewCentre_ : Vec2{0, 0};
  renderer_->PushTarget(target_, size, centre);
  renderer_->Clear(background);
  renderer_->Submit(list_);
  const bool ok = renderer_->ReadPixels(out);
  renderer_->PopTarget();
  list_.Clear();
  if (!ok) log::Warn("snapshot camera: the picture could not be read back");
  return ok;
}

bool SnapshotCamera::CaptureRgba(World& world, Bitmap& out) {
  if (Draw(world, out)) return true;
  out.width = out.height = 0;
  out.rgba.clear();
  return false;
}

bool SnapshotCamera::Capture(World& world, RgbBitmap& out) {
  Bitmap px;
  if (!Draw(world, px)) {
    out = RgbBitmap{};
    return false;
  }
  out.width = px.width;
  out.height = px.height;
  out.rgb.resize(size_t(px.width) * px.height * 3);
  const uint8_t* s = px.rgba.data();
  uint8_t* d = out.rgb.data();
  for (size_t i = 0, n = size_t(px.width) * px.height; i < n; ++i, s += 4, d += 3) {
    d[0] = s[0];
    d[1] = s[1];
    d[2] = s[2];
  }
  return true;
}

}  // namespace engine
