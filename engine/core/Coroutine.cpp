/*
 * Runs coroutines in step with the frame loop. Start gives a task a Routine record and resumes it
 * at once; a wait it reaches is stored in that record through the thread-local current scheduler,
 * and the update and end-of-frame sweeps resume the suspended frame when its condition holds. A
 * routine stopped while it runs is only marked, and dead records stay listed until no sweep or
 * resume is active, because code further up the stack still refers to them.
 */
#include "engine/core/Coroutine.h"

#include <algorithm>

#include "engine/core/Log.h"

namespace engine {

namespace {
thread_local Scheduler* t_scheduler = nullptr;
}

struct Scheduler::Routine {
  uint64_t id = 0;
  Task::Handle root;
  const void* owner = nullptr;
  std::weak_ptr<const void> ownerAlive;
  // Kept apart from ownerAlive because an empty weak_ptr also reads as expired: without this flag,
  // a routine started with no lifetime token would be finished at its first sweep.
  bool tracksOwner = false;
  std::string ownerName;
  WaitState wait;
  bool running = false;
  bool stopRequested = false;
  bool dead = false;
};

Scheduler::Scheduler(const Time* time) : time_(time) {}
Scheduler::~Scheduler() { StopAll(); }

Scheduler* Scheduler::Current() { return t_scheduler; }
WaitState* Scheduler::CurrentWait() { return current_ ? &current_->wait : nullptr; }

RoutineHandle Scheduler::Start(Task task, const void* owner, std::weak_ptr<const void> ownerAlive,
                               std::string ownerName) {
  if (!task.Valid() || task.Done()) return {};
  auto r = std::make_unique<Routine>();
  r->id = nextId_++;
  r->root = task.Release();
  r->owner = owner;
  r->tracksOwner = !ownerAlive.expired();
  r->ownerAlive = std::move(ownerAlive);
  r->ownerName = std::move(ownerName);
  // Stays valid if the body starts more routines: a growing vector moves the unique_ptrs, not the
  // records they point to.
  Routine& ref = *r;
  routines_.push_back(std::move(r));
  Resume(ref, ref.root);
  return {ref.id};
}

void Scheduler::Resume(Routine& r, std::coroutine_handle<> h) {
  Scheduler* prevScheduler = t_scheduler;
  Routine* prevRoutine = current_;
  t_scheduler = this;
  current_ = &r;
  // Cleared so that suspending on a foreign awaitable leaves the kind at None, which is caught
  // below.
  r.wait = {};
  r.running = true;
  h.resume();
  r.running = false;
  current_ = prevRoutine;
  t_scheduler = prevScheduler;

  if (r.root.done()) {
    if (auto ex = r.root.promise().exception) {
      try {
        std::rethrow_exception(ex);
      } catch (const std::exception& e) {
        log::Error("routine of '{}' threw: {}", r.ownerName, e.what());
      } catch (...) {
        log::Error("routine of '{}' threw an unknown exception", r.ownerName);
      }
    }
    Finish(r);
  } else if (r.stopRequested) {
    Finish(r);
  } else if (r.wait.kind == WaitState::Kind::None) {
    // Suspended on something that is not ours (a foreign awaitable): nothing would ever resume it.
    log::Error("routine of '{}' suspended outside the scheduler's awaitables; stopping it", r.ownerName);
    Finish(r);
  }
}

void Scheduler::Finish(Routine& r) {
  if (r.dead) return;
  // Set before the frame is destroyed, so a local's destructor that calls Stop for this routine
  // finds it already dead.
  r.dead = true;
  if (r.root) {
    auto h = r.root;
    r.root = {};
    h.destroy();  // destroys every child frame the chain holds
  }
  r.wait = {};
}

Scheduler::Routine* Scheduler::Find(uint64_t id) const {
  for (auto& r : routines_)
    if (r->id == id) return r->dead ? nullptr : r.get();
  return nullptr;
}

void Scheduler::Stop(RoutineHandle handle) {
  Routine* r = Find(handle.id);
  if (!r) return;
  // A running routine is on the call stack, so its frame cannot be destroyed here; Resume finishes
  // it once it suspends or returns.
  if (r->running) r->stopRequested = true;
  else Finish(*r);
  Compact();
}

void Scheduler::StopOwnedBy(const void* owner) {
  for (size_t i = 0; i < routines_.size(); ++i) {
    Routine& r = *routines_[i];
    if (r.dead || r.owner != owner) continue;
    if (r.running) r.stopRequested = true;
    else Finish(r);
  }
  Compact();
}

void Scheduler::StopAll() {
  for (size_t i = 0; i < routines_.size(); ++i) {
    Routine& r = *routines_[i];
    if (r.running) r.stopRequested = true;
    else Finish(r);
  }
  Compact();
}

// A routine asked to stop counts as ended at once, though its frame lives until control returns to
// Resume.
bool Scheduler::IsRunning(RoutineHandle handle) const {
  const Routine* r = Find(handle.id);
  return r && !r->stopRequested;
}

size_t Scheduler::RunningCount() const {
  return static_cast<size_t>(std::count_if(routines_.begin(), routines_.end(),
                                           [](const auto& r) { return !r->dead && !r->stopRequested; }));
}

void Scheduler::Compact() {
  // Records are removed only outside sweeps and outside any resume, so references stay valid.
  if (sweepDepth_ > 0 || current_) return;
  std::erase_if(routines_, [](const auto& r) { return r->dead; });
}

void Scheduler::RunUpdatePhase() {
  // Holds Compact off, so the indexes below keep naming the same routines.
  ++sweepDepth_;
  const long long frame = time_->frameCount;
  const size_t count = routines_.size();  // routines started during the sweep wait for next frame
  for (size_t i = 0; i < count; ++i) {
    Routine& r = *routines_[i];
    if (r.dead) continue;
    if (r.tracksOwner && r.ownerAlive.expired()) {
      Finish(r);
      continue;
    }
    WaitState& w = r.wait;
    bool ready = false;
    switch (w.kind) {
      // A later frame is required even when the time is already up: WaitSeconds(0) begun in frame
      // 10 resumes in frame 11 at the earliest.
      case WaitState::Kind::GameTime: ready = w.frame < frame && time_->time >= w.target; break;
      case WaitState::Kind::RealTime:
        ready = w.frame < frame && time_->realtimeSinceStartup >= w.target;
        break;
      case WaitState::Kind::NextFrame: ready = w.frame < frame; break;
      // WaitFrames(3) begun in frame 10 is ready in frame 13.
      case WaitState::Kind::Frames: ready = frame - w.frame >= w.frames; break;
      case WaitState::Kind::Until:
        if (w.frame < frame) {
          try {
            ready = w.predicate && w.predicate();
          } catch (const std::exception& e) {
            log::Error("wait condition of '{}' threw: {}", r.ownerName, e.what());
            Finish(r);
            continue;
          }
        }
        break;
      // EndOfFrame waits fall through here and stay pending for RunEndOfFramePhase.
      default: break;
    }
    if (ready) Resume(r, w.leaf);
  }
  --sweepDepth_;
  Compact();
}

void Scheduler::RunEndOfFramePhase() {
  ++sweepDepth_;
  // Raised before the loop: when it goes from 4 to 5, a wait marked 4 is due and one marked 5 is
  // left for the next sweep.
  ++eofSweep_;
  const size_t count = routines_.size();
  for (size_t i = 0; i < count; ++i) {
    Routine& r = *routines_[i];
    if (r.dead || r.wait.kind != WaitState::Kind::EndOfFrame) continue;
    if (r.wait.eofSweep >= eofSweep_) continue;  // suspended during this very sweep
    if (r.tracksOwner && r.ownerAlive.expired()) {
      Finish(r);
      continue;
    }
    Resume(r, r.wait.leaf);
  }
  --sweepDepth_;
  Compact();
}

namespace detail {
bool WaitAwaiter::await_suspend(std::coroutine_handle<> h) {
  Scheduler* s = Scheduler::Current();
  WaitState* w = s ? s->CurrentWait() : nullptr;
  if (!w) {
    log::Error("a routine waited outside a scheduler; continuing without waiting");
    return false;
  }
  *w = std::move(state);
  const Time& t = s->time();
  w->frame = t.frameCount;
  // Turns the relative delay into a deadline, counted from the await and not from the WaitSeconds
  // call: 2 seconds awaited at game time 10 gives 12.
  if (w->kind == WaitState::Kind::GameTime) w->target += t.time;
  if (w->kind == WaitState::Kind::RealTime) w->target += t.realtimeSinceStartup;
  w->leaf = h;
  return true;
}
}  // namespace detail

detail::WaitAwaiter WaitSeconds(float seconds) {
  detail::WaitAwaiter a;
  a.state.kind = WaitState::Kind::GameTime;
  a.state.target = seconds > 0 ? seconds : 0;
  return a;
}

detail::WaitAwaiter WaitSecondsRealtime(float seconds) {
  detail::WaitAwaiter a;
  a.state.kind = WaitState::Kind::RealTime;
  a.state.target = seconds > 0 ? seconds : 0;
  return a;
}

detail::WaitAwaiter NextFrame() {
  detail::WaitAwaiter a;
  a.state.kind = WaitState::Kind::NextFrame;
  return a;
}

detail::WaitAwaiter NextFrameIf(bool wait) {
  detail::WaitAwaiter a = NextFrame();
  a.skip = !wait;
  return a;
}

detail::WaitAwaiter EndOfFrame() {
  detail::WaitAwaiter a;
  a.state.kind = WaitState::Kind::EndOfFrame;
  // Suspending during an end-of-frame sweep waits for the next sweep, not this one.
  Scheduler* s = Scheduler::Current();
  a.state.eofSweep = s ? s->EndOfFrameMark() : 0;
  return a;
}

detail::WaitAwaiter WaitFrames(int n) {
  detail::WaitAwaiter a;
  a.state.kind = WaitState::Kind::Frames;
  // At least 1, because 0 would already pass the sweep's frame test in the frame the wait began.
  a.state.frames = n <= 0 ? 1 : n;
  return a;
}

// The predicate is first tried in an update sweep of a later frame, so a condition that already
// holds still costs a frame.
detail::WaitAwaiter WaitUntil(std::function<bool()> predicate) {
  detail::WaitAwaiter a;
  a.state.kind = WaitState::Kind::Until;
  a.state.predicate = std::move(predicate);
  return a;
}

}  // namespace engine
