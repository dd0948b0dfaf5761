/*
 * Loads pictures on worker threads and hands them over as textures on the main thread. Load puts a
 * job on the queue, a worker reads, decodes and shrinks it and moves it to the ready list, and
 * Pump makes the texture and runs the callbacks. Requests with the same key share one job while it
 * is in flight. The mutex guards the queues and the waiter lists; the lookup tables have no lock,
 * so Load, Cancel, Pump and Pending belong on the main thread.
 */
#include "engine/assets/AsyncLoader.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include <malloc.h>

#include <SDL_image.h>

#include "engine/assets/Picture.h"
#include "engine/assets/TextureCache.h"
#include "engine/core/Log.h"
#include "engine/scene/World.h"

namespace engine {
namespace {

using Clock = std::chrono::steady_clock;

double MsSince(Clock::time_point t0) {
  return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

struct Waiter {
  LoadId id = 0;
  TextureCallback done;
  std::function<void()> failed;
  std::weak_ptr<const void> owner;
  // Needed because an empty weak_ptr also counts as expired: without the flag, a request with no
  // owner would look abandoned.
  bool hasOwner = false;
  bool cancelled = false;

  bool Live() const { return !cancelled && (!hasOwner || !owner.expired()); }
};

// One picture to decode, for all the requests waiting on it. The worker writes the results without
// the lock, as the main thread reads them only after taking the job from the ready list under the
// mutex. The waiters do need the lock, since a request can join during a decode.
struct Job {
  std::string key, path;
  int maxW = 0, maxH = 0;
  bool cacheIt = false;
  std::vector<Waiter> waiters;  // guarded by Core::mutex
  // Results, written by the worker before the job goes to the ready queue.
  Bitmap pixels;
  bool ok = false;
  bool skipped = false;  // nobody waited any more when a worker took it
  TexturePtr cached;     // a cache hit: delivered without decoding
};
using JobPtr = std::shared_ptr<Job>;

}  // namespace

// The state shared by the loader and its workers. It is held by shared_ptr so that the world's
// frame step can tell through a weak_ptr whether the loader still exists.
struct AsyncLoader::Core {
  DataFolder data;
  TextureFactory factory;
  TextureCache* cache = nullptr;
  AsyncLoaderSettings settings;

  std::mutex mutex;
  // wake rouses workers for jobs or trash; idle rouses WaitForDecodes.
  std::condition_variable wake, idle;
  std::deque<JobPtr> queue, ready;
  // Pixel buffers already uploaded: freed by a worker, since returning megabytes to the system
  // can cost the main thread a millisecond or more.
  std::vector<std::vector<uint8_t>> trash;
  int busy = 0;
  bool stop = false;
  // Megabytes were freed since the last trim (decoded pictures, uploaded buffers).
  bool trimDue = false;
  std::vector<std::thread> threads;

  // Main thread only.
  std::unordered_map<std::string, JobPtr> inflight;  // by cache key, until delivered
  std::unordered_map<LoadId, JobPtr> byId;
  // Paths whose read or decode failed (logged then): packaged files do not change while the
  // game runs, so a later request fails at once instead of logging the same fault again.
  std::unordered_set<std::string> failedPaths;
  LoadId nextId = 1;
  double msPerMB = 0.5;  // running estimate of the upload cost, for the frame budget

  void Enqueue(JobPtr job) {
    {
      std::lock_guard lock(mutex);
      queue.push_back(std::move(job));
    }
    wake.notify_one();
  }

  void Discard(std::vector<uint8_t>&& pixels) {
    {
      std::lock_guard lock(mutex);
      trash.push_back(std::move(pixels));
    }
    wake.notify_one();
  }

