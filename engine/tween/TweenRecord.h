#pragma once
// Internal to the tween module: the pooled record behind every tween and sequence handle.
#include <functional>
#include <memory>
#include <variant>
#include <vector>

#include "engine/tween/Tween.h"

namespace engine {

namespace detail {
template <typename T>
struct TweenAccess {
  std::function<T()> get;
  std::function<void(T)> set;
};
struct TweenCall {
  std::function<void()> fn;
};
// Frame deltas are floats summed in double; forgive a rounding-sized shortfall so a tween as
// long as N frames ends on frame N, not N + 1.
inline constexpr double kTweenTimeSlack = 1e-5;
}  // namespace detail

enum class TweenManager::Kind : uint8_t { Call, Value, Sequence };
enum class TweenManager::State : uint8_t { Free, Alive, Dead };

struct TweenManager::SequenceData {
  struct Item {
    double at = 0;
    double span = 0;                      // a child's delay plus all its loops
    uint32_t index = 0, generation = 0;  // a child tween, or
    std::function<void()> callback;       // a callback at `at`
  };
  std::vector<Item> items;
  double duration = 0;
  double lastAt = 0;   // where the last addition went (Join uses it)
  int curLoop = 0;
  double curTime = 0;  // timeline time of the last render
};

struct TweenManager::Record {
  // Read on every step.
  uint32_t generation = 0;
  State state = State::Free;
  Kind kind = Kind::Call;
  bool paused = false;
  bool nested = false;  // driven by a sequence
  bool started = false;
  bool atEnd = false;
  bool realtime = false;
  bool hasLife = false;
  bool relative = false;
  bool resolved = false;  // start and end fixed (at the start, or by From)
  Ease ease = Ease::OutQuad;
  LoopType loopType = LoopType::Restart;
  uint8_t dims = 0;
  int loops = 1;
  float delay = 0;
  float duration = 0;
  double position = 0;  // seconds since it was made, delay included
  long long createdFrame = 0;
  float start[4] = {}, end[4] = {}, change[4] = {};
  std::weak_ptr<const void> life;
  std::variant<std::monostate, detail::TweenAccess<float>, detail::TweenAccess<Vec2>, detail::TweenAccess<Vec3>,
               detail::TweenAccess<Color>, detail::TweenCall>
      access;
  std::function<void()> onUpdate;
  // Read at the ends.
  std::function<void()> onComplete;
  std::unique_ptr<SequenceData> seq;
  const void* target = nullptr;
  uint64_t serial = 0;
};

template <typename Fn>
void TweenManager::With(const detail::TweenId& id, Fn&& fn) {
  if (auto m = id.manager.lock())
    if (Record* r = m->Live(id)) fn(*m, *r);
}

}  // namespace engine
