#include "engine/camera/SnapshotCamera.h"

#include <SDL.h>

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/render/Renderer.h"
#include "engine/scene/World.h"

namespace engine {

namespace {

// How many sorted commands open the list with still pictures on its lowest layer: quads of
// textures made from pictures, unclipped. Meshes (particles, skinned parts) and drawn-into
// textures change from frame to frame, so the backdrop ends at the first of them.
size_t StillPrefix(const DrawList& list) {
  size_t n = 0;
  for (const DrawCommand& c : list.commands) {
    if (c.kind != DrawCommand::Kind::Quad || !c.texture || !c.texture->FixedPixels() || c.clip >= 0 ||
        (c.sortKey >> 16) != (list.commands.front().sortKey >> 16))
      break;
    ++n;
  }
  return n;
}

}  // namespace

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

bool SnapshotCamera::Draw(World& world, const std::function<bool()>& read) {
  lastDraws_ = 0;
  if (!target_.Valid()) {
    log::Warn("snapshot camera: no valid {}x{} target; nothing captured", target_.Width(), target_.Height());
    return false;
  }
  list_.Clear();
  if (layers_.empty()) {
    world.CollectDraw(list_);
  } else {
    // Only the wanted layers draw: the rest of the screen (its texts above all) costs nothing.
    std::vector<int> orders;
    for (const std::string& name : layers_) orders.push_back(world.LayerOrder(world.Layer(name)) & 0xFFFF);
    world.CollectDraw(list_, orders);
    // The layer is the high half of the sort key.
    std::erase_if(list_.commands, [&](const DrawCommand& c) {
      return std::find(orders.begin(), orders.end(), static_cast<int>(c.sortKey >> 16)) == orders.end();
    });
  }
  lastDraws_ = list_.commands.size();
  const Vec2 size = customView_ ? viewSize_ : renderer_->ViewSize();
  const Vec2 centre = customView_ ? viewCentre_ : Vec2{0, 0};
  list_.Sort();
  const size_t still = backdrop_ && background.a >= 1 ? StillPrefix(list_) : 0;
  if (still > 0 && DrawBackdrop(still, size, centre)) {
    list_.commands.erase(list_.commands.begin(), list_.commands.begin() + static_cast<ptrdiff_t>(still));
    renderer_->PushTarget(target_, size, centre);
  } else {
    renderer_->PushTarget(target_, size, centre);
    renderer_->Clear(background);
  }
  renderer_->Submit(list_);
  const bool ok = read();
  renderer_->PopTarget();
  list_.Clear();
  if (!ok) log::Warn("snapshot camera: the picture could not be read back");
  return ok;
}

bool SnapshotCamera::DrawBackdrop(size_t count, Vec2 size, Vec2 centre) {
  SnapshotBackdrop& b = *backdrop_;
  const int w = target_.Width(), h = target_.Height();
  bool same = b.picture_ && b.picture_->Valid() && b.picture_->Width() == w && b.picture_->Height() == h &&
              b.size_ == size && b.centre_ == centre && b.background_ == background && b.draws_.size() == count;
  for (size_t i = 0; same && i < count; ++i) {
    const DrawCommand& c = list_.commands[i];
    const SnapshotBackdrop::Draw& d = b.draws_[i];
    // The same texture object, not one made later at a freed one's address.
    same = !d.texture.expired() && !d.texture.owner_before(c.texture) && !c.texture.owner_before(d.texture) &&
           d.color == c.color && d.local == c.local && d.src == c.src && d.transform.a == c.transform.a &&
           d.transform.b == c.transform.b && d.transform.c == c.transform.c && d.transform.d == c.transform.d &&
           d.transform.tx == c.transform.tx && d.transform.ty == c.transform.ty;
  }
  if (!same) {
    if (!b.picture_ || b.picture_->Width() != w || b.picture_->Height() != h)
      b.picture_ = std::make_unique<RenderTarget>(*renderer_, w, h, "snapshot backdrop");
    if (!b.picture_->Valid()) {
      b.picture_.reset();
      return false;
    }
    DrawList still;
    still.commands.assign(list_.commands.begin(), list_.commands.begin() + static_cast<ptrdiff_t>(count));
    renderer_->PushTarget(*b.picture_, size, centre);
    renderer_->Clear(background);
    renderer_->Submit(still);
    renderer_->PopTarget();
    b.draws_.clear();
    for (const DrawCommand& c : still.commands) b.draws_.push_back({c.texture, c.color, c.transform, c.local, c.src});
    b.size_ = size;
    b.centre_ = centre;
    b.background_ = background;
    // Drawn over an opaque fill: a plain copy of it gives the same pixels as blending.
    b.picture_->Texture()->SetOpaque(true);
    ++b.renders_;
  } else {
    ++b.reuses_;
  }
  // Pixel for pixel: a view of the target's own pixel size maps the quad onto it exactly.
  DrawList copy;
  DrawCommand c;
  c.texture = b.picture_->Texture();
  c.color = Color::White();
  c.local = {-w * 0.5f, -h * 0.5f, float(w), float(h)};
  c.src = {0, 0, float(w), float(h)};
  copy.AddQuad(c);
  renderer_->PushTarget(target_, {float(w), float(h)}, {0, 0});
  renderer_->Submit(copy);
  renderer_->PopTarget();
  return true;
}

bool SnapshotCamera::CaptureRgba(World& world, Bitmap& out) {
  if (Draw(world, [&] { return renderer_->ReadPixels(out); })) return true;
  out.width = out.height = 0;
  out.rgba.clear();
  return false;
}

bool SnapshotCamera::ReadRgb(RgbBitmap& out) {
  SDL_Renderer* sdl = renderer_->Sdl();
  // Only from this target: a push the renderer refused leaves another one current.
  if (!sdl || !target_.Valid() || SDL_GetRenderTarget(sdl) != target_.Texture()->Handle()) return false;
  const int w = target_.Width(), h = target_.Height();
  // In the target's own layout (a plain copy), then one pass to RGB.
  argb_.resize(size_t(w) * h);
  if (SDL_RenderReadPixels(sdl, nullptr, SDL_PIXELFORMAT_ARGB8888, argb_.data(), w * 4) != 0) {
    log::Warn("snapshot camera: pixels could not be read back: {}", SDL_GetError());
    return false;
  }
  out.width = w;
  out.height = h;
  out.rgb.resize(size_t(w) * h * 3);
  uint8_t* d = out.rgb.data();
  for (const uint32_t p : argb_) {
    d[0] = uint8_t(p >> 16);
    d[1] = uint8_t(p >> 8);
    d[2] = uint8_t(p);
    d += 3;
  }
  return true;
}

bool SnapshotCamera::Capture(World& world, RgbBitmap& out) {
  if (Draw(world, [&] { return ReadRgb(out); })) return true;
  out = RgbBitmap{};
  return false;
}

}  // namespace engine
