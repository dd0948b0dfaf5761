#pragma once
// A timeline of tweens and callbacks played as one tween. Tweens placed in a sequence are
// driven by it: they do not run on their own, their delays and loops play inside their slot,
// and their start values are read when the playhead first reaches them.
//
//   NewSequence(world)
//       .Append(Scale(panel, 1.1f, 0.15f))
//       .Join(Fade(...))            // with the previous Append
//       .AppendInterval(0.5f)
//       .AppendCallback([] { ... })
//       .SetTarget(panel);
//
// Build a sequence in the frame it is made: it locks once it starts (on the next frame), and
// later additions are refused with a warning. The ease of a sequence (default Linear) maps its
// whole timeline. Callbacks fire once each time the playhead crosses them, in either direction.
#include <functional>

#include "engine/tween/Tween.h"

namespace engine {

class SequenceHandle : public detail::TweenControls<SequenceHandle> {
 public:
  using TweenControls::TweenControls;

  // At the current end of the timeline.
  SequenceHandle& Append(TweenHandle tween);
  // At the same time as the last appended (or joined) tween.
  SequenceHandle& Join(TweenHandle tween);
  SequenceHandle& Insert(float atTime, TweenHandle tween);
  SequenceHandle& Prepend(TweenHandle tween);
  SequenceHandle& AppendInterval(float seconds);
  SequenceHandle& AppendCallback(std::function<void()> fn);
  SequenceHandle& InsertCallback(float atTime, std::function<void()> fn);

  // A sequence nests in another sequence as a tween.
  TweenHandle AsTween() const { return TweenHandle(id_); }
  operator TweenHandle() const { return AsTween(); }

 private:
  enum class Place { End, WithLast, At, Start };
  SequenceHandle& Add(Place place, float atTime, TweenHandle tween);
  SequenceHandle& AddCallback(Place place, float atTime, std::function<void()> fn);
};

SequenceHandle NewSequence(World& world);

}  // namespace engine
