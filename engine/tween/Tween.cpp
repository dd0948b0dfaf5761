/*
 * Runs the tweens of a World through one TweenManager, whose records are named by index and
 * generation so that old handles go stale when a slot is reused. A frame step calls Step, which
 * advances the running records through Goto; that hands them to GotoTween or GotoSequence and
 * completes those that arrive at their end. Values are handled as up to four floats: StartRecord
 * reads the start and Apply writes the eased result. Killing marks a record dead at once, but
 * while a Busy scope is open the record is released only when the outermost scope closes. Handles
 * change records through TweenManager::With.
 */
#include "engine/tween/Tween.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/Log.h"
#include "engine/scene/World.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/TweenRecord.h"

namespace engine {

namespace {

constexpr uint32_t kBlockShift = 7;  // records live in blocks of 128 that never move
constexpr uint32_t kBlockSize = 1u << kBlockShift;
constexpr double kInfinity = std::numeric_limits<double>::infinity();

// Store and Load flatten a value to floats and back, so the interpolation needs no code per type.
void Store(float v, float* out) { out[0] = v; }
void Store(Vec2 v, float* out) { out[0] = v.x, out[1] = v.y; }
void Store(Vec3 v, float* out) { out[0] = v.x, out[1] = v.y, out[2] = v.z; }
void Store(const Color& v, float* out) { out[0] = v.r, out[1] = v.g, out[2] = v.b, out[3] = v.a; }
template <typename T>
T Load(const float* v);
template <>
float Load<float>(const float* v) { return v[0]; }
template <>
Vec2 Load<Vec2>(const float* v) { return {v[0], v[1]}; }
template <>
Vec3 Load<Vec3>(const float* v) { return {v[0], v[1], v[2]}; }
template <>
Color Load<Color>(const float* v) { return {v[0], v[1], v[2], v[3]}; }
// Correct only for types made of floats and nothing else, as dims also sets how many floats are
// interpolated.
template <typename T>
constexpr uint8_t kDims = sizeof(T) / sizeof(float);

bool UsableSeconds(float s) { return s >= 0 && !std::isinf(s); }  // false for NaN too

}  // namespace

// ---- bookkeeping ---------------------------------------------------------------------------

TweenManager::Busy::Busy(TweenManager& mgr) : m(mgr) { ++m.busy_; }

// Only the outermost scope releases anything. Inner ones just count down, since code further up
// the stack may still hold references to dead records.
TweenManager::Busy::~Busy() {
  if (m.busy_ > 1) {
    --m.busy_;
    return;
  }
  // Releasing destroys user callbacks, whose captures may call back in: stay busy meanwhile.
  while (!m.pendingRelease_.empty() || !m.graveyard_.empty()) {
    // The lists are taken out before they are worked through, because a destructor may kill more
    // tweens and add to them. The loop then picks up the new entries.
    auto pending = std::move(m.pendingRelease_);
    m.pendingRelease_.clear();
    for (uint32_t i : pending) m.Release(i);
    auto graves = std::move(m.graveyard_);
    m.graveyard_.clear();
  }
  --m.busy_;
}

TweenManager::TweenManager(World& world) : world_(&world) {}

TweenManager::~TweenManager() = default;

TweenManager& TweenManager::Install(World& world) {
  if (TweenManager* m = world.Get<TweenManager>()) return *m;
  std::shared_ptr<TweenManager> m(new TweenManager(world));
  world.Provide<TweenManager>(m.get());
  // The step owns the manager, so it lives exactly as long as the World's frame steps.
  world.AddFrameStep(World::Phase::AfterCoroutines, "tweens", [m] { m->Step(); });
  return *m;
}

// Null until the first tween is made in this world; unlike Install, it does not create a manager.
TweenManager* TweenManager::Of(World& world) { return world.Get<TweenManager>(); }

// Index 300 is slot 44 of block 2. Growing adds blocks without moving records, so a Record
// reference survives callbacks that make new tweens.
TweenManager::Record& TweenManager::At(uint32_t index) const {
  return blocks_[index >> kBlockShift][index & (kBlockSize - 1)];
}

// The lookup behind handles and sequence items. A reused slot fails on its generation, a free or
// dead one on its state.
TweenManager::Record* TweenManager::Live(uint32_t index, uint32_t generation) const {
  if (index >= capacity_) return nullptr;
  Record& r = At(index);
  return r.generation == generation && r.state == State::Alive ? &r : nullptr;
}

TweenManager::Record* TweenManager::Live(const detail::TweenId& id) const { return Live(id.index, id.generation); }

// The id refers to the manager weakly, so a handle kept by user code does not prolong its life.
detail::TweenId TweenManager::Id(uint32_t index) const {
  return {std::const_pointer_cast<TweenManager>(shared_from_this()), index, At(index).generation};
}

// Takes the most recently freed slot, or the next new one. It counts on Release having reset the
// record, since it sets only a few of the fields.
detail::TweenId TweenManager::Allocate(float duration) {
  uint32_t index;
  if (!free_.empty()) {
    index = free_.back();
    free_.pop_back();
  } else {
    // A capacity that is a multiple of the block size means the last block is full, or that there
    // is none yet.
    if ((capacity_ & (kBlockSize - 1)) == 0) blocks_.push_back(std::make_unique<Record[]>(kBlockSize));
    index = capacity_++;
  }
  Record& r = At(index);
  // Generation 0 is not given to a live record; KillIndex skips it too when the counter wraps.
  if (r.generation == 0) r.generation = 1;
  r.state = State::Alive;
  if (!UsableSeconds(duration)) {
    log::Warn("tween duration {} is not usable, using 0", duration);
    duration = 0;
  }
  r.duration = duration;
  // Step leaves a tween alone in the frame it was made, which gives the caller that frame to
  // configure it or put it in a sequence.
  r.createdFrame = world_->time.frameCount;
  r.serial = ++serial_;
  running_.push_back({index, r.generation});
  ++alive_;
  return Id(index);
}

// The generation changes first, so existing handles are inactive before any further work. No
// OnComplete is called here. Killing a sequence also kills its children.
void TweenManager::KillIndex(uint32_t index) {
  Record& r = At(index);
  if (r.state != State::Alive) return;
  r.state = State::Dead;
  if (++r.generation == 0) r.generation = 1;
  --alive_;
  // A nested record was already counted when it joined its sequence.
  if (!r.nested) ++staleSlots_;
  if (r.seq)
    for (auto& it : r.seq->items)
      if (!it.callback && Live(it.index, it.generation)) KillIndex(it.index);
  if (busy_ > 0) pendingRelease_.push_back(index);
  else Release(index);
}

void TweenManager::Release(uint32_t index) {
  Record& r = At(index);
  const uint32_t generation = r.generation;
  // Move the heavy parts out first: their destructors run user code that may call back in,
  // and by then the slot must already be free and consistent.
  auto access = std::move(r.access);
  auto onUpdate = std::move(r.onUpdate);
  auto onComplete = std::move(r.onComplete);
  auto seq = std::move(r.seq);
  auto life = std::move(r.life);
  // Clears the slot for its next use but keeps the generation, so handles to the old tween do not
  // match the new one.
  r = Record();
  r.generation = generation;
  free_.push_back(index);
}

void TweenManager::Replace(std::function<void()>& slot, std::function<void()> fn) {
  // The old callback may be the one running right now: keep it until the manager is idle.
  if (busy_ > 0 && slot) graveyard_.push_back(std::move(slot));
  slot = std::move(fn);
}

// The flag is needed because a life that was never set reads as expired as well, and tweens
// without a tracked target would all look orphaned.
bool TweenManager::TargetGone(const Record& r) const { return r.hasLife && r.life.expired(); }

// By value: a callback may replace itself while it runs, which would otherwise destroy the
// closure under its own feet.
void TweenManager::Call(std::function<void()> fn, const char* what) {
  // During a silent rewind no callback runs. An exception is logged and goes no further, so one
  // bad callback does not stop the other tweens of the step.
  if (!fn || rewinding_) return;
  try {
    fn();
  } catch (const std::exception& e) {
    log::Error("tween {} threw: {}", what, e.what());
  } catch (...) {
    log::Error("tween {} threw an unknown exception", what);
  }
}

// Seconds from position 0 to the end. The delay counts once, not per loop: a delay of 0.5 and 3
// loops of 2 seconds give 6.5. A yoyo's way back is a loop of its own.
double TweenManager::TotalSpan(const Record& r) const {
  // Inside a sequence an endless loop plays once: a timeline needs an end.
  const int loops = r.loops < 0 && r.nested ? 1 : r.loops;
  if (loops < 0) return kInfinity;
  const double one = r.kind == Kind::Sequence ? r.seq->duration : r.duration;
  return r.delay + one * std::max(loops, 1);
}

// ---- stepping ------------------------------------------------------------------------------

void TweenManager::Step() {
  // Held for the whole sweep, so records killed by callbacks stay in place while references to
  // them are in use.
  Busy busy(*this);
  const Time& t = world_->time;
  const long long frame = t.frameCount;
  for (size_t i = 0; i < running_.size(); ++i) {  // callbacks may append: re-read the size
    // Copied, because a callback that makes a tween may reallocate running_.
    const Slot s = running_[i];
    Record& r = At(s.index);
    if (r.generation != s.generation || r.state != State::Alive || r.nested || r.paused ||
        r.createdFrame == frame)
      continue;
    if (TargetGone(r)) {
      KillIndex(s.index);
      continue;
    }
    const float dt = r.realtime ? t.unscaledDeltaTime : t.deltaTime;
    // With time standing still nothing advances, not even a tween of zero length, which completes
    // on its first step with a positive delta.
    if (dt <= 0) continue;
    Goto(s.index, r.position + dt);
  }
  // Old entries are removed only after the sweep, as erasing during it would shift the indices.
  // The counter spares the pass in frames where nothing went stale.
  if (staleSlots_ > 0) {
    std::erase_if(running_, [this](const Slot& s) {
      const Record& r = At(s.index);
      return r.generation != s.generation || r.state != State::Alive || r.nested;
    });
    staleSlots_ = 0;
  }
}

// Moves a record to a position in seconds, delay included, and handles its completion. The
// generation is compared after user code, since a setter or callback may have killed the record.
bool TweenManager::Goto(uint32_t index, double position) {
  Record& r = At(index);
  const uint32_t generation = r.generation;
  const bool reached = r.kind == Kind::Sequence ? GotoSequence(index, position) : GotoTween(index, position);
  if (!reached || r.generation != generation) return false;
  if (r.kind == Kind::Call) {
    Call(std::get<detail::TweenCall>(r.access).fn, "delayed call");
    // A delayed call that kills its own tween gets no OnComplete.
    if (r.generation != generation) return true;
  }
  // A child stays alive after its end, because its sequence may rewind it and play it again; a
  // tween on its own is finished for good.
  if (r.nested) Call(r.onComplete, "OnComplete");
  else Finish(index);
  return true;
}

// Needs a Busy scope in the caller: without one KillIndex would release the record at once, and
// the callback read afterwards would be gone.
void TweenManager::Finish(uint32_t index) {
  Record& r = At(index);
  // Dead before the callback runs: its handle already reads inactive there, and killing or
  // starting tweens from inside it is safe. The record is released once the manager is idle.
  KillIndex(index);
  Call(r.onComplete, "OnComplete");
}

// Fixes start, end and change for the rest of the tween's life, normally once the delay has
// passed. False means the getter threw, and the caller has to kill the tween.
bool TweenManager::StartRecord(Record& r) {
  r.started = true;
  if (r.kind == Kind::Sequence) {
    PrepareSequence(r);
    return true;
  }
  // From() has already resolved the values, so the getter is not asked a second time.
  if (r.kind != Kind::Value || r.resolved) return true;
  float now[4] = {};
  try {
    // The variant must hold the accessors for float, Vec2, Vec3 and Color at 1 to 4; Apply relies
    // on the same order.
    switch (r.access.index()) {
      case 1: Store(std::get<1>(r.access).get(), now); break;
      case 2: Store(std::get<2>(r.access).get(), now); break;
      case 3: Store(std::get<3>(r.access).get(), now); break;
      case 4: Store(std::get<4>(r.access).get(), now); break;
      default: break;
    }
  } catch (const std::exception& e) {
    log::Error("tween getter threw: {}; tween killed", e.what());
    return false;
  } catch (...) {
    log::Error("tween getter threw an unknown exception; tween killed");
    return false;
  }
  for (int i = 0; i < r.dims; ++i) {
    r.start[i] = now[i];
    // A relative end is an offset: with a current value of 3 and an end of 2, the tween runs from
    // 3 to 5.
    if (r.relative) r.end[i] += now[i];
    r.change[i] = r.end[i] - r.start[i];
  }
  r.resolved = true;
  return true;
}

// Writes the value for progress t, which the caller has already turned around for yoyo loops.
// False means the setter threw, and the caller has to kill the tween.
bool TweenManager::Apply(Record& r, int loop, float t) {
  const float e = Evaluate(r.ease, t);
  // Each incremental loop continues where the last one stopped. From 0 with a change of 10, loop 2
  // at eased progress 0.5 gives 0 + 10 * 2.5 = 25.
  const bool incremental = r.loopType == LoopType::Incremental && loop > 0;
  float v[4];
  for (int i = 0; i < r.dims; ++i) {
    if (!incremental && e == 1) v[i] = r.end[i];  // exact ends, whatever a lerp rounds to
    else if (!incremental && e == 0) v[i] = r.start[i];
    else v[i] = r.start[i] + r.change[i] * (static_cast<float>(incremental ? loop : 0) + e);
  }
  try {
    switch (r.access.index()) {
      case 1: std::get<1>(r.access).set(Load<float>(v)); break;
      case 2: std::get<2>(r.access).set(Load<Vec2>(v)); break;
      case 3: std::get<3>(r.access).set(Load<Vec3>(v)); break;
      case 4: std::get<4>(r.access).set(Load<Color>(v)); break;
      default: break;
    }
  } catch (const std::exception& ex) {
    log::Error("tween setter threw: {}; tween killed", ex.what());
    return false;
  } catch (...) {
    log::Error("tween setter threw an unknown exception; tween killed");
    return false;
  }
  return true;
}

// Returns true only on the step that arrives at the end. Going back clears atEnd, so a child
// replayed by its sequence can arrive again.
bool TweenManager::GotoTween(uint32_t index, double position) {
  Record& r = At(index);
  const double prev = r.position;
  const double total = TotalSpan(r);
  const bool wasAtEnd = r.atEnd;
  // Arriving within the slack counts as arriving, so rounding in the summed frame times does not
  // cost an extra step.
  if (position >= total - detail::kTweenTimeSlack) position = total;
  r.atEnd = position >= total;
  r.position = position;
  const bool reached = r.atEnd && !wasAtEnd;
  if (position < r.delay) {
    // Only a sequence moves a tween back before its start: show the start value again.
    if (r.started && position < prev && r.kind == Kind::Value && !Apply(r, 0, 0)) KillIndex(index);
    return false;
  }
  if (!r.started && !StartRecord(r)) {
    KillIndex(index);
    return false;
  }
  // A delayed call has no value to set; Goto runs its function when this reports the end.
  if (r.kind != Kind::Value) return reached;

  int loop = 0;
  float frac = 1;
  if (r.atEnd) {
    // The end is the last loop at fraction 1. For 2 yoyo loops that is loop 1 played backwards to
    // progress 0, so the tween finishes on its start value.
    loop = std::max(r.loops, 1) - 1;
  } else if (r.duration > 0) {
    // At position 2.75 with a delay of 0.5 and a duration of 1.5, q is 1.5: loop 1, halfway. The
    // cap below keeps the cast within the range of int.
    const double q = (position - r.delay) / r.duration;
    const double whole = std::floor(q);
    loop = static_cast<int>(std::min(whole, 2.0e9));
    frac = static_cast<float>(q - whole);
  }
  const bool backwards = r.loopType == LoopType::Yoyo && (loop & 1);
  if (!Apply(r, loop, backwards ? 1 - frac : frac)) {
    KillIndex(index);
    return false;
  }
  if (r.onUpdate) Call(r.onUpdate, "OnUpdate");
  return reached;
}

// ---- completing and killing ----------------------------------------------------------------

void TweenManager::CompleteNow(uint32_t index) {
  // Jumps to the end through Goto, so the final value is set and OnComplete fires as in normal
  // play. A tween that has not started yet is started on the way.
  Record& r = At(index);
  if (r.state != State::Alive) return;
  const uint32_t generation = r.generation;
  if (r.loops < 0 && !r.nested) {
    // Endless: finish the loop in progress.
    const double one = r.kind == Kind::Sequence ? r.seq->duration : r.duration;
    const double local = std::max(0.0, r.position - r.delay);
    // Makes the loop count finite so that there is an end to jump to. With loops of 2 seconds and
    // 5 seconds played, floor(2.5) + 1 = 3, the end of the third loop. During the delay it comes
    // to 1.
    r.loops = one > 0 ? static_cast<int>(std::min(std::floor(local / one), 2.0e9)) + 1 : 1;
  }
  Goto(index, TotalSpan(r));
  // A child of a sequence stays alive after reaching its end; completing it ends it.
  if (r.generation == generation) KillIndex(index);
}

// Searches the record slots rather than running_, so children inside sequences are found too.
void TweenManager::KillTweensOf(const void* target, bool complete) {
  Busy busy(*this);
  const uint64_t before = serial_;  // tweens made by callbacks during the sweep are spared
  // Slots added during the sweep lie beyond n; new tweens in reused slots are recognised by their
  // serial.
  const uint32_t n = capacity_;
  for (uint32_t i = 0; i < n; ++i) {
    Record& r = At(i);
    if (r.state != State::Alive || r.target != target || r.serial > before) continue;
    if (complete) CompleteNow(i);
    else KillIndex(i);
  }
}

// Counts children of sequences and tweens still in their delay, but not paused ones. A tween whose
// target is destroyed drops out even before Step has killed it.
int TweenManager::TweensOf(const void* target) const {
  int count = 0;
  for (uint32_t i = 0; i < capacity_; ++i) {
    const Record& r = At(i);
    if (r.state == State::Alive && r.target == target && !r.paused && !TargetGone(r)) ++count;
  }
  return count;
}

void TweenManager::KillAll(bool complete) {
  Busy busy(*this);
  const uint64_t before = serial_;
  const uint32_t n = capacity_;
  for (uint32_t i = 0; i < n; ++i) {
    Record& r = At(i);
    // Children are skipped because they end together with their sequence.
    if (r.state != State::Alive || r.nested || r.serial > before) continue;
    if (complete) CompleteNow(i);
    else KillIndex(i);
  }
}

// ---- handles -------------------------------------------------------------------------------

namespace detail {

using Rec = TweenManager::Record;

// Takes effect from the next step, even on a running tween, whose value may then jump to the new
// curve.
template <typename Self>
Self& TweenControls<Self>::SetEase(Ease ease) {
  TweenManager::With(id_, [&](TweenManager&, Rec& r) { r.ease = ease; });
  return self();
}

// The position includes the delay, so a change after the start would shift the tween along its
// curve. Negative, infinite and NaN delays become 0.
template <typename Self>
Self& TweenControls<Self>::SetDelay(float seconds) {
  TweenManager::With(id_, [&](TweenManager&, Rec& r) {
    if (r.started) log::Warn("tween delay ignored: the tween has started");
    else r.delay = UsableSeconds(seconds) ? seconds : 0;
  });
  return self();
}

template <typename Self>
Self& TweenControls<Self>::SetLoops(int count, LoopType type) {
  TweenManager::With(id_, [&](TweenManager&, Rec& r) {
    if (count == 0) count = 1;
    // Sequences are exempt from the check below because their length is settled only when they
    // start; PrepareSequence makes the same correction there.
    if (count < 0) count = -1;
    // Endless loops of nothing would never let a step end.
    if (count < 0 && r.kind != TweenManager::Kind::Sequence && r.duration <= 0) count = 1;
    r.loops = count;
    r.loopType = type;
  });
  return self();
}

// Holds a single callback: a second call replaces the first, and an empty function removes it.
template <typename Self>
Self& TweenControls<Self>::OnComplete(std::function<void()> fn) {
  TweenManager::With(id_, [&](TweenManager& m, Rec& r) { m.Replace(r.onComplete, std::move(fn)); });
  return self();
}

template <typename Self>
Self& TweenControls<Self>::OnUpdate(std::function<void()> fn) {
  TweenManager::With(id_, [&](TweenManager& m, Rec& r) { m.Replace(r.onUpdate, std::move(fn)); });
  return self();
}

// Has no effect on a child of a sequence, since Step does not advance it; the clock of the
// outermost sequence counts.
template <typename Self>
Self& TweenControls<Self>::SetRealtime(bool realtime) {
  TweenManager::With(id_, [&](TweenManager&, Rec& r) { r.realtime = realtime; });
  return self();
}

// A bare pointer serves only for matching. It drops an earlier Object's life token, so the tween
// no longer ends with that object.
template <typename Self>
Self& TweenControls<Self>::SetTarget(const void* target) {
  TweenManager::With(id_, [&](TweenManager&, Rec& r) {
    r.target = target;
    r.hasLife = false;
    r.life.reset();
  });
  return self();
}

template <typename Self>
Self& TweenControls<Self>::SetTarget(const Object* target) {
  if (!target) return SetTarget(static_cast<const void*>(nullptr));
  TweenManager::With(id_, [&](TweenManager&, Rec& r) {
    // KillTweensOf and TweensOf make the same cast, so the addresses compare equal.
    r.target = dynamic_cast<const void*>(target);  // the whole object, whichever base was passed
    r.life = target->LifeToken();
    r.hasLife = true;
  });
  return self();
}

// Without `complete` the tween stops where it is and OnComplete is not called. The Busy scope
// keeps the record in place until the call is done.
template <typename Self>
void TweenControls<Self>::Kill(bool complete) {
  TweenManager::With(id_, [&](TweenManager& m, Rec&) {
    TweenManager::Busy busy(m);
    if (complete) m.CompleteNow(id_.index);
    else m.KillIndex(id_.index);
  });
}

template <typename Self>
void TweenControls<Self>::Complete() {
  Kill(true);
}

template <typename Self>
void TweenControls<Self>::Pause() {
  TweenManager::With(id_, [&](TweenManager&, Rec& r) { r.paused = true; });
}

// Only lifts a pause. A finished tween cannot be restarted, as its handle is already inactive.
template <typename Self>
void TweenControls<Self>::Play() {
  TweenManager::With(id_, [&](TweenManager&, Rec& r) { r.paused = false; });
}

// Relies on With running the function only for a live record; the other getters return their
// defaults the same way.
template <typename Self>
bool TweenControls<Self>::IsActive() const {
  bool alive = false;
  TweenManager::With(id_, [&](TweenManager&, Rec&) { alive = true; });
  return alive;
}

// Also true while the tween waits in its delay.
template <typename Self>
bool TweenControls<Self>::IsPlaying() const {
  bool playing = false;
  TweenManager::With(id_, [&](TweenManager&, Rec& r) { playing = !r.paused; });
  return playing;
}

// Runs on across loops and leaves out the delay: position 3.5 with a delay of 1 gives 2.5.
template <typename Self>
float TweenControls<Self>::Elapsed() const {
  float seconds = 0;
  TweenManager::With(id_, [&](TweenManager&, Rec& r) {
    seconds = static_cast<float>(std::max(0.0, r.position - r.delay));
  });
  return seconds;
}

// The length of one loop without the delay. For a sequence it grows as items are added and may
// grow once more when it starts.
template <typename Self>
float TweenControls<Self>::Duration() const {
  float seconds = 0;
  TweenManager::With(id_, [&](TweenManager&, Rec& r) {
    seconds = r.kind == TweenManager::Kind::Sequence ? static_cast<float>(r.seq->duration) : r.duration;
  });
  return seconds;
}

// The member bodies are only in this source file, so a new handle type has to be instantiated here
// or it will not link.
template class TweenControls<TweenHandle>;
template class TweenControls<SequenceHandle>;

}  // namespace detail

TweenHandle& TweenHandle::SetRelative(bool relative) {
  TweenManager::With(id_, [&](TweenManager&, TweenManager::Record& r) {
    if (r.started || r.resolved) log::Warn("SetRelative ignored: call it before From() and the start");
    else r.relative = relative;
  });
  return *this;
}

// Swaps the direction: the tween runs from the given value to the one the property has now.
TweenHandle& TweenHandle::From() {
  TweenManager::With(id_, [&](TweenManager& m, TweenManager::Record& r) {
    if (r.kind != TweenManager::Kind::Value || r.started || r.resolved) {
      log::Warn("From() ignored: only for a value tween before it starts");
      return;
    }
    TweenManager::Busy busy(m);
    // The value now becomes the end; the given end (or offset) becomes the start.
    const bool relative = r.relative;
    float given[4];
    std::copy(r.end, r.end + 4, given);
    // Cleared so that StartRecord does not add the current value to the end; the offset is applied
    // to the start below.
    r.relative = false;
    // This leaves the record marked as resolved, which makes the values set below last through the
    // real start.
    if (!m.StartRecord(r)) {
      m.KillIndex(id_.index);
      return;
    }
    r.started = false;  // it still starts properly once its delay has passed
    for (int i = 0; i < r.dims; ++i) {
      const float current = r.start[i];
      // With a current value of 10 and a given 4, the tween runs from 4 to 10, or from 14 to 10 if
      // relative.
      r.start[i] = relative ? current + given[i] : given[i];
      r.end[i] = current;
      r.change[i] = r.end[i] - r.start[i];
    }
    if (!m.Apply(r, 0, 0)) m.KillIndex(id_.index);  // jump there now, not after the delay
  });
  return *this;
}

// ---- making tweens -------------------------------------------------------------------------

template <typename T>
TweenHandle TweenManager::MakeValue(World& world, std::function<T()> getter, std::function<void(T)> setter, T end,
                                    float duration) {
  TweenManager& m = Install(world);
  // Tested before Allocate, so a refused tween leaves no record behind.
  if (!getter || !setter) {
    log::Warn("tween not made: it needs a getter and a setter");
    return {};
  }
  detail::TweenId id = m.Allocate(duration);
  Record& r = m.At(id.index);
  r.kind = Kind::Value;
  r.dims = kDims<T>;
  r.access = detail::TweenAccess<T>{std::move(getter), std::move(setter)};
  // Only the end is known here; StartRecord reads the start later, so changes to the property
  // before then count.
  Store(end, r.end);
  return TweenHandle(std::move(id));
}

// One overload for each type the accessors hold. Another type would also need Store, Load and a
// case in both StartRecord and Apply.
TweenHandle To(World& world, std::function<float()> getter, std::function<void(float)> setter, float end,
               float duration) {
  return TweenManager::MakeValue<float>(world, std::move(getter), std::move(setter), end, duration);
}
TweenHandle To(World& world, std::function<Vec2()> getter, std::function<void(Vec2)> setter, Vec2 end,
               float duration) {
  return TweenManager::MakeValue<Vec2>(world, std::move(getter), std::move(setter), end, duration);
}
TweenHandle To(World& world, std::function<Vec3()> getter, std::function<void(Vec3)> setter, Vec3 end,
               float duration) {
  return TweenManager::MakeValue<Vec3>(world, std::move(getter), std::move(setter), end, duration);
}
TweenHandle To(World& world, std::function<Color()> getter, std::function<void(Color)> setter, Color end,
               float duration) {
  return TweenManager::MakeValue<Color>(world, std::move(getter), std::move(setter), end, duration);
}

TweenHandle Virtual(World& world, float from, float to, float duration, std::function<void(float)> onValue) {
  if (!onValue) {
    log::Warn("virtual tween not made: it needs a value callback");
    return {};
  }
  // There is no property to read, so the getter just hands back the fixed start value.
  return TweenManager::MakeValue<float>(world, [from] { return from; }, std::move(onValue), to, duration);
}

// A tween of zero duration whose delay is the waiting time, so its end falls exactly when the
// delay is over. It can be cancelled or nested like the others, and an empty function is simply
// not called.
TweenHandle DelayedCall(World& world, float delay, std::function<void()> fn) {
  TweenManager& m = TweenManager::Install(world);
  detail::TweenId id = m.Allocate(0);
  TweenManager::Record& r = m.At(id.index);
  r.kind = TweenManager::Kind::Call;
  r.access = detail::TweenCall{std::move(fn)};
  r.delay = UsableSeconds(delay) ? delay : 0;
  return TweenHandle(std::move(id));
}

void KillTweensOf(World& world, const void* target, bool complete) {
  if (TweenManager* m = TweenManager::Of(world)) m->KillTweensOf(target, complete);
}
// Null does nothing here. Passed on, it would match the tweens whose target is null.
void KillTweensOf(World& world, const Object* target, bool complete) {
  if (target) KillTweensOf(world, dynamic_cast<const void*>(target), complete);
}
int TweensOf(World& world, const void* target) {
  TweenManager* m = TweenManager::Of(world);
  return m ? m->TweensOf(target) : 0;
}
int TweensOf(World& world, const Object* target) {
  return target ? TweensOf(world, dynamic_cast<const void*>(target)) : 0;
}

}  // namespace engine
