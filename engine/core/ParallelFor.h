#pragma once
// A few long-lived threads that share one loop with the caller: Run(n, job) calls job(0..n-1)
// once each, spread over the workers and the calling thread, and returns when all are done.
// For work split into a handful of equal parts each frame (a picture drawn in bands), where
// starting threads per call would cost more than the parts.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace engine {

class ParallelFor {
 public:
  // `workers` threads beside the caller (0: everything runs on the caller).
  explicit ParallelFor(int workers);
  ~ParallelFor();
  ParallelFor(const ParallelFor&) = delete;
  ParallelFor& operator=(const ParallelFor&) = delete;

  // Threads taking part in a Run, the caller included.
  int Width() const { return static_cast<int>(threads_.size()) + 1; }
  // Not re-entrant: one Run at a time, from one thread.
  void Run(int count, const std::function<void(int)>& job);

  // Workers worth having for per-frame work on this machine: one per core beyond the caller's,
  // at most `cap`.
  static int WorkersFor(int cap);

 private:
  void Work();
  // Takes parts until none is left; true when this thread finished the last one.
  bool Drain();

  std::vector<std::thread> threads_;
  std::mutex mutex_;
  std::condition_variable wake_, done_;
  const std::function<void(int)>* job_ = nullptr;
  int count_ = 0;
  int next_ = 0;       // the next part to hand out (under mutex_)
  int finished_ = 0;   // parts done (under mutex_)
  // Bumped by each Run; workers spin on it a short while after a round before sleeping, so
  // the several Runs of one frame do not each pay a thread wake-up.
  std::atomic<uint64_t> round_{0};
  bool quit_ = false;
};

}  // namespace engine
