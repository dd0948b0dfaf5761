/*
 * Builds timelines of tweens and callbacks and plays them as one record of the tween manager. The
 * building methods place items at timeline times while the sequence has not started, keeping the
 * current end (duration) and the time of the last placed item (lastAt). A child tween keeps its
 * own record and is found again by index and generation. On the first step PrepareSequence
 * measures and sorts the items, then GotoSequence turns a position into a loop and a timeline
 * time, and Render carries the playhead there, driving children through Goto. User code run on the
 * way may kill the sequence, so its generation is compared afterwards.
 */
#include "engine/tween/Sequence.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/tween/TweenRecord.h"

namespace engine {

// ---- building ------------------------------------------------------------------------------

SequenceHandle NewSequence(World& world) {
  TweenManager& m = TweenManager::Install(world);
  // The record's own duration stays 0, because TotalSpan reads the length of a sequence from its
  // SequenceData instead.
  detail::TweenId id = m.Allocate(0);
  TweenManager::Record& r = m.At(id.index);
  r.kind = TweenManager::Kind::Sequence;
  r.ease = Ease::Linear;
  r.seq = std::make_unique<TweenManager::SequenceData>();
  return SequenceHandle(std::move(id));
}

SequenceHandle& SequenceHandle::Append(TweenHandle tween) { return Add(Place::End, 0, std::move(tween)); }
SequenceHandle& SequenceHandle::Join(TweenHandle tween) { return Add(Place::WithLast, 0, std::move(tween)); }
SequenceHandle& SequenceHandle::Insert(float atTime, TweenHandle tween) {
  return Add(Place::At, atTime, std::move(tween));
}
SequenceHandle& SequenceHandle::Prepend(TweenHandle tween) { return Add(Place::Start, 0, std::move(tween)); }
SequenceHandle& SequenceHandle::AppendCallback(std::function<void()> fn) {
  return AddCallback(Place::End, 0, std::move(fn));
}
SequenceHandle& SequenceHandle::InsertCallback(float atTime, std::function<void()> fn) {
  return AddCallback(Place::At, atTime, std::move(fn));
}

namespace {
// A sequence takes additions only until it starts, and only while it is not itself nested
// (which also rules out cycles).
bool Editable(const TweenManager::Record& s) {
  if (s.kind != TweenManager::Kind::Sequence) return false;
  if (s.started) {
    log::Warn("sequence already playing: addition ignored");
    return false;
  }
  if (s.nested) {
    log::Warn("sequence is inside another sequence: add to it before nesting it");
    return false;
  }
  return true;
}

// NaN fails the first comparison, so it becomes 0 just as negative and infinite times do.
double AtTime(float t) { return t >= 0 && !std::isinf(t) ? t : 0.0; }
}  // namespace

// The gap counts as the last placed item. With a duration of 2, adding 0.5 sets lastAt to 2 and
// the duration to 2.5, so a following Join starts with the gap and a following Append after it.
SequenceHandle& SequenceHandle::AppendInterval(float seconds) {
  TweenManager::With(id_, [&](TweenManager&, TweenManager::Record& s) {
    if (!Editable(s)) return;
    s.seq->lastAt = s.seq->duration;
    s.seq->duration += AtTime(seconds);
  });
  return *this;
}

// A callback takes no time, but one inserted beyond the end stretches the timeline to reach it. It
// also moves lastAt, so a later Join lands on the callback's time.
SequenceHandle& SequenceHandle::AddCallback(Place place, float atTime, std::function<void()> fn) {
  TweenManager::With(id_, [&](TweenManager&, TweenManager::Record& s) {
    if (!Editable(s)) return;
    if (!fn) {
      log::Warn("sequence callback ignored: empty");
      return;
    }
    auto& q = *s.seq;
    const double at = place == Place::At ? AtTime(atTime) : q.duration;
    TweenManager::SequenceData::Item item;
    item.at = at;
    item.callback = std::move(fn);
    q.items.push_back(std::move(item));
    q.lastAt = at;
    q.duration = std::max(q.duration, at);
  });
  return *this;
}

SequenceHandle& SequenceHandle::Add(Place place, float atTime, TweenHandle tween) {
  TweenManager::With(id_, [&](TweenManager& m, TweenManager::Record& s) {
    if (!Editable(s)) return;
    // An index means something only within its own manager; in another one it would address an
    // unrelated record.
    TweenManager::Record* c = tween.id().manager.lock().get() == &m ? m.Live(tween.id()) : nullptr;
    if (!c) {
      log::Warn("sequence: tween not added (inactive, or from another world)");
      return;
    }
    // The position test catches a tween still waiting in its delay: it has not started, but it has
    // already been stepped on its own.
    if (c == &s || c->nested || c->started || c->position > 0) {
      log::Warn("sequence: tween not added (already playing, or already in a sequence)");
      return;
    }
    if (c->loops < 0) {
      log::Warn("sequence: an endless tween plays once inside a sequence");
      c->loops = 1;
    }
    // From here on Step passes the child over. Its entry in running_ is now useless, so it is
    // counted as stale to have Step remove it.
    c->nested = true;
    ++m.staleSlots_;
    auto& q = *s.seq;
    const double span = m.TotalSpan(*c);
    double at = 0;
    switch (place) {
      case Place::End: at = q.duration; break;
      case Place::WithLast: at = q.lastAt; break;
      case Place::At: at = AtTime(atTime); break;
      // The new item takes time 0 and the rest moves back by its span. Prepending 0.5 to items at
      // 0 and 1 with a duration of 2 leaves them at 0.5 and 1.5 with a duration of 2.5.
      case Place::Start:
        for (auto& it : q.items) it.at += span;
        q.duration += span;
        break;
    }
    TweenManager::SequenceData::Item item;
    item.at = at;
    item.span = span;
    item.index = tween.id().index;
    item.generation = tween.id().generation;
    q.items.push_back(std::move(item));
    q.lastAt = at;
    q.duration = std::max(q.duration, at + span);
  });
  return *this;
}

// ---- playing -------------------------------------------------------------------------------

void TweenManager::PrepareSequence(Record& r) {
  // Runs once, when the sequence starts. Item times stay as placed even if a child has grown: a 1
  // second child at 0 that later got a 0.5 delay now overlaps its successor at 1 by half a second.
  SequenceData& s = *r.seq;
  for (auto& it : s.items) {
    if (it.callback) continue;
    if (Record* c = Live(it.index, it.generation)) {
      it.span = TotalSpan(*c);  // settings made on the child after it was added count
      s.duration = std::max(s.duration, it.at + it.span);
    }
  }
  // Time order, insertion order among equals: callbacks crossed in one step fire in order,
  // and where children overlap on one value the later one in time wins.
  std::stable_sort(s.items.begin(), s.items.end(), [](const auto& a, const auto& b) { return a.at < b.at; });
  // An endless sequence without length would have no end to reach, so it plays once.
  if (s.duration <= 0 && r.loops < 0) r.loops = 1;
  s.curLoop = 0;
  s.curTime = 0;
}

// Moves the playhead between two timeline times, in either direction. False means the sequence
// died during a visit, and the caller must stop working on it.
bool TweenManager::Render(uint32_t seqIndex, double from, double to, bool includeFrom, bool fireCallbacks) {
  Record& r = At(seqIndex);
  const uint32_t generation = r.generation;
  auto& items = r.seq->items;  // fixed while playing: additions are refused once started
  auto visit = [&](SequenceData::Item& it) {
    if (it.callback) {
      // Forward the range is open at `from` and closed at `to`; backward it is closed at `to` and
      // open at `from`. A callback at 1.0 thus fires on the step 0.9 to 1.0 but not again on 1.0
      // to 1.1, nor when a yoyo turns around there.
      const bool crossed = to >= from ? (it.at > from || (includeFrom && it.at == from)) && it.at <= to
                                      : it.at < from && it.at >= to;
      if (crossed && fireCallbacks) Call(it.callback, "sequence callback");
      return;
    }
    Record* c = Live(it.index, it.generation);
    if (!c) return;
    // Only the child ends when its target is gone; the rest of the timeline plays on.
    if (TargetGone(*c)) {
      KillIndex(it.index);
      return;
    }
    const double local = to - it.at;
    // A child that has started is let through even when the playhead is before it, so that the
    // clamp below takes it back to its start.
    if (local < 0 && !c->started) return;  // not reached yet
    const double p = std::clamp(local, 0.0, it.span);
    // Children resting at either end are not set again, which also keeps their OnUpdate quiet.
    if (c->started && p == c->position) return;
    Goto(it.index, p);
  };
  if (to >= from) {
    for (size_t i = 0; i < items.size(); ++i) {
      visit(items[i]);
      if (r.generation != generation) return false;
    }
  } else {
    // Backwards, later children first, so the earliest one's start value is what remains.
    for (size_t i = items.size(); i-- > 0;) {
      visit(items[i]);
      if (r.generation != generation) return false;
    }
  }
  return true;
}

bool TweenManager::GotoSequence(uint32_t index, double position) {
  Record& r = At(index);
  const uint32_t generation = r.generation;
  SequenceData& s = *r.seq;
  const double prev = r.position;
  const double total = TotalSpan(r);
  const bool wasAtEnd = r.atEnd;
  if (position >= total - detail::kTweenTimeSlack) position = total;
  r.atEnd = position >= total;
  r.position = position;
  // True only on the step that arrives at the end, so a nested sequence held there does not
  // complete again.
  const bool reached = r.atEnd && !wasAtEnd;
  if (position < r.delay) {
    if (r.started && position < prev) {  // rewound by an outer sequence
      // The old flag is put back rather than cleared, since an outer sequence may be in the middle
      // of its own silent rewind.
      const bool was = rewinding_;
      rewinding_ = true;
      const bool alive = Render(index, s.curTime, 0, false, false);
      rewinding_ = was;
      if (!alive) return false;
      s.curLoop = 0;
      s.curTime = 0;
    }
    return false;
  }
  double from = s.curTime;
  bool includeFrom = false;
  if (!r.started) {
    StartRecord(r);
    from = 0;
    includeFrom = true;  // what sits at time 0 plays on the first step
  }
  // Read only after StartRecord, because PrepareSequence may have lengthened the timeline.
  const double d = s.duration;
  int loop = 0;
  double frac = 1;
  if (r.atEnd) {
    // At the very end the division would give the start of a loop that does not exist. With 3
    // loops of 2 seconds, position 6 must be loop 2 at fraction 1, not loop 3 at fraction 0.
    loop = std::max(r.loops, 1) - 1;
  } else if (d > 0) {
    const double q = (position - r.delay) / d;
    const double whole = std::floor(q);
    loop = static_cast<int>(std::min(whole, 2.0e9));
    frac = q - whole;
  }
  const bool yoyo = r.loopType == LoopType::Yoyo;
  // Timeline time for loop k at fraction f: odd yoyo loops run backwards, the ease maps it.
  auto timeAt = [&](int k, double f) {
    const bool back = yoyo && (k & 1);
    // With a linear ease and a duration of 2, fraction 0.25 of a backward loop gives 2 * 0.75 =
    // 1.5.
    return d * Evaluate(r.ease, static_cast<float>(back ? 1 - f : f));
  };
  const double target = timeAt(loop, frac);

  if (loop == s.curLoop || d <= 0) {
    if (!Render(index, from, target, includeFrom, true)) return false;
  } else {
    // Finish the loop in progress, play loops skipped whole, then go into the new one.
    if (!Render(index, from, timeAt(s.curLoop, 1), includeFrom, true)) return false;
    // A long step from loop 0 into loop 2 plays loop 1 in full here, so its callbacks are not
    // lost.
    for (int k = s.curLoop + 1; k <= loop; ++k) {
      const double until = k == loop ? target : timeAt(k, 1);
      if (yoyo) {
        // The previous loop ended at this very time and fired what sits there, so the starting
        // point is left out.
        if (!Render(index, timeAt(k, 0), until, false, true)) return false;
      } else {
        // Restart (and Incremental, which a sequence plays as Restart): back to the start
        // silently, then forward again with what sits at time 0.
        const bool was = rewinding_;
        rewinding_ = true;
        // Besides restoring start values, this takes finished children off their end, which lets
        // their OnComplete fire again in the next loop.
        const bool alive = Render(index, d, 0, false, false);
        rewinding_ = was;
        if (!alive || !Render(index, 0, until, true, true)) return false;
      }
    }
  }
  if (r.generation != generation) return false;
  s.curLoop = loop;
  s.curTime = target;
  if (r.onUpdate) Call(r.onUpdate, "OnUpdate");
  // OnUpdate may have killed the sequence, and then it must not be reported as complete.
  return reached && r.generation == generation;
}

}  // namespace engine
