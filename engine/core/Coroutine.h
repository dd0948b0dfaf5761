#pragma once
// Cooperative routines on C++20 coroutines, advanced by the frame loop.
//
//   engine::Task Blink(Node& eye) {
//     for (;;) {
//       co_await engine::WaitSeconds(3.0f);
//       eye.SetActive(false);
//       co_await engine::NextFrame();
//       eye.SetActive(true);
//     }
//   }
//   node.StartCoroutine(Blink(eye));
//
// A routine runs synchronously up to its first wait. A routine can await another routine
// (`co_await Child();`); the child's waits drive the whole chain and an exception in the child
// rises into the parent. The root belongs to an owner: stopping the owner (deactivation,
// destruction) destroys the whole chain of frames. An exception that reaches the root is logged
// with the owner's name and ends that routine; the frame goes on.
//
// Keep awaited expressions simple (name the awaitable first, keep capturing lambdas out of the
// co_await expression): g++ 12 has mis-destroyed temporaries in such expressions.
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Time.h"

namespace engine {

class Scheduler;

class Task {
 public:
  struct promise_type;
  using Handle = std::coroutine_handle<promise_type>;

  struct FinalAwaiter {
    bool await_ready() const noexcept { return false; }
    std::coroutine_handle<> await_suspend(Handle h) noexcept {
      auto next = h.promise().continuation;
      return next ? next : std::noop_coroutine();
    }
    void await_resume() const noexcept {}
  };

  struct promise_type {
    std::coroutine_handle<> continuation;
    std::exception_ptr exception;
    Task get_return_object() { return Task(Handle::from_promise(*this)); }
    std::suspend_always initial_suspend() const noexcept { return {}; }
    FinalAwaiter final_suspend() const noexcept { return {}; }
    void return_void() const noexcept {}
    void unhandled_exception() noexcept { exception = std::current_exception(); }
  };

  Task() = default;
  explicit Task(Handle h) : h_(h) {}
  Task(Task&& o) noexcept : h_(o.h_) { o.h_ = {}; }
  Task& operator=(Task&& o) noexcept {
    if (this != &o) {
      Reset();
      h_ = o.h_;
      o.h_ = {};
    }
    return *this;
  }
  Task(const Task&) = delete;
  Task& operator=(const Task&) = delete;
  ~Task() { Reset(); }

  bool Valid() const { return static_cast<bool>(h_); }
  bool Done() const { return !h_ || h_.done(); }
  Handle Release() {
    Handle h = h_;
    h_ = {};
    return h;
  }

  // Awaiting a task runs it as a child of the awaiting routine.
  bool await_ready() const noexcept { return !h_ || h_.done(); }
  std::coroutine_handle<> await_suspend(std::coroutine_handle<> parent) noexcept {
    h_.promise().continuation = parent;
    return h_;
  }
  void await_resume() const {
    if (h_ && h_.promise().exception) std::rethrow_exception(h_.promise().exception);
  }

 private:
  void Reset() {
    if (h_) h_.destroy();
    h_ = {};
  }
  Handle h_;
};

// Identifies one started routine; stale handles are harmless.
struct RoutineHandle {
  uint64_t id = 0;
  bool Valid() const { return id != 0; }
  bool operator==(const RoutineHandle&) const = default;
};

// What a suspended routine waits for. Filled by the awaitables below.
struct WaitState {
  enum class Kind { None, GameTime, RealTime, NextFrame, EndOfFrame, Frames, Until };
  Kind kind = Kind::None;
  double target = 0;        // GameTime / RealTime deadline
  long long frame = 0;      // frame count at suspension (NextFrame / Frames / Until)
  long long frames = 0;     // Frames: how many frame starts to let pass
  uint64_t eofSweep = 0;    // EndOfFrame: the sweep during which it suspended
  std::function<bool()> predicate;
  std::coroutine_handle<> leaf;  // the innermost frame to resume
};

class Scheduler {
 public:
  explicit Scheduler(const Time* time);
  ~Scheduler();
  Scheduler(const Scheduler&) = delete;
  Scheduler& operator=(const Scheduler&) = delete;

  // Starts `task` now (it runs to its first wait before this returns). `ownerAlive` expiring
  // stops it too; `ownerName` labels log lines.
  RoutineHandle Start(Task task, const void* owner, std::weak_ptr<const void> ownerAlive,
                      std::string ownerName);
  // Stops one routine. Safe from inside the routine itself: the chain is destroyed as soon
  // as it next suspends.
  void Stop(RoutineHandle handle);
  void StopOwnedBy(const void* owner);
  void StopAll();
  bool IsRunning(RoutineHandle handle) const;
  size_t RunningCount() const;

  // Frame phases. Update: game-time, real-time, next-frame, frame-count and until waits.
  void RunUpdatePhase();
  void RunEndOfFramePhase();

  const Time& time() const { return *time_; }
  uint64_t EndOfFrameMark() const { return eofSweep_; }

  // Used by the awaitables: the scheduler and routine being resumed on this thread.
  static Scheduler* Current();
  WaitState* CurrentWait();

 private:
  struct Routine;
  void Resume(Routine& r, std::coroutine_handle<> h);
  void Finish(Routine& r);
  void Compact();
  Routine* Find(uint64_t id) const;

  const Time* time_;
  std::vector<std::unique_ptr<Routine>> routines_;
  uint64_t nextId_ = 1;
  uint64_t eofSweep_ = 0;
  int sweepDepth_ = 0;
  Routine* current_ = nullptr;
};

// ---- awaitables -------------------------------------------------------------------------

namespace detail {
struct WaitAwaiter {
  WaitState state;
  bool skip = false;  // goes straight on without suspending
  bool await_ready() const noexcept { return skip; }
  bool await_suspend(std::coroutine_handle<> h);
  void await_resume() const noexcept {}
};
}  // namespace detail

// Waits `seconds` of game time (stops while the time scale is 0). Resumes on a later frame.
detail::WaitAwaiter WaitSeconds(float seconds);
// Waits `seconds` of real time, whatever the time scale.
detail::WaitAwaiter WaitSecondsRealtime(float seconds);
// Resumes in the next frame's update phase.
detail::WaitAwaiter NextFrame();
// NextFrame when `wait`, else goes straight on: a routine spread over frames on one clock that
// runs through at once on another (a build that must not hold one frame on the real clock,
// and keeps a scripted run's frame count on the virtual one).
detail::WaitAwaiter NextFrameIf(bool wait);
// Resumes after this frame is drawn.
detail::WaitAwaiter EndOfFrame();
// Resumes after `n` more frames have begun (n <= 0 behaves as 1).
detail::WaitAwaiter WaitFrames(int n);
// Resumes in the first update phase, on a later frame, in which `predicate` holds.
detail::WaitAwaiter WaitUntil(std::function<bool()> predicate);

}  // namespace engine
