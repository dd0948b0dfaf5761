#pragma once
// Tweens: values driven from their current state to an end over a duration, stepped once a
// frame by the World's TweenManager (after routines, before LateUpdate).
//
//   To(world, [n] { return n->localScale(); }, [n](Vec3 s) { n->SetLocalScale(s); },
//      Vec3::One() * 1.2f, 0.25f)
//       .SetEase(Ease::OutBack).SetLoops(2, LoopType::Yoyo).SetTarget(n);
//
// Timing: a tween made during a frame takes its first step on the next frame. Its start value
// is read when it actually starts (after its delay); the last step lands exactly on the end
// value. The default ease is OutQuad. Real-time tweens advance by unscaled time.
//
// Handles are small values carrying a generation: once a tween finishes or is killed its
// handle reads as inactive and every call on it does nothing, even after the slot is reused
// or the World is gone.
//
// A tween whose target is an engine Object (a Node or a Component) stops by itself once that
// object is destroyed. Callbacks may start and kill tweens; exceptions they throw are logged.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Object.h"
#include "engine/tween/Ease.h"

namespace engine {

class World;
class TweenManager;
class TweenHandle;
class SequenceHandle;

enum class LoopType {
  Restart,      // each loop starts again from the start value
  Yoyo,         // every other loop runs backwards
  Incremental,  // each loop continues from where the last ended (the change adds up)
};

namespace detail {

struct TweenId {
  std::weak_ptr<TweenManager> manager;
  uint32_t index = 0;
  uint32_t generation = 0;  // 0 never names a live record
};

// Controls shared by tweens and sequences. Setters return the handle for chaining; on a
// stale handle they do nothing.
template <typename Self>
class TweenControls {
 public:
  TweenControls() = default;
  explicit TweenControls(TweenId id) : id_(std::move(id)) {}

  Self& SetEase(Ease ease);
  // Seconds before the start; only before the tween has started.
  Self& SetDelay(float seconds);
  // Total runs: 1 plays once, -1 loops forever (inside a sequence, -1 plays once).
  Self& SetLoops(int count, LoopType type = LoopType::Restart);
  Self& OnComplete(std::function<void()> fn);
  // After every step that moved the tween.
  Self& OnUpdate(std::function<void()> fn);
  // Advance by unscaled time (ignores Time::timeScale, so it runs while the game is paused).
  Self& SetRealtime(bool realtime = true);
  // What KillTweensOf / TweensOf match. An engine Object also ends the tween when destroyed.
  Self& SetTarget(const void* target);
  Self& SetTarget(const Object* target);
  Self& SetTarget(std::nullptr_t) { return SetTarget(static_cast<const void*>(nullptr)); }

  // Stops now; with complete, first jumps to the end and fires OnComplete.
  void Kill(bool complete = false);
  // Jumps to the end (the end of the current loop for endless loops), fires OnComplete, ends.
  void Complete();
  void Pause();
  void Play();

  // Alive: not finished nor killed.
  bool IsActive() const;
  // Alive and not paused.
  bool IsPlaying() const;
  // Seconds played since the start (delay excluded, all loops included).
  float Elapsed() const;
  // Seconds of one loop (delay excluded).
  float Duration() const;

  const TweenId& id() const { return id_; }

 protected:
  Self& self() { return static_cast<Self&>(*this); }
  TweenId id_;
};

}  // namespace detail

class TweenHandle : public detail::TweenControls<TweenHandle> {
 public:
  using TweenControls::TweenControls;
  // The end given is an offset from the start value.
  TweenHandle& SetRelative(bool relative = true);
  // Turns the tween around: the value jumps to the given end now and tweens back to what it
  // is at this moment. Call it last, after SetRelative. Value tweens only.
  TweenHandle& From();
};

// ---- making tweens -------------------------------------------------------------------------
// Each installs the World's TweenManager if it is not there yet.

TweenHandle To(World& world, std::function<float()> getter, std::function<void(float)> setter, float end,
               float duration);
TweenHandle To(World& world, std::function<Vec2()> getter, std::function<void(Vec2)> setter, Vec2 end,
               float duration);
TweenHandle To(World& world, std::function<Vec3()> getter, std::function<void(Vec3)> setter, Vec3 end,
               float duration);
TweenHandle To(World& world, std::function<Color()> getter, std::function<void(Color)> setter, Color end,
               float duration);
// A number from `from` to `to`, handed to onValue each step; nothing is read.
TweenHandle Virtual(World& world, float from, float to, float duration, std::function<void(float)> onValue);
// Calls fn once `delay` seconds have passed (also in a sequence, or with SetRealtime).
TweenHandle DelayedCall(World& world, float delay, std::function<void()> fn);

// Kills the tweens and sequences whose target is `target` (tweens inside sequences too).
void KillTweensOf(World& world, const void* target, bool complete = false);
void KillTweensOf(World& world, const Object* target, bool complete = false);
// How many tweens and sequences of `target` are alive and not paused.
int TweensOf(World& world, const void* target);
int TweensOf(World& world, const Object* target);

// ---- the manager ---------------------------------------------------------------------------

class TweenManager : public std::enable_shared_from_this<TweenManager> {
 public:
  // Registers the manager as a World service with its frame step; a second call returns the
  // same manager. The World owns it (through the step) and frees it when it is destroyed.
  static TweenManager& Install(World& world);
  static TweenManager* Of(World& world);

