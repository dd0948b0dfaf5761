#include "engine/assets/Assets.h"

#include "engine/core/Log.h"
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

size_t Assets::ReleaseUnusedMemory() {
  const size_t before = textures_.Bytes();
  const size_t dropped = textures_.ReleaseUnused();
  if (dropped) log::Debug("assets: released {} unused textures ({} KB)", dropped, (before - textures_.Bytes()) >> 10);
  return dropped;
}

}  // namespace engine
