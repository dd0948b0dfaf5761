#pragma once
// Asynchronous picture loads. A small pool of worker threads reads and decodes the file (by
// content) and scales it down to the size the request allows; the main thread then turns the
// pixels into a texture and runs the completion callback. Uploads are paced: each frame spends
// at most a time budget on them (and on their callbacks), so a burst of large pictures spreads
// over several frames instead of stalling one. The first upload of a frame always goes, so loads
// never starve; the per-request size limit is what keeps that one upload small.
//
// A failed load (missing file, corrupt data, no texture) logs and calls nothing but the request's
// `failed` step, when it has one; a file that
// could not be read or decoded is remembered, and later requests for it fail without a word. A load whose
// owner (a life token, e.g. an Object's) has expired, or that was cancelled, calls nothing either.
// Callbacks never run inside Load(): at the earliest on the next Pump().
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/assets/DataFolder.h"
#include "engine/core/Bitmap.h"
#include "engine/render/Texture.h"

namespace engine {

class World;
class TextureCache;

// Makes a texture from decoded pixels on the main thread (the renderer's CreateTexture).
// Null means failure.
using TextureFactory = std::function<TexturePtr(const Bitmap& pixels, const std::string& name)>;
using TextureCallback = std::function<void(const TexturePtr&)>;

struct AsyncLoaderSettings {
  int workers = 0;              // 0: 2 or 3, by the machine's cores
  double frameBudgetMs = 3.0;   // main-thread time per frame for uploads and their callbacks
  size_t frameBudgetBytes = 32u << 20;  // pixel bytes uploaded per frame at most
  // Virtual-clock runs (play scripts, headless tests): each frame's pump first waits for the
  // decodes queued before it and uploads everything, so a load lands on the next frame however
  // fast or slow the machine is, and a script's timings hold.
  bool settleEachFrame = false;
};

struct LoadRequest {
  std::string path;  // relative to the data folder
  // Largest size the picture is kept at (scaled down to fit, aspect kept); 0: no limit.
  int maxWidth = 0;
  int maxHeight = 0;
  // When set, the load is dropped silently once the token expires (its owner was destroyed).
  std::weak_ptr<const void> owner;
  bool hasOwner = false;
  // Share the texture through the cache: a hit calls back on the next Pump without a decode.
  bool useCache = true;
  // Runs on a later Pump, instead of the callback, when no texture can be given: the file
  // could not be read or decoded (now or before) or no texture was made. Not for a load that
  // was cancelled or whose owner expired.
  std::function<void()> failed;

  LoadRequest() = default;
  LoadRequest(std::string p, int maxW = 0, int maxH = 0) : path(std::move(p)), maxWidth(maxW), maxHeight(maxH) {}
  LoadRequest& OwnedBy(std::weak_ptr<const void> token) {
    owner = std::move(token);
    hasOwner = true;
    return *this;
  }
};

using LoadId = uint64_t;

struct LoaderFrameStats {
  int uploads = 0;       // textures made this frame
  int callbacks = 0;     // completion callbacks run
  size_t bytes = 0;      // pixel bytes uploaded
  double ms = 0;         // main-thread time spent
};

class AsyncLoader {
 public:
  AsyncLoader(DataFolder data, TextureFactory factory, TextureCache* cache = nullptr,
              AsyncLoaderSettings settings = {});
  ~AsyncLoader();
  AsyncLoader(const AsyncLoader&) = delete;
  AsyncLoader& operator=(const AsyncLoader&) = delete;

  // Runs Pump() every frame of this world, right after its posted work (before Update).
  void AttachTo(World& world);

  // Main thread. Requests of the same path and size share one decode.
  LoadId Load(LoadRequest request, TextureCallback done);
  // The callback will not run; the decode is skipped when nobody else waits for it.
  void Cancel(LoadId id);

  // Main thread: makes textures of decoded pictures and runs their callbacks, within budget.
  LoaderFrameStats Pump();

  // Requests not yet delivered, cancelled or failed.
  size_t Pending() const;
  // Blocks until the workers have nothing left to decode (tests; the loading screen's end).
  void WaitForDecodes();
  int WorkerCount() const;
  const LoaderFrameStats& LastFrame() const { return last_; }
  // Each pump first waits for the decodes (AsyncLoaderSettings::settleEachFrame).
  bool SettlesEachFrame() const;

  // The cache key a request's texture is stored under.
  static std::string CacheKey(const LoadRequest& r);

 private:
  struct Core;
  std::shared_ptr<Core> core_;
  LoaderFrameStats last_;
};

}  // namespace engine