  // Decoding goes before freeing: trash is handled only when no job is queued. On stop a worker
  // returns even if jobs remain.
  void WorkerLoop() {
    for (;;) {
      JobPtr job;
      bool live = false;
      std::vector<std::vector<uint8_t>> garbage;
      {
        std::unique_lock lock(mutex);
        if (trimDue && queue.empty() && trash.empty() && busy == 0) {
          // Idle after a burst: glibc keeps freed pictures resident in each decoding thread's
          // arena (80 MB of them at 540x960 after the first screens); give those pages back.
          trimDue = false;
          lock.unlock();
          malloc_trim(0);
          continue;
        }
        // trimDue is not part of the condition: whoever sets it loops back to the test above
        // before sleeping, and the last worker to finish sees busy at 0.
        wake.wait(lock, [&] { return stop || !queue.empty() || !trash.empty(); });
        if (stop) return;
        if (queue.empty()) {
          // The buffers are swapped out under the lock but freed after it is released, so the main
          // thread does not wait for the mutex meanwhile.
          garbage.swap(trash);
          trimDue = true;
          lock.unlock();
          garbage.clear();
          continue;
        }
        job = std::move(queue.front());
        queue.pop_front();
        ++busy;
        live = std::any_of(job->waiters.begin(), job->waiters.end(), [](const Waiter& w) { return w.Live(); });
      }
      if (live)
        Decode(*job);
      else
        job->skipped = true;
      {
        // The job becomes ready in the same locked step that lowers busy, so whoever sees no busy
        // worker also finds the result.
        std::lock_guard lock(mutex);
        ready.push_back(std::move(job));
        --busy;
        trimDue = true;
      }
      idle.notify_all();
    }
  }

