/*
 * Shares the numbered parts of a job between the calling thread and a fixed set of workers. Run
 * publishes the job under the mutex and bumps round_; the caller and the workers then claim parts
 * in Drain until none remain, and Run returns once all have finished. There is one job slot, so
 * calls to Run that use the workers must not overlap.
 */
#include "engine/core/ParallelFor.h"

#include <algorithm>
#include <chrono>

namespace engine {

ParallelFor::ParallelFor(int workers) {
  for (int i = 0; i < workers; ++i) threads_.emplace_back([this] { Work(); });
}

ParallelFor::~ParallelFor() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    quit_ = true;
  }
  wake_.notify_all();
  for (std::thread& t : threads_) t.join();
}

int ParallelFor::WorkersFor(int cap) {
  // One core is left for the calling thread, which works too: 8 cores with a cap of 4 give 4
  // workers. An unknown core count reads as 0 and gives none.
  const int cores = static_cast<int>(std::thread::hardware_concurrency());
  return std::clamp(cores - 1, 0, std::max(0, cap));
}

bool ParallelFor::Drain() {
  std::unique_lock<std::mutex> lock(mutex_);
  bool last = false;
  while (next_ < count_) {
    const int part = next_++;
    const std::function<void(int)>* job = job_;
    lock.unlock();
    (*job)(part);
    lock.lock();
    // Counts parts completed, not claimed, so just one thread sees the total reached.
    if (++finished_ == count_) last = true;
  }
  return last;
}

namespace {

inline void Pause() {
#if defined(__x86_64__) || defined(__i386__)
  __builtin_ia32_pause();
#else
  std::this_thread::yield();
#endif
}

// Polling this long after a round: longer than the gap between two large draws of a frame,
// far shorter than a frame, so an idle program's workers are asleep.
constexpr auto kSpin = std::chrono::microseconds(50);

}  // namespace

void ParallelFor::Work() {
  uint64_t seen = 0;
  for (;;) {
    const auto until = std::chrono::steady_clock::now() + kSpin;
    for (int i = 1; round_.load(std::memory_order_acquire) == seen; ++i) {
      Pause();
      if (i % 64 == 0 && std::chrono::steady_clock::now() >= until) break;
    }
    {
      std::unique_lock<std::mutex> lock(mutex_);
      // Rechecks round_ under the mutex, so a round published as the polling ended is not missed.
      wake_.wait(lock, [&] { return quit_ || round_.load(std::memory_order_relaxed) != seen; });
      if (quit_) return;
      seen = round_.load(std::memory_order_relaxed);
    }
    if (Drain()) done_.notify_one();
  }
}

void ParallelFor::Run(int count, const std::function<void(int)>& job) {
  if (count <= 0) return;
  if (threads_.empty() || count == 1) {
    for (int i = 0; i < count; ++i) job(i);
    return;
  }
  {
    std::lock_guard<std::mutex> lock(mutex_);
    job_ = &job;
    count_ = count;
    next_ = 0;
    finished_ = 0;
    round_.fetch_add(1, std::memory_order_release);
  }
  wake_.notify_all();
  Drain();
  std::unique_lock<std::mutex> lock(mutex_);
  // Workers call through a pointer to the caller's job, so Run must outlast the last part.
  done_.wait(lock, [&] { return finished_ == count_; });
  job_ = nullptr;
  count_ = 0;
}

}  // namespace engine
