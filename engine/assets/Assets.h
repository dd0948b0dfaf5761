#pragma once
// The asset services of one world, made together and registered on it: the data folder, the
// texture cache, the asynchronous picture loader and the layout registry.
#include "engine/assets/AsyncLoader.h"
#include "engine/assets/DataFolder.h"
#include "engine/assets/Layouts.h"
#include "engine/assets/TextureCache.h"

namespace engine {

class Assets {
 public:
  // Registers itself and its parts as world services (world.Get<Assets>(), Get<DataFolder>(),
  // Get<TextureCache>(), Get<AsyncLoader>(), Get<LayoutRegistry>()) and hooks the loader's
  // uploads into the world's frame.
  Assets(World& world, DataFolder data, TextureFactory factory, AsyncLoaderSettings settings = {});
  ~Assets();
  Assets(const Assets&) = delete;
  Assets& operator=(const Assets&) = delete;

  World& world() { return world_; }
  const DataFolder& data() const { return data_; }
  TextureCache& textures() { return textures_; }
  AsyncLoader& loader() { return loader_; }
  LayoutRegistry& layouts() { return layouts_; }

  LoadId LoadTexture(LoadRequest request, TextureCallback done) {
    return loader_.Load(std::move(request), std::move(done));
  }
  LayoutHandle InstantiateAsync(std::string_view key, Node* parent, std::function<void(LayoutHandle)> done = {}) {
    return layouts_.InstantiateAsync(world_, key, parent, std::move(done));
  }
  // Frees cached textures that nothing else holds any more; returns how many went.
  size_t ReleaseUnusedMemory();

 private:
  World& world_;
  DataFolder data_;
  TextureCache textures_;
  AsyncLoader loader_;
  LayoutRegistry layouts_;
};

}  // namespace engine
