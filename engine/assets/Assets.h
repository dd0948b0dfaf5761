#pragma once
// The asset services of one world, made together and registered on it: the data folder, the
// texture cache, the asynchronous picture loader and the layout registry.
#include "engine/assets/AsyncLoader.h"
#include "engine/assets/DataFolder.h"
#include "engine/assets/Layouts.h"
#include "engine/assets/TextureCache.h"
#include "engine/core/Math.h"

namespace engine {

class Renderer;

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
  // A texture of the picture's size now (read from its header), which the loader fills in
  // place once a worker has decoded it, its upload paced like any load's: it draws nothing
  // until then, so whatever is built with it never waits for a decode. A picture that cannot
  // be loaded (or whose pixels are not the size its header said) is filled with `fallback`
  // instead, so no texture stays pending for ever. Null, for the caller to load the picture
  // itself, when the loader settles each frame (the virtual clock, whose runs must see a
  // picture in the frame that asked for it) or when the size cannot be read (not a PNG).
  TexturePtr LoadLater(const std::string& relPath, Renderer& renderer, Color fallback = Color{0, 0, 0, 0});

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
