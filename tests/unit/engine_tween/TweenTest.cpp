// Tweens on a hand-stepped World: timing, loops, targets, lifetimes and callbacks.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "TweenFixture.h"
#include "engine/tween/NodeTweens.h"
#include "engine/tween/Tween.h"

namespace engine {
namespace {

using testing_tween::CapturedLog;
using testing_tween::Frames;

// ---- ends, delays, start values ------------------------------------------------------------

// One row per kind of tween: how to make it (0.5 s), and whether its value is exactly the end.
struct KindCase {
  const char* name;
  // `make` first puts its variable at the start value; atEnd and atStart then read that same
  // variable, without a tolerance.
  std::function<TweenHandle(World&)> make;
  std::function<bool()> atEnd;
  std::function<bool()> atStart;
};

TEST(Tween, EveryKindLandsExactlyOnItsEndOnTheLastFrame) {
  // Starts and ends whose lerp would not round back to the end exactly.
  static float f;
  static Vec2 v2;
  static Vec3 v3;
  static Color c;
  static float virt;
  static bool called;
  const std::vector<KindCase> cases = {
      {"float",
       [](World& w) { f = 0.1f; return To(w, [] { return f; }, [](float v) { f = v; }, 0.7f, 0.5f); },
       [] { return f == 0.7f; }, [] { return f == 0.1f; }},
      {"Vec2",
       [](World& w) {
         v2 = {0.1f, -3.3f};
         return To(w, [] { return v2; }, [](Vec2 v) { v2 = v; }, Vec2{0.7f, 9.1f}, 0.5f);
       },
       [] { return v2 == Vec2{0.7f, 9.1f}; }, [] { return v2 == Vec2{0.1f, -3.3f}; }},
      {"Vec3",
       [](World& w) {
         v3 = {0.1f, -3.3f, 1e3f};
         return To(w, [] { return v3; }, [](Vec3 v) { v3 = v; }, Vec3{0.7f, 9.1f, -0.3f}, 0.5f);
       },
       [] { return v3 == Vec3{0.7f, 9.1f, -0.3f}; }, [] { return v3 == Vec3{0.1f, -3.3f, 1e3f}; }},
      {"Color",
       [](World& w) {
         c = {0.1f, 0.2f, 0.3f, 0.4f};
         return To(w, [] { return c; }, [](Color v) { c = v; }, Color{0.7f, 0.9f, 0.33f, 1}, 0.5f)
             .SetEase(Ease::InOutSine);
       },
       [] { return c == Color{0.7f, 0.9f, 0.33f, 1}; }, [] { return c == Color{0.1f, 0.2f, 0.3f, 0.4f}; }},
      {"Virtual",
       [](World& w) {
         // Virtual has no getter, so -1 marks a value its setter has not touched: the tween's own
         // range starts at 0.1. OutBack overshoots 0.7 before settling, so landing on it exactly
         // takes more than approaching it.
         virt = -1;
         return Virtual(w, 0.1f, 0.7f, 0.5f, [](float v) { virt = v; }).SetEase(Ease::OutBack);
       },
       [] { return virt == 0.7f; }, [] { return virt == -1; }},
      {"DelayedCall",
       [](World& w) {
         called = false;
         return DelayedCall(w, 0.5f, [] { called = true; });
       },
       [] { return called; }, [] { return !called; }},
  };
  for (const KindCase& k : cases) {
    SCOPED_TRACE(k.name);
    Frames fr;
    int completed = 0;
    TweenHandle h = k.make(fr.world).OnComplete([&] { ++completed; });
    EXPECT_TRUE(k.atStart()) << "nothing moves before the first frame";
    fr.Run(29);
    EXPECT_FALSE(k.atEnd());
    EXPECT_TRUE(h.IsActive());
    EXPECT_EQ(completed, 0);
    fr.Step();  // frame 30 of 1/60 s
    EXPECT_TRUE(k.atEnd());
    EXPECT_FALSE(h.IsActive());
    EXPECT_EQ(completed, 1);
    fr.Run(5);
    EXPECT_TRUE(k.atEnd());
    EXPECT_EQ(completed, 1);
  }
}

TEST(Tween, DelayPostponesTheStartAndTheStartValueIsReadWhenItStarts) {
  Frames fr;
  float x = 0;
  int updates = 0;
  TweenHandle h = To(fr.world, [&] { return x; }, [&](float v) { x = v; }, 10.0f, 1.0f)
                      .SetEase(Ease::Linear)
                      .SetDelay(0.5f)
                      .OnUpdate([&] { ++updates; });
  fr.Run(15);
  x = 4;  // changed during the delay: the tween starts from here
  fr.Run(14);
  EXPECT_EQ(x, 4);
  EXPECT_EQ(updates, 0);
  EXPECT_FLOAT_EQ(h.Elapsed(), 0);
  // Frame 60 is 1 s, 0.5 s after the delay: 4 + (10 - 4) * 0.5 = 7. A start read when the tween
  // was made would give 5. Elapsed leaves the delay out.
  fr.Run(31);  // half way
  EXPECT_NEAR(x, 7, 1e-3);
  EXPECT_NEAR(h.Elapsed(), 0.5f, 1e-4);
  EXPECT_FLOAT_EQ(h.Duration(), 1.0f);
  fr.Run(29);
  EXPECT_LT(x, 10);
  fr.Step();  // 0.5 s + 1 s = frame 90
  EXPECT_EQ(x, 10);
  // Frame 30 uses up the delay and updates at elapsed 0; frames 31 to 90 add 60 more.
  EXPECT_EQ(updates, 61) << "one at the moment it starts, then one a frame";
}

TEST(Tween, RelativeEndIsAnOffsetAndFromPlaysBackToTheCurrentValue) {
  Frames fr;
  float a = 2, b = 2, c = 2;
  To(fr.world, [&] { return a; }, [&](float v) { a = v; }, 3.0f, 0.25f).SetRelative();
  To(fr.world, [&] { return b; }, [&](float v) { b = v; }, 10.0f, 0.25f).SetDelay(0.25f).From();
  // SetRelative comes before From, so when From jumps, the 1 already counts as an offset: c goes
  // to 2 + 1 = 3 and plays back to 2.
  To(fr.world, [&] { return c; }, [&](float v) { c = v; }, 1.0f, 0.25f).SetRelative().From();
  EXPECT_EQ(b, 10) << "From jumps to the given value at once, even with a delay";
  EXPECT_EQ(c, 3);
  fr.Run(14);
  EXPECT_LT(a, 5);
  EXPECT_EQ(b, 10) << "held through the delay";
  fr.Step();
  EXPECT_EQ(a, 5);
  fr.Run(15);
  EXPECT_EQ(b, 2);
  EXPECT_EQ(c, 2);
}

TEST(Tween, StepsAfterRoutinesAndBeforeLateUpdateStartingOnTheFrameAfterItIsMade) {
  struct Probe : Component {
    float* x;
    std::vector<float>* seenLate;
    std::function<void()> onFirstUpdate;
    explicit Probe(float* v, std::vector<float>* s) : x(v), seenLate(s) {}
    void Update() override {
      // std::exchange empties the member before the call, so the function runs once, and it runs
      // from a temporary that lives until the call returns.
      if (onFirstUpdate) std::exchange(onFirstUpdate, nullptr)();
    }
    void LateUpdate() override { seenLate->push_back(*x); }
  };
  Frames fr;
  float x = 0;
  std::vector<float> late;
  Probe* p = fr.world.CreateRoot("probe")->AddComponent<Probe>(&x, &late);
  p->onFirstUpdate = [&] {
    // The tween is two frames long, so its linear steps land on 0.5 and 1. Had it stepped on the
    // frame it was made, late[0] would be 0.5.
    To(fr.world, [&] { return x; }, [&](float v) { x = v; }, 1.0f, 2.0f / 60).SetEase(Ease::Linear);
  };
  fr.Run(3);
  // Frame 1 makes it in Update (no step yet); frames 2 and 3 step it, LateUpdate sees each.
  ASSERT_EQ(late.size(), 3u);
  EXPECT_EQ(late[0], 0);
  EXPECT_NEAR(late[1], 0.5f, 1e-4);
  EXPECT_EQ(late[2], 1);
}

// ---- loops ---------------------------------------------------------------------------------

TEST(Tween, LoopsRestartYoyoAndIncrementWithOneCompletionAtTheEnd) {
  struct Case {
    LoopType type;
    int loops;
    float atThreeQuarters;  // at 0.75 s of 0.5 s loops: half way through the second loop
    float end;
    int lastFrame;
  };
  // With 0.5 s loops the last frame is loops * 30. At 0.75 s Restart is half way up again, Yoyo
  // half way down, and Incremental has kept the 1 it gained: 1 + 0.5 = 1.5, ending at 3. Yoyo ends
  // on 0 after two loops and on 1 after three.
  const Case cases[] = {
      {LoopType::Restart, 3, 0.5f, 1, 90},
      {LoopType::Yoyo, 2, 0.5f, 0, 60},
      {LoopType::Yoyo, 3, 0.5f, 1, 90},
      {LoopType::Incremental, 3, 1.5f, 3, 90},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "type " << static_cast<int>(c.type) << " loops " << c.loops);
    Frames fr;
    float x = 0;
    int completed = 0;
    TweenHandle h = To(fr.world, [&] { return x; }, [&](float v) { x = v; }, 1.0f, 0.5f)
                        .SetEase(Ease::Linear)
                        .SetLoops(c.loops, c.type)
                        .OnComplete([&] { ++completed; });
    fr.Run(45);
    EXPECT_NEAR(x, c.atThreeQuarters, 1e-4);
    // 45 frames have run, so this stops one short of the last: for 60 it runs 14 and reaches frame
    // 59.
    fr.Run(c.lastFrame - 46);
    EXPECT_TRUE(h.IsActive());
    fr.Step();
    EXPECT_EQ(x, c.end);
    EXPECT_FALSE(h.IsActive());
    EXPECT_EQ(completed, 1);
  }
}

TEST(Tween, EndlessLoopRunsUntilKilledAndCompleteFinishesTheLoopInProgress) {
  Frames fr;
  float x = 0, y = 0;
  int completedX = 0, completedY = 0;
  TweenHandle hx = To(fr.world, [&] { return x; }, [&](float v) { x = v; }, 1.0f, 0.5f)
                       .SetLoops(-1, LoopType::Yoyo)
                       .OnComplete([&] { ++completedX; });
  TweenHandle hy = To(fr.world, [&] { return y; }, [&](float v) { y = v; }, 1.0f, 0.5f)
                       .SetLoops(-1, LoopType::Yoyo)
                       .OnComplete([&] { ++completedY; });
  fr.Run(600);
  EXPECT_TRUE(hx.IsPlaying());
  // 600 frames are 10 s, or 20 loops of 0.5 s; Elapsed adds up across loops and does not start
  // over with each.
  EXPECT_NEAR(hx.Elapsed(), 10.0f, 1e-3);
  fr.Run(15);  // half way through an even (forward) loop
  hx.Kill();
  EXPECT_EQ(completedX, 0) << "a plain kill does not complete";
  // An endless tween has no last loop to jump to, so Complete ends the one it is in. Twenty full
  // loops are behind it, so the 21st runs forward and its end is 1.
  hy.Complete();
  EXPECT_EQ(y, 1) << "the forward loop in progress ran to its end";
  EXPECT_EQ(completedY, 1);
  EXPECT_FALSE(hy.IsActive());
}

// ---- time scale and pausing ----------------------------------------------------------------

TEST(Tween, RealtimeTweenAdvancesWhileTimeScaleIsZeroAndAGameTimeTweenWaits) {
  Frames fr;
  float game = 0, real = 0;
  To(fr.world, [&] { return game; }, [&](float v) { game = v; }, 1.0f, 0.5f);
  TweenHandle r = To(fr.world, [&] { return real; }, [&](float v) { real = v; }, 1.0f, 0.5f).SetRealtime();
  int calls = 0;
  DelayedCall(fr.world, 0.25f, [&] { ++calls; }).SetRealtime();
  DelayedCall(fr.world, 0.25f, [&] { ++calls; });
  // The scale is set before the first step, so the game-time tween and call get no time at all
  // during the next 30 frames, while the realtime pair sees its full 0.5 s.
  fr.world.time.timeScale = 0;
  fr.Run(30);
  EXPECT_EQ(real, 1);
  EXPECT_FALSE(r.IsActive());
  EXPECT_EQ(game, 0);
  EXPECT_EQ(calls, 1);
  // 60 frames at half speed give 60 / 60 * 0.5 = 0.5 s, just the length of the waiting tween.
  fr.world.time.timeScale = 0.5f;
  fr.Run(60);  // 0.5 s of game time
  EXPECT_EQ(game, 1);
  EXPECT_EQ(calls, 2);
}

TEST(Tween, PausedTweenHoldsItsValueAndResumesWhereItWas) {
  Frames fr;
  float x = 0;
  TweenHandle h = To(fr.world, [&] { return x; }, [&](float v) { x = v; }, 1.0f, 0.5f).SetEase(Ease::Linear);
  fr.Run(15);
  h.Pause();
  const float held = x;
  EXPECT_FALSE(h.IsPlaying());
  EXPECT_TRUE(h.IsActive());
  // One second of frames is twice the tween's length, so paused time that leaked in would finish
  // it. After Play the other 15 of its 30 frames are still due, 14 and then the one that lands.
  fr.Run(60);
  EXPECT_EQ(x, held);
  h.Play();
  fr.Run(14);
  EXPECT_LT(x, 1);
  fr.Step();
  EXPECT_EQ(x, 1);
}

// ---- targets -------------------------------------------------------------------------------

TEST(Tween, KillTweensOfStopsOnlyThatTargetAndCompletingLandsOnTheEnds) {
  for (bool complete : {false, true}) {
    SCOPED_TRACE(complete ? "complete" : "plain kill");
    Frames fr;
    Node* node = fr.world.CreateRoot("n");
    int plainTarget = 0;
    float a = 0, b = 0, other = 0;
    int completions = 0;
    float late = 0;
    To(fr.world, [&] { return a; }, [&](float v) { a = v; }, 1.0f, 1.0f)
        .SetTarget(&plainTarget)
        .OnComplete([&] {
          ++completions;
          // Made during the sweep: not the sweep's business.
          To(fr.world, [&] { return late; }, [&](float v) { late = v; }, 1.0f, 0.25f).SetTarget(&plainTarget);
        });
    To(fr.world, [&] { return b; }, [&](float v) { b = v; }, 1.0f, 1.0f)
        .SetTarget(&plainTarget)
        .SetDelay(5)
        .OnComplete([&] { ++completions; });
    TweenHandle paused = DelayedCall(fr.world, 1, [] {}).SetTarget(&plainTarget);
    paused.Pause();
    To(fr.world, [&] { return other; }, [&](float v) { other = v; }, 1.0f, 1.0f).SetTarget(node);
    TweenHandle move = LocalMove(node, {100, 0, 0}, 1.0f);

    fr.Run(30);
    // a and b count, b although it is still in its 5 s delay. The kill below also ends the paused
    // call that this count leaves out.
    EXPECT_EQ(TweensOf(fr.world, &plainTarget), 2) << "the paused one is not playing";
    EXPECT_EQ(TweensOf(fr.world, node), 2);
    const float aMid = a;
    KillTweensOf(fr.world, &plainTarget, complete);
    // The 1 is the tween that a's OnComplete made while the kill was under way; it carries the
    // same target and yet survives.
    EXPECT_EQ(TweensOf(fr.world, &plainTarget), complete ? 1 : 0);
    EXPECT_FALSE(paused.IsActive());
    EXPECT_EQ(a, complete ? 1 : aMid);
    EXPECT_EQ(b, complete ? 1 : 0) << "a tween still in its delay completes from its start";
    EXPECT_EQ(completions, complete ? 2 : 0);
    fr.Run(30);
    EXPECT_EQ(other, 1) << "another target is untouched";
    EXPECT_EQ(a, complete ? 1 : aMid);

    EXPECT_EQ(late, complete ? 1 : 0);

    TweenHandle again = LocalMove(node, {0, 0, 0}, 1.0f);
    fr.Run(10);
    const float xMid = node->localPosition().x;
    KillTweensOf(fr.world, node, complete);
    EXPECT_FALSE(again.IsActive());
    fr.Run(10);
    EXPECT_EQ(node->localPosition().x, complete ? 0.0f : xMid);
    EXPECT_EQ(fr.world.Get<TweenManager>()->ActiveCount(), 0);
  }
}

struct Holder : Component {
  float value = 0;
};

TEST(Tween, TweenOnADestroyedNodeOrComponentStopsWithoutTouchingIt) {
  Frames fr;
  Node* root = fr.world.CreateRoot("root");
  Node* child = root->AddChild("child");
  Holder* h = child->AddComponent<Holder>();
  int completions = 0, updates = 0;
  // The getter and setter hold a raw Holder pointer. SetTarget(h) is what ties the tween to the
  // component's life; without it nothing here would tell the tween that the pointer has gone
  // stale.
  TweenHandle byComponent = To(fr.world, [h] { return h->value; }, [h](float v) { h->value = v; }, 1.0f, 1.0f)
                                .SetTarget(h)
                                .OnUpdate([&] { ++updates; })
                                .OnComplete([&] { ++completions; });
  TweenHandle byNode = PathMove(child, {{10, 0, 0}, {20, 5, 0}}, 1.0f, true);
  // The child goes away at about 0.18 s, while this tween is still in its delay, so a start value
  // read after the delay would come from freed memory.
  TweenHandle scale = Scale(child, 2.0f, 1.0f).SetDelay(0.5f);
  TweenHandle parentTween = LocalMove(root, {5, 5, 0}, 0.5f);
  fr.Run(10);
  const int updatesBefore = updates;
  fr.world.Destroy(child);  // freed at the end of this frame
  fr.Step();
  fr.Run(90);  // the tweens' time runs out after the memory is gone (ASan would see a write)
  EXPECT_FALSE(byComponent.IsActive());
  EXPECT_FALSE(byNode.IsActive());
  EXPECT_FALSE(scale.IsActive());
  EXPECT_EQ(completions, 0);
  // One more update is allowed because the node lives to the end of the frame that destroys it,
  // and its tweens may still step in that frame.
  EXPECT_LE(updates, updatesBefore + 1);
  EXPECT_EQ(root->localPosition(), Vec3(5, 5, 0)) << "the parent's tween is unaffected";
  EXPECT_EQ(fr.world.Get<TweenManager>()->ActiveCount(), 0);
}

TEST(Tween, SetTargetThroughASecondaryBaseMatchesTheWholeObject) {
  struct Extra {
    virtual ~Extra() = default;
    int pad = 0;
  };
  // Extra comes first and has data of its own, so the Component part of a Mixed sits at a later
  // address than the object.
  struct Mixed : Extra, Component {};
  Frames fr;
  Mixed* m = fr.world.CreateRoot("m")->AddComponent<Mixed>();
  Component* asComponent = m;
  // If the two addresses were equal, the matches below would hold without any adjustment and prove
  // nothing.
  ASSERT_NE(static_cast<const void*>(asComponent), static_cast<const void*>(m));
  DelayedCall(fr.world, 1, [] {}).SetTarget(asComponent);
  EXPECT_EQ(TweensOf(fr.world, m), 1);
  // A const void* carries no type to adjust by, so this finds the tween only if its target is
  // matched by the address of the whole object.
  KillTweensOf(fr.world, static_cast<const void*>(m));
  EXPECT_EQ(TweensOf(fr.world, asComponent), 0);
}

// ---- callbacks -----------------------------------------------------------------------------

TEST(Tween, CallbacksMayKillAndStartTweensIncludingTheirOwn) {
  Frames fr;
  int target = 0;
  float a = 0, b = 0, c = 0;
  int cUpdates = 0;
  TweenHandle hb = To(fr.world, [&] { return b; }, [&](float v) { b = v; }, 1.0f, 1.0f).SetTarget(&target);
  TweenHandle ha;
  ha = To(fr.world, [&] { return a; }, [&](float v) { a = v; }, 1.0f, 0.25f)
           .SetTarget(&target)
           .OnComplete([&] {
             EXPECT_FALSE(ha.IsActive()) << "already finished inside its OnComplete";
             ha.Kill();  // harmless on itself
             // This ends hb, which shares the target. The tween made next has the target too but
             // comes after the kill, so it lives.
             KillTweensOf(fr.world, &target);
             To(fr.world, [&] { return c; }, [&](float v) { c = v; }, 1.0f, 0.25f)
                 .SetTarget(&target)
                 .OnUpdate([&] { ++cUpdates; });
           });
  fr.Run(15);
  EXPECT_EQ(a, 1);
  EXPECT_FALSE(hb.IsActive()) << "killed from A's OnComplete";
  const float bHeld = b;
  EXPECT_EQ(TweensOf(fr.world, &target), 1) << "the tween made after the kill runs";
  // c's tween is made during frame 15 and first steps on frame 16, so its 0.25 s fills frames 16
  // to 30 exactly.
  fr.Run(15);
  EXPECT_EQ(c, 1);
  EXPECT_EQ(cUpdates, 15) << "a tween made during a step starts on the next frame";
  EXPECT_EQ(b, bHeld);

  // A tween killing itself (and replacing its own callback) from inside its OnUpdate.
  float d = 0;
  int dUpdates = 0;
  TweenHandle hd;
  hd = To(fr.world, [&] { return d; }, [&](float v) { d = v; }, 1.0f, 1.0f).OnUpdate([&] {
    if (++dUpdates == 3) {
      // If the stored function were called in place, replacing it here would destroy the lambda
      // and its captures while it runs, and the next line still needs the captured hd.
      hd.OnUpdate([] {});
      hd.Kill();
    }
  });
  fr.Run(10);
  EXPECT_EQ(dUpdates, 3);
  EXPECT_FALSE(hd.IsActive());
}

TEST(Tween, ThrowingCallbacksAndSettersAreLoggedAndTheRestGoesOn) {
  CapturedLog log;
  Frames fr;
  float a = 0, b = 0, ok = 0;
  int setterCalls = 0;
  To(fr.world, [&] { return a; }, [&](float v) { a = v; }, 1.0f, 0.25f).OnUpdate([] {
    throw std::runtime_error("update boom");
  });
  To(fr.world, [&] { return b; }, [&](float v) { b = v; }, 1.0f, 0.25f).OnComplete([] {
    throw std::runtime_error("complete boom");
  });
  TweenHandle bad = To(
      fr.world, [] { return 0.0f; },
      [&](float) {
        ++setterCalls;
        throw std::runtime_error("setter boom");
      },
      1.0f, 0.25f);
  // It throws an int, not a std::exception, so there is no what() text to look for; the test
  // counts the words "getter threw" instead.
  TweenHandle badGetter = To(fr.world, []() -> float { throw 42; }, [](float) {}, 1.0f, 0.25f);
  To(fr.world, [&] { return ok; }, [&](float v) { ok = v; }, 1.0f, 0.25f);
  fr.Run(20);
  EXPECT_EQ(a, 1) << "a throwing OnUpdate does not stop its tween";
  EXPECT_EQ(b, 1);
  EXPECT_EQ(ok, 1);
  EXPECT_EQ(log.Count("update boom"), 15);
  EXPECT_EQ(log.Count("complete boom"), 1);
  EXPECT_EQ(setterCalls, 1) << "a throwing setter ends its tween";
  EXPECT_FALSE(bad.IsActive());
  EXPECT_FALSE(badGetter.IsActive());
  EXPECT_EQ(log.Count("getter threw"), 1);
}

// ---- handles and the manager ---------------------------------------------------------------

TEST(Tween, StaleHandlesDoNothingEvenAfterTheSlotIsReusedOrTheWorldIsGone) {
  TweenHandle outlived;
  {
    Frames fr;
    float x = 0, y = 0;
    // A default handle belongs to no world; settings on it do nothing and still return a handle to
    // chain on.
    TweenHandle none;
    none.SetEase(Ease::InBack).Kill();
    EXPECT_FALSE(none.IsActive());

    TweenHandle old = To(fr.world, [&] { return x; }, [&](float v) { x = v; }, 1.0f, 0.1f);
    fr.Run(6);
    ASSERT_FALSE(old.IsActive());
    TweenHandle fresh = To(fr.world, [&] { return y; }, [&](float v) { y = v; }, 1.0f, 0.5f);
    // This is an ASSERT because the calls on `old` below show nothing unless both handles name the
    // same slot; something besides the index must then tell them apart.
    ASSERT_EQ(fresh.id().index, old.id().index) << "the freed slot is reused";
    old.Pause();
    old.SetLoops(5).SetDelay(3).Kill();
    old.Complete();
    EXPECT_TRUE(fresh.IsPlaying());
    EXPECT_EQ(old.Elapsed(), 0);
    EXPECT_EQ(old.Duration(), 0);
    // These frames are exactly the 0.5 s of `fresh`: a pause or a 3 s delay that reached it
    // through `old` would keep y from being 1 here.
    fr.Run(30);
    EXPECT_EQ(y, 1);
    outlived = To(fr.world, [&] { return x; }, [&](float v) { x = v; }, 5.0f, 1.0f);
  }
  EXPECT_FALSE(outlived.IsActive());
  // Kill(true) asks for completion, which would write to an x that is out of scope, so the handle
  // must notice that its world is gone.
  outlived.SetEase(Ease::Linear).OnComplete([] {}).Kill(true);
}

TEST(Tween, InstallIsIdempotentAndStepsOncePerFrame) {
  Frames fr;
  EXPECT_EQ(TweenManager::Of(fr.world), nullptr);
  TweenManager& a = TweenManager::Install(fr.world);
  TweenManager& b = TweenManager::Install(fr.world);
  EXPECT_EQ(&a, &b);
  EXPECT_EQ(TweenManager::Of(fr.world), &a);
  float x = 0;
  To(fr.world, [&] { return x; }, [&](float v) { x = v; }, 1.0f, 0.5f).SetEase(Ease::Linear);
  EXPECT_EQ(TweenManager::Of(fr.world), &a) << "making a tween does not install another";
  fr.Run(15);
  // A second manager or a doubled step would have x at 1 by now instead of half way.
  EXPECT_NEAR(x, 0.5f, 1e-4);
}

TEST(Tween, BadInputIsRefusedWithAWarning) {
  CapturedLog log;
  Frames fr;
  float x = 3;
  // An empty getter, a null setter and a null node each give back an inactive handle instead of
  // failing.
  EXPECT_FALSE(To(fr.world, std::function<float()>(), [&](float v) { x = v; }, 1.0f, 1.0f).IsActive());
  EXPECT_FALSE(Virtual(fr.world, 0, 1, 1, nullptr).IsActive());
  EXPECT_FALSE(LocalMove(nullptr, {}, 1).IsActive());
  // A negative duration becomes 0: the tween lands on its end on its first step.
  TweenHandle h = To(fr.world, [&] { return x; }, [&](float v) { x = v; }, 1.0f, -2.0f);
  fr.Step();
  EXPECT_EQ(x, 1);
  EXPECT_FALSE(h.IsActive());
  EXPECT_GE(log.Count("not made"), 3);
  EXPECT_EQ(log.Count("not usable"), 1);
}

}  // namespace
}  // namespace engine
