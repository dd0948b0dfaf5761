// Sequences: placement on the timeline, callbacks, loops, nesting and ending.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TweenFixture.h"
#include "engine/tween/Sequence.h"

namespace engine {
namespace {

using testing_tween::CapturedLog;
using testing_tween::Frames;

// Linear float tweens on named slots, so a row of expectations reads like the timeline.
struct Values {
  // The getters and setters keep raw pointers to these slots, so a Values must stay in place while
  // its tweens run.
  float x = 0, y = 0, z = 0;
  TweenHandle X(World& w, float end, float d) { return Lin(w, &x, end, d); }
  TweenHandle Y(World& w, float end, float d) { return Lin(w, &y, end, d); }
  TweenHandle Z(World& w, float end, float d) { return Lin(w, &z, end, d); }
  static TweenHandle Lin(World& w, float* v, float end, float d) {
    return To(w, [v] { return *v; }, [v](float n) { *v = n; }, end, d).SetEase(Ease::Linear);
  }
};

TEST(Sequence, AppendJoinAndInsertPlaceTweensAndStartValuesAreReadOnArrival) {
  Frames fr;
  Values v;
  World& w = fr.world;
  int completed = 0;
  // The timeline is x over 0 to 0.5 s with y beside it, z over 0.25 to 0.5 s, then the second x
  // over 0.5 to 1 s.
  SequenceHandle s = NewSequence(w)
                         .Append(v.X(w, 1, 0.5f))
                         .Join(v.Y(w, 1, 0.5f))
                         .Append(v.X(w, 2, 0.5f))  // starts from 1, where the first left x
                         .Insert(0.25f, v.Z(w, 1, 0.25f))
                         .OnComplete([&] { ++completed; });
  EXPECT_FLOAT_EQ(s.Duration(), 1.0f);
  struct Row {
    int frame;
    float x, y, z;
  };
  // Frame 45 is 0.75 s, half way through the second x: 1 + (2 - 1) * 0.5 = 1.5. Had that tween
  // read its start when it was made, it would run from 0 and show 1 here.
  const Row rows[] = {{15, 0.5f, 0.5f, 0}, {30, 1, 1, 1}, {45, 1.5f, 1, 1}, {60, 2, 1, 1}};
  int at = 0;
  for (const Row& r : rows) {
    fr.Run(r.frame - at);
    at = r.frame;
    EXPECT_NEAR(v.x, r.x, 1e-4) << "frame " << r.frame;
    EXPECT_NEAR(v.y, r.y, 1e-4) << "frame " << r.frame;
    EXPECT_NEAR(v.z, r.z, 1e-4) << "frame " << r.frame;
  }
  EXPECT_EQ(v.x, 2);
  EXPECT_FALSE(s.IsActive());
  EXPECT_EQ(completed, 1);
  EXPECT_EQ(fr.world.Get<TweenManager>()->ActiveCount(), 0) << "children end with their sequence";
}

TEST(Sequence, ChildrenRunOnlyThroughTheSequenceWithTheirDelayAndLoopsInsideTheSlot) {
  Frames fr;
  Values v;
  World& w = fr.world;
  // The child's slot is its delay plus both loops, 0.25 + 2 * 0.25 = 0.75 s, which leaves y the
  // time from 0.75 to 1 s.
  TweenHandle child = v.X(w, 1, 0.25f).SetDelay(0.25f).SetLoops(2, LoopType::Yoyo);
  SequenceHandle s = NewSequence(w).Append(child).Append(v.Y(w, 1, 0.25f));
  EXPECT_FLOAT_EQ(s.Duration(), 1.0f);
  s.Pause();
  fr.Run(30);
  EXPECT_EQ(v.x, 0) << "a paused sequence holds its children";
  EXPECT_TRUE(child.IsActive());
  s.Play();
  fr.Run(14);
  EXPECT_EQ(v.x, 0) << "still in the child's delay";
  // Frame 30 of playing time: 0.25 s of delay and one 0.25 s loop put x at its peak.
  fr.Run(16);
  EXPECT_NEAR(v.x, 1, 1e-4);
  fr.Run(15);
  EXPECT_EQ(v.x, 0) << "the yoyo came back";
  EXPECT_NEAR(v.y, 0, 1e-4);
  fr.Run(15);
  EXPECT_EQ(v.y, 1);
  EXPECT_FALSE(child.IsActive());
}

TEST(Sequence, CallbacksFireOnceEachAtTheirTimeInTimeOrder) {
  Frames fr;
  Values v;
  World& w = fr.world;
  std::vector<std::string> fired;
  std::vector<long long> frames;
  auto note = [&](std::string what) {
    // `what` is copied because it is a parameter that is gone once note returns; the vectors and
    // the world are locals of the test.
    return [&, what] {
      fired.push_back(what);
      frames.push_back(w.time.frameCount);
    };
  };
  NewSequence(w)
      .InsertCallback(0, note("start"))
      .Append(v.X(w, 1, 0.5f))
      .AppendCallback(note("after x"))
      .AppendInterval(0.25f)
      .AppendCallback(note("end"))
      .InsertCallback(0.25f, note("quarter"))  // added last, fires in time order
      .OnComplete(note("complete"));
  fr.Run(120);
  EXPECT_EQ(fired, (std::vector<std::string>{"start", "quarter", "after x", "end", "complete"}));
  // A callback at t seconds fires on frame 1 + 60t: 0.25 s gives 16, 0.5 s gives 31, 0.75 s gives
  // 46. The one at 0 still needs a first step, hence 2. OnComplete comes after the last callback
  // within frame 46.
  EXPECT_EQ(frames, (std::vector<long long>{2, 16, 31, 46, 46})) << "frame 1 is the fixture's";
}

TEST(Sequence, RestartLoopsRewindChildrenAndYoyoLoopsPlayBackwards) {
  struct Case {
    LoopType type;
    float xAtFrame40;  // 0.67 s into a 0.5 s timeline of one 0.5 s tween
    float xEnd;
    int quarterCalls;
  };
  // Frame 40 is 1/6 s into the second loop, a third of its 0.5 s: Restart shows 1/3, Yoyo 1 - 1/3.
  // The callback counts 2 in both rows because a yoyo crosses 0.25 s again on the way back.
  const Case cases[] = {{LoopType::Restart, 1.0f / 3, 1, 2}, {LoopType::Yoyo, 2.0f / 3, 0, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.type));
    Frames fr;
    Values v;
    World& w = fr.world;
    int quarter = 0, childDone = 0, seqDone = 0;
    NewSequence(w)
        .Append(v.X(w, 1, 0.5f).OnComplete([&] { ++childDone; }))
        .InsertCallback(0.25f, [&] { ++quarter; })
        .SetLoops(2, c.type)
        .OnComplete([&] { ++seqDone; });
    fr.Run(40);
    EXPECT_NEAR(v.x, c.xAtFrame40, 1e-4);
    fr.Run(19);
    EXPECT_EQ(seqDone, 0);
    fr.Step();
    EXPECT_EQ(v.x, c.xEnd);
    EXPECT_EQ(quarter, c.quarterCalls);
    // The backward pass of a yoyo ends the child at its start, which does not count as a
    // completion.
    EXPECT_EQ(childDone, c.type == LoopType::Restart ? 2 : 1) << "a child completes each time it is played through";
    EXPECT_EQ(seqDone, 1);
  }
}

TEST(Sequence, KillEndsChildrenAndKillWithCompletePlaysEverythingToTheEnd) {
  for (bool complete : {false, true}) {
    SCOPED_TRACE(complete ? "complete" : "plain kill");
    Frames fr;
    Values v;
    World& w = fr.world;
    int owner = 0, calls = 0, done = 0;
    TweenHandle a = v.X(w, 1, 0.5f), b = v.Y(w, 1, 0.5f);
    SequenceHandle s = NewSequence(w)
                           .Append(a)
                           .AppendCallback([&] { ++calls; })
                           .Append(b)
                           .AppendCallback([&] { ++calls; })
                           .SetTarget(&owner)
                           .OnComplete([&] { ++done; });
    fr.Run(15);
    // The target sits on the sequence and not on a or b, so the count is 1 and the kill reaches
    // the children through their sequence.
    EXPECT_EQ(TweensOf(w, &owner), 1);
    const float xMid = v.x;
    KillTweensOf(w, &owner, complete);
    EXPECT_FALSE(s.IsActive());
    EXPECT_FALSE(a.IsActive());
    EXPECT_FALSE(b.IsActive());
    fr.Run(60);
    EXPECT_EQ(v.x, complete ? 1 : xMid);
    EXPECT_EQ(v.y, complete ? 1 : 0);
    EXPECT_EQ(calls, complete ? 2 : 0);
    EXPECT_EQ(done, complete ? 1 : 0);
  }
}

TEST(Sequence, CallbacksMayKillChildrenOrTheSequenceItself) {
  Frames fr;
  Values v;
  World& w = fr.world;
  TweenHandle b = v.Y(w, 1, 0.5f);
  // b starts when the callback fires, at 0.25 s, and the callback has to come first for y to stay
  // at exactly 0. Started beside x, b would already be half way.
  NewSequence(w).Append(v.X(w, 1, 0.25f)).AppendCallback([&] { b.Kill(); }).Join(b).Append(v.Z(w, 1, 0.25f));
  fr.Run(60);
  EXPECT_EQ(v.y, 0) << "killed before it began";
  EXPECT_EQ(v.z, 1) << "the rest of the sequence goes on";

  Values u;
  int after = 0;
  SequenceHandle self;
  self = NewSequence(w)
             .Append(u.X(w, 1, 0.25f))
             .AppendCallback([&] { self.Kill(); })
             .AppendCallback([&] { ++after; })
             .Append(u.Y(w, 1, 0.25f));
  fr.Run(60);
  EXPECT_FALSE(self.IsActive());
  // This callback has the same time as the one that kills, 0.25 s, so the kill must also stop what
  // is left of the current step.
  EXPECT_EQ(after, 0);
  EXPECT_EQ(u.y, 0);
}

TEST(Sequence, NestedSequencePlaysInItsSlot) {
  Frames fr;
  Values v;
  World& w = fr.world;
  SequenceHandle inner = NewSequence(w).Append(v.X(w, 1, 0.25f)).Append(v.X(w, 0, 0.25f));
  SequenceHandle outer = NewSequence(w).Append(v.Y(w, 1, 0.25f)).Append(inner).Append(v.Z(w, 1, 0.25f));
  EXPECT_FLOAT_EQ(outer.Duration(), 1.0f);
  fr.Run(15);
  EXPECT_EQ(v.y, 1);
  EXPECT_NEAR(v.x, 0, 1e-4);
  fr.Run(15);
  EXPECT_NEAR(v.x, 1, 1e-4);
  fr.Run(15);
  EXPECT_EQ(v.x, 0);
  EXPECT_NEAR(v.z, 0, 1e-4);
  // The inner sequence reached its end at 0.75 s, yet it stays active until the outer one ends.
  EXPECT_TRUE(inner.IsActive());
  fr.Run(15);
  EXPECT_EQ(v.z, 1);
  EXPECT_FALSE(inner.IsActive());
  EXPECT_FALSE(outer.IsActive());
}

TEST(Sequence, RealtimeSequenceRunsWhileTheGameIsPaused) {
  Frames fr;
  Values v;
  World& w = fr.world;
  // Realtime is set on the sequence alone; x follows its parent's clock.
  NewSequence(w).Append(v.X(w, 1, 0.25f)).SetRealtime();
  NewSequence(w).Append(v.Y(w, 1, 0.25f));
  w.time.timeScale = 0;
  fr.Run(20);
  EXPECT_EQ(v.x, 1);
  EXPECT_EQ(v.y, 0);
}

TEST(Sequence, AdditionsThatCannotWorkAreRefusedWithAWarning) {
  CapturedLog log;
  Frames fr;
  Values v;
  World& w = fr.world;
  TweenHandle shared = v.X(w, 1, 0.25f);
  SequenceHandle first = NewSequence(w).Append(shared);
  // The interval gives `second` a length of 1 s although its one tween was refused, so the later
  // Append meets a sequence that is still running.
  SequenceHandle second = NewSequence(w).Append(shared).AppendInterval(1);  // already in `first`
  TweenHandle running = v.Y(w, 1, 0.25f);
  fr.Step();
  second.Append(running);          // `second` has started
  first.Append(v.Z(w, 1, 0.25f));  // so has `first`
  // z was made after the step, so these 15 frames are exactly its 0.25 s.
  fr.Run(15);
  EXPECT_EQ(v.x, 1);
  EXPECT_EQ(v.y, 1) << "a refused tween keeps running on its own";
  EXPECT_EQ(v.z, 1) << "it ran on its own from the frame after it was made";
  EXPECT_EQ(log.Count("sequence"), 3);
}

}  // namespace
}  // namespace engine