  // An early return leaves ok false, which Pump treats as a failure.
  void Decode(Job& job) {
    auto bytes = data.ReadBytes(job.path);  // logs a missing or refused file
    if (!bytes) return;
    Bitmap img;
    if (!DecodePicture(*bytes, job.path, img)) return;
    // Frees the file's bytes before scaling allocates a second picture.
    bytes.reset();
    int w = 0, h = 0;
    FitSize(img.width, img.height, job.maxW, job.maxH, &w, &h);
    job.pixels = (w == img.width && h == img.height) ? std::move(img) : ScaleDown(img, w, h);
    job.ok = true;
  }
};

AsyncLoader::AsyncLoader(DataFolder data, TextureFactory factory, TextureCache* cache, AsyncLoaderSettings settings)
    : core_(std::make_shared<Core>()) {
  core_->data = std::move(data);
  core_->factory = std::move(factory);
  core_->cache = cache;
  core_->settings = settings;
  // The decoders load lazily; do it here, once, rather than racing on the workers.
  IMG_Init(IMG_INIT_JPG | IMG_INIT_PNG | IMG_INIT_WEBP);
  int n = settings.workers;
  // Leaves a core for the main thread, within 2 to 3 workers: 4 cores give 3, and an unknown count
  // (0) gives 2. A positive setting is used as it is.
  if (n <= 0) n = std::clamp(static_cast<int>(std::thread::hardware_concurrency()) - 1, 2, 3);
  for (int i = 0; i < n; ++i) core_->threads.emplace_back([c = core_.get()] { c->WorkerLoop(); });
}

AsyncLoader::~AsyncLoader() {
  {
    std::lock_guard lock(core_->mutex);
    // Set under the mutex so that a worker about to sleep cannot miss it. Each worker finishes the
    // decode in hand before it joins; jobs not delivered by then are dropped without callbacks.
    core_->stop = true;
  }
  core_->wake.notify_all();
  for (auto& t : core_->threads) t.join();
}

void AsyncLoader::AttachTo(World& world) {
  std::weak_ptr<Core> weak = core_;
  world.AddFrameStep(World::Phase::AfterEvents, "asset uploads", [weak, this] {
    // The step can outlive the loader, so the weak pointer is tested before `this` is touched.
    if (!weak.lock()) return;
    // Waiting first lets pictures requested earlier in the frame arrive in this Pump, which
    // ignores its budget in this mode.
    if (core_->settings.settleEachFrame) WaitForDecodes();
    Pump();
  });
}

// Each size limit has its own entry: "a.png" limited to 200 wide gives "a.png@200x0". Without
// limits the key is the bare path.
std::string AsyncLoader::CacheKey(const LoadRequest& r) {
  if (r.maxWidth <= 0 && r.maxHeight <= 0) return r.path;
  return r.path + "@" + std::to_string(std::max(0, r.maxWidth)) + "x" + std::to_string(std::max(0, r.maxHeight));
}

// Callbacks never run inside Load: even a cache hit or a known failure goes through the ready list
// to a Pump. The checks run in order: failed path, cache, job in flight, new job.
LoadId AsyncLoader::Load(LoadRequest request, TextureCallback done) {
  Core& c = *core_;
  const LoadId id = c.nextId++;
  Waiter w{id, std::move(done), std::move(request.failed), request.owner, request.hasOwner, false};
  const std::string key = CacheKey(request);
  if (c.failedPaths.count(request.path)) {  // failed before, and said why
    // Only a request that wants to hear of it is kept, to be told on the next Pump.
    if (w.failed) {
      auto job = std::make_shared<Job>();
      job->key = key;
      job->path = request.path;
      job->waiters.push_back(std::move(w));
      c.byId[id] = job;
      std::lock_guard lock(c.mutex);
      c.ready.push_back(std::move(job));
    }
    return id;
  }

  if (request.useCache && c.cache) {
    if (TexturePtr hit = c.cache->Find(key)) {
      auto job = std::make_shared<Job>();
      job->key = key;
      job->path = request.path;
      job->cached = std::move(hit);
      job->ok = true;
      job->waiters.push_back(std::move(w));
      c.byId[id] = job;
      std::lock_guard lock(c.mutex);
      c.ready.push_back(std::move(job));
      return id;
    }
  }
  // A job stays in this table until Pump takes it, so a request can join while it is queued,
  // decoding or ready. One sharer asking for the cache is enough to have the texture cached.
  if (auto it = c.inflight.find(key); it != c.inflight.end()) {
    JobPtr job = it->second;
    {
      std::lock_guard lock(c.mutex);
      job->cacheIt |= request.useCache;
      job->waiters.push_back(std::move(w));
    }
    c.byId[id] = job;
    return id;
  }
  auto job = std::make_shared<Job>();
  job->key = key;
  job->path = std::move(request.path);
  job->maxW = request.maxWidth;
  job->maxH = request.maxHeight;
  job->cacheIt = request.useCache;
  job->waiters.push_back(std::move(w));
  c.inflight[key] = job;
  c.byId[id] = job;
  c.Enqueue(std::move(job));
  return id;
}

// Marks only this request; others on the same job are still served, and a worker skips the job if
// nobody live is left. An unknown or already delivered id does nothing.
void AsyncLoader::Cancel(LoadId id) {
  Core& c = *core_;
  auto it = c.byId.find(id);
  if (it == c.byId.end()) return;
  {
    std::lock_guard lock(c.mutex);
    for (auto& w : it->second->waiters)
      if (w.id == id) w.cancelled = true;
  }
  c.byId.erase(it);
}

LoaderFrameStats AsyncLoader::Pump() {
  Core& c = *core_;
  LoaderFrameStats stats;
  const auto start = Clock::now();
  for (;;) {
    JobPtr job;
    std::vector<Waiter> waiters;
    {
      std::lock_guard lock(c.mutex);
      if (c.ready.empty()) break;
      const JobPtr& next = c.ready.front();
      const size_t bytes = next->ok && !next->cached ? next->pixels.rgba.size() : 0;
      // The first delivery ignores the budget, or a picture larger than it would block the list
      // for good. After that the cost is estimated: 540x960 in RGBA is 1.98 MB, so at 0.5 ms per
      // MB it needs about 1 ms of what is left.
      if (stats.uploads + stats.callbacks > 0 && !c.settings.settleEachFrame) {
        const double estimate = bytes / double(1 << 20) * c.msPerMB;
        if (MsSince(start) + estimate >= c.settings.frameBudgetMs) break;
        if (stats.bytes + bytes > c.settings.frameBudgetBytes) break;
      }
      job = std::move(c.ready.front());
      c.ready.pop_front();
      // Taken out so the callbacks can run without the lock; they may call Load or Cancel, which
      // lock the same mutex.
      waiters.swap(job->waiters);
    }
    if (!job->cached) {
      auto it = c.inflight.find(job->key);
      // Compared because a job put straight on the ready list was never entered here, and the key
      // may belong to another one.
      if (it != c.inflight.end() && it->second == job) c.inflight.erase(it);
    }
    std::vector<Waiter> live;
    for (auto& w : waiters) {
      auto it = c.byId.find(w.id);
      if (it != c.byId.end() && it->second == job) c.byId.erase(it);
      if (w.Live()) live.push_back(std::move(w));
    }
    if (job->skipped) {
      // Someone joined after a worker had dropped the job: decode it again for them.
      if (!live.empty()) {
        auto again = std::make_shared<Job>();
        again->key = job->key;
        again->path = job->path;
        again->maxW = job->maxW;
        again->maxH = job->maxH;
        again->cacheIt = job->cacheIt;
        // The ids are pointed at the new job so that Cancel still finds them; this must come
        // before live is moved away.
        for (auto& w : live) c.byId[w.id] = again;
        again->waiters = std::move(live);
        c.inflight[again->key] = again;
        c.Enqueue(std::move(again));
      }
      continue;
    }
    auto tellFailed = [&live, &stats, &job] {
      for (auto& w : live) {
        if (!w.failed) continue;
        ++stats.callbacks;
        try {
          w.failed();
        } catch (const std::exception& e) {
          log::Error("load failure step for '{}' threw: {}", job->path, e.what());
        } catch (...) {
          log::Error("load failure step for '{}' threw an unknown exception", job->path);
        }
      }
    };
    // Only a failed read or decode is remembered. A failed texture creation is not, so that path
    // can be tried again.
    if (!job->ok && !job->cached) c.failedPaths.insert(job->path);
    if (!job->ok || live.empty()) {  // failures were logged where they happened
      if (!job->pixels.rgba.empty()) c.Discard(std::move(job->pixels.rgba));
      if (!job->ok) tellFailed();
      continue;
    }

    TexturePtr tex = job->cached;
    if (!tex) {
      const auto t0 = Clock::now();
      try {
        tex = c.factory ? c.factory(job->pixels, job->path) : nullptr;
      } catch (const std::exception& e) {
        log::Error("texture for '{}' threw: {}", job->path, e.what());
      }
      const double ms = MsSince(t0);
      const size_t bytes = job->pixels.rgba.size();
      // A moving average: from 0.5, a 2 MB upload taking 2 ms gives 0.7 * 0.5 + 0.3 * 1 = 0.65.
      // Pictures under 64 KB are left out, as fixed costs would swamp their per-MB figure.
      if (bytes >= (64u << 10)) c.msPerMB = 0.7 * c.msPerMB + 0.3 * (ms / (bytes / double(1 << 20)));
      c.Discard(std::move(job->pixels.rgba));
      job->pixels = Bitmap{};
      ++stats.uploads;
      stats.bytes += bytes;
      if (!tex) {
        log::Error("could not make a texture of '{}'", job->path);
        tellFailed();
        continue;
      }
      // Stored before the callbacks run, so a Load made from one of them finds it.
      if (c.cache && job->cacheIt) c.cache->Put(job->key, tex);
    }
    for (auto& w : live) {
      ++stats.callbacks;
      // Caught one by one, so a throwing callback does not keep the texture from the other
      // waiters.
      try {
        if (w.done) w.done(tex);
      } catch (const std::exception& e) {
        log::Error("load callback for '{}' threw: {}", job->path, e.what());
      } catch (...) {
        log::Error("load callback for '{}' threw an unknown exception", job->path);
      }
    }
  }
  stats.ms = MsSince(start);
  last_ = stats;
  return stats;
}

// Counts requests, not jobs: two loads sharing a decode count as two.
size_t AsyncLoader::Pending() const { return core_->byId.size(); }

// Blocks until nothing is queued or being decoded. It delivers nothing: the results wait for the
// next Pump.
void AsyncLoader::WaitForDecodes() {
  std::unique_lock lock(core_->mutex);
  core_->idle.wait(lock, [&] { return core_->queue.empty() && core_->busy == 0; });
}

bool AsyncLoader::SettlesEachFrame() const { return core_->settings.settleEachFrame; }

int AsyncLoader::WorkerCount() const { return static_cast<int>(core_->threads.size()); }

}  // namespace engine
