#include "engine/assets/Assets.h"

#include <algorithm>
#include <cmath>

#include "engine/assets/Picture.h"
#include "engine/core/Log.h"
#include "engine/render/Renderer.h"
#include "engine/scene/World.h"

namespace engine {

Assets::Assets(World& world, DataFolder data, TextureFactory factory, AsyncLoaderSettings settings)
    : world_(world), data_(data), loader_(std::move(data), std::move(factory), &textures_, settings) {
  loader_.AttachTo(world_);
  world_.Provide<Assets>(this);
  world_.Provide<DataFolder>(&data_);
  world_.Provide<TextureCache>(&textures_);
  world_.Provide<AsyncLoader>(&loader_);
  world_.Provide<LayoutRegistry>(&layouts_);
}

Assets::~Assets() {
  // Leave no dangling services behind on a world that outlives us.
  if (world_.Get<Assets>() == this) {
    world_.Provide<Assets>(nullptr);
    world_.Provide<DataFolder>(nullptr);
    world_.Provide<TextureCache>(nullptr);
    world_.Provide<AsyncLoader>(nullptr);
    world_.Provide<LayoutRegistry>(nullptr);
  }
}

namespace {
// One colour all over, so whatever part of the picture is drawn shows it; kept small (the
// renderer maps the picture's regions onto the pixels kept).
void FillFlat(Texture& t, Renderer& renderer, Color c) {
  const int w = std::clamp(t.Width(), 1, 64), h = std::clamp(t.Height(), 1, 64);
  Bitmap flat;
  flat.Resize(w, h);
  const uint8_t px[4] = {uint8_t(std::lround(std::clamp(c.r, 0.0f, 1.0f) * 255)),
                         uint8_t(std::lround(std::clamp(c.g, 0.0f, 1.0f) * 255)),
                         uint8_t(std::lround(std::clamp(c.b, 0.0f, 1.0f) * 255)),
                         uint8_t(std::lround(std::clamp(c.a, 0.0f, 1.0f) * 255))};
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) std::copy(px, px + 4, flat.Pixel(x, y));
  if (TexturePtr made = renderer.CreateTexture(flat, t.Name())) t.TakePixelsFrom(*made);
}
}  // namespace

TexturePtr Assets::LoadLater(const std::string& relPath, Renderer& renderer, Color fallback) {
  if (loader_.SettlesEachFrame()) return nullptr;
  const auto path = data_.Resolve(relPath);
  int w = 0, h = 0;
  if (!path || !PngSize(*path, &w, &h)) return nullptr;
  // Named as a load of the file names it, so the memory account groups it the same way.
  TexturePtr later = renderer.PendingTexture(*path, w, h);
  std::weak_ptr<Texture> weak = later;
  Renderer* r = &renderer;
  LoadRequest request(relPath);
  // Its pixels move into `later`: the loader's own texture is left empty, nothing to share.
  request.useCache = false;
  // Nobody holds the texture any more: the decode is skipped.
  request.OwnedBy(std::weak_ptr<const void>(weak));
  request.failed = [weak, r, fallback] {
    if (TexturePtr t = weak.lock()) FillFlat(*t, *r, fallback);
  };
  loader_.Load(std::move(request), [weak, r, fallback](const TexturePtr& made) {
    TexturePtr t = weak.lock();
    if (!t) return;
    if (!made || made->Width() != t->Width() || made->Height() != t->Height()) {
      log::Warn("picture '{}' is {}x{}, not the {}x{} its header said; left out", t->Name(), made ? made->Width() : 0,
                made ? made->Height() : 0, t->Width(), t->Height());
      FillFlat(*t, *r, fallback);
      return;
    }
    t->TakePixelsFrom(*made);
  });
  return later;
}

size_t Assets::ReleaseUnusedMemory() {
  const size_t before = textures_.Bytes();
  const size_t dropped = textures_.ReleaseUnused();
  if (dropped) log::Debug("assets: released {} unused textures ({} KB)", dropped, (before - textures_.Bytes()) >> 10);
  return dropped;
}

}  // namespace engine
