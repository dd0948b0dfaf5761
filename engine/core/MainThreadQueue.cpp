/*
 * Runs posted work in posting order on the thread that calls Drain.
 */
#include "engine/core/MainThreadQueue.h"

#include <exception>

#include "engine/core/Log.h"

namespace engine {

void MainThreadQueue::Drain() {
  std::vector<std::function<void()>> batch;
  {
    std::lock_guard lock(mutex_);
    // Swapping the list out lets items run unlocked, so an item may itself call Post.
    batch.swap(pending_);
  }
  for (auto& fn : batch) {
    try {
      fn();
    } catch (const std::exception& e) {
      log::Error("main-thread task threw: {}", e.what());
    } catch (...) {
      log::Error("main-thread task threw an unknown exception");
    }
  }
}

}  // namespace engine