  ~TweenManager();
  TweenManager(const TweenManager&) = delete;
  TweenManager& operator=(const TweenManager&) = delete;

  void KillTweensOf(const void* target, bool complete = false);
  int TweensOf(const void* target) const;
  void KillAll(bool complete = false);
  // Tweens and sequences alive, those inside sequences included.
  int ActiveCount() const { return alive_; }

  // Advances every running tween by one frame; the frame step calls it.
  void Step();

  // The pooled record behind a handle; internal to the module (see TweenRecord.h).
  enum class Kind : uint8_t;
  enum class State : uint8_t;
  struct Record;
  struct SequenceData;

 private:
  template <typename>
  friend class detail::TweenControls;
  friend class TweenHandle;
  friend class SequenceHandle;
  friend TweenHandle To(World&, std::function<float()>, std::function<void(float)>, float, float);
  friend TweenHandle To(World&, std::function<Vec2()>, std::function<void(Vec2)>, Vec2, float);
  friend TweenHandle To(World&, std::function<Vec3()>, std::function<void(Vec3)>, Vec3, float);
  friend TweenHandle To(World&, std::function<Color()>, std::function<void(Color)>, Color, float);
  friend TweenHandle Virtual(World&, float, float, float, std::function<void(float)>);
  friend TweenHandle DelayedCall(World&, float, std::function<void()>);
  friend SequenceHandle NewSequence(World&);

  struct Slot {
    uint32_t index;
    uint32_t generation;
  };
  // Callbacks run under a guard: records killed meanwhile are released only once the
  // outermost guard ends, so a running std::function is never destroyed under itself.
  struct Busy {
    TweenManager& m;
    explicit Busy(TweenManager& mgr);
    ~Busy();
  };

  explicit TweenManager(World& world);

  template <typename T>
  static TweenHandle MakeValue(World& world, std::function<T()> getter, std::function<void(T)> setter, T end,
                               float duration);
  // Runs fn(manager, record) when the id names a live record.
  template <typename Fn>
  static void With(const detail::TweenId& id, Fn&& fn);

  Record& At(uint32_t index) const;
  Record* Live(const detail::TweenId& id) const;
  Record* Live(uint32_t index, uint32_t generation) const;
  detail::TweenId Allocate(float duration);
  detail::TweenId Id(uint32_t index) const;

  // Moves a record to `position` seconds from its creation (delay included). Fires OnUpdate
  // and, for nested records, OnComplete. True when it reached its end in this move.
  bool Goto(uint32_t index, double position);
  bool GotoTween(uint32_t index, double position);
  bool GotoSequence(uint32_t index, double position);
  // Plays a sequence's timeline from one time to another: children positioned in order (in
  // reverse when going back), callbacks fired as the playhead crosses them.
  bool Render(uint32_t seqIndex, double from, double to, bool includeFrom, bool fireCallbacks);
  bool StartRecord(Record& r);  // false when the getter threw
  bool Apply(Record& r, int loop, float t);  // false when the setter threw
  double TotalSpan(const Record& r) const;
  void PrepareSequence(Record& r);

  void Finish(uint32_t index);  // completes a top-level record: dead first, then OnComplete
  void CompleteNow(uint32_t index);
  void KillIndex(uint32_t index);
  void Release(uint32_t index);
  void Sweep();
  bool TargetGone(const Record& r) const;
  void Call(std::function<void()> fn, const char* what);
  void Replace(std::function<void()>& slot, std::function<void()> fn);

  World* world_;
  std::vector<std::unique_ptr<Record[]>> blocks_;
  uint32_t capacity_ = 0;
  std::vector<uint32_t> free_;
  std::vector<Slot> running_;  // top-level records in creation order
  std::vector<uint32_t> pendingRelease_;
  std::vector<std::function<void()>> graveyard_;  // replaced callbacks, freed when idle
  uint64_t serial_ = 0;     // allocation counter: tells records made during a sweep apart
  size_t staleSlots_ = 0;   // dead or nested entries waiting in running_
  int busy_ = 0;
  int alive_ = 0;
  bool rewinding_ = false;  // a sequence is resetting its children: no callbacks
};

}  // namespace engine
