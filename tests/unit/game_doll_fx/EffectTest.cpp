// The doll's effects as built by code: every kind has its object, bursts play their particles and
// switch off 4 s after their last start, travelling sparkles start at their path's first point,
// move on at the frame end and stop where the path ends after their own duration.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "DollFxFixture.h"
#include "engine/assets/DataFolder.h"
#include "engine/particles/ParticleSystem.h"
#include "game/character/CharacterController.h"
#include "game/character/CharacterEffect.h"

using namespace SimpleDoll;
using dollfx::kFrame;
using dollfx::Stage;
using E = EFFECT_CHARACTER;

namespace {

// Three frames, 0.05 s. The timed checks look this far before and after a deadline. A loop that
// steps up to "deadline minus slack" can overshoot by nearly one frame, which still leaves about
// two frames before the deadline itself.
constexpr double kSlack = 3 * kFrame;

// Walks the tree with its own stack, root included, and does not look at whether a node is active,
// so it also finds the systems of effects that are switched off. The last child is visited first,
// so callers must not rely on the order. The pointers are plain ones and hold only while the nodes
// live.
std::vector<engine::ParticleSystem*> Systems(engine::Node& root) {
  std::vector<engine::ParticleSystem*> out;
  std::vector<engine::Node*> stack{&root};
  while (!stack.empty()) {
    engine::Node* n = stack.back();
    stack.pop_back();
    if (auto* p = n->GetComponent<engine::ParticleSystem>()) out.push_back(p);
    for (auto& ch : n->children()) stack.push_back(ch.get());
  }
  return out;
}

// Sums over the whole subtree, so one system that is still emitting is enough to make it non-zero.
size_t LiveParticles(engine::Node& root) {
  size_t n = 0;
  for (auto* p : Systems(root)) n += p->ParticleCount();
  return n;
}

float Distance(engine::Vec3 a, engine::Vec3 b) { return (a - b).Length(); }

// The doll and its effects belong to the stage's world; the two plain pointers are valid for as
// long as the stage is.
class EffectTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Placed as on the background selection screen: moved and scaled, so paths must follow it.
    doll = stage.AddDoll("Player", {0.5f, -1.5f, 0}, 0.4f);
    fx = CharacterEffect::Build(doll);
    // A fatal failure in SetUp keeps the test body from running, so the tests can use fx without
    // checking it again.
    ASSERT_NE(fx, nullptr);
    stage.Step();  // Start
  }
  // The kind's value is the index into effects. There is no range or null check here, so pass only
  // kinds whose object has not been reset.
  engine::Node* Effect(E e) { return fx->effects[static_cast<size_t>(e)].Get(); }
  // Two sparkles serve six paths: the background path has its own, and the five body paths share
  // fire. A new body path therefore takes the sparkle away from the one before it.
  engine::Node* SparkleOf(E e) { return (e == E::VFX_BG ? fx->bg : fx->fire).Get(); }
  // The children of a path's node are its points, in travelling order. The world position is read
  // at the time of the call, so it includes the doll's offset and its 0.4 scale.
  engine::Vec3 PathPoint(E e, size_t i) { return Effect(e)->Child(i)->WorldPosition(); }
  // Needs a path with at least one point, since the index is the child count less one.
  engine::Vec3 PathEnd(E e) { return PathPoint(e, Effect(e)->ChildCount() - 1); }

  Stage stage;
  engine::Node* doll = nullptr;
  CharacterEffect* fx = nullptr;
};

TEST_F(EffectTest, EveryKindHasItsObjectAndAllStartOff) {
  for (int i = 0; i < CharacterEffect::kCount; ++i) {
    SCOPED_TRACE(i);
    engine::Node* e = fx->effects[static_cast<size_t>(i)].Get();
    ASSERT_NE(e, nullptr);
    EXPECT_FALSE(e->activeSelf());
    EXPECT_TRUE(e->IsDescendantOf(doll)) << "the effects live under the doll";
    // The values fall into groups: 1 to 3 are bursts and need particles, 4 and up are paths and
    // need points. Value 0 only has to have an object.
    if (i >= 1 && i <= 3) {
      EXPECT_FALSE(Systems(*e).empty()) << "a burst has particles";
    }
    if (i >= 4) {
      EXPECT_GE(e->ChildCount(), 2u) << "a path has points";
    }
  }
  ASSERT_TRUE(fx->fire);
  ASSERT_TRUE(fx->bg);
  // They must be separate nodes, or a travel over the background would move the sparkle that is on
  // the body.
  EXPECT_NE(fx->fire.Get(), fx->bg.Get());
  EXPECT_FALSE(fx->fire->activeSelf());
  EXPECT_FALSE(fx->bg->activeSelf());
  EXPECT_FALSE(Systems(*fx->fire).empty());
  EXPECT_FALSE(Systems(*fx->bg).empty());
}

// The paths lie over their body regions: feet near the doll's origin, the head path above the
// face, the whole body spanning both.
TEST_F(EffectTest, PathsLieOverTheirRegions) {
  // Lowest and highest point of a path, in the path node's own space, so the doll's placement in
  // SetUp does not matter. Both limits start far outside any real height, so the first point
  // replaces them.
  auto heightRange = [&](E e) {
    float lo = 1e9f, hi = -1e9f;
    for (auto& ch : Effect(e)->children()) {
      lo = std::min(lo, ch->localPosition().y);
      hi = std::max(hi, ch->localPosition().y);
    }
    return std::pair{lo, hi};
  };
  // The test body is 1150 skeleton units tall, which is 11.5 in the doll's own units. The feet
  // path must stay under 2 and the head path above 9.
  EXPECT_LT(heightRange(E::VFX_FEET).second, 2.0f);
  EXPECT_GT(heightRange(E::VFX_HEAD).first, 9.0f);
  // The two halves may overlap; only their tops and their bottoms have to be in order.
  EXPECT_LT(heightRange(E::VFX_LOWER_BODY).second, heightRange(E::VFX_UPPER_BODY).second);
  EXPECT_GT(heightRange(E::VFX_UPPER_BODY).first, heightRange(E::VFX_LOWER_BODY).first);
  EXPECT_LT(heightRange(E::VFX_WHOLE_BODY).first, 1.0f);
  EXPECT_GT(heightRange(E::VFX_WHOLE_BODY).second, 11.0f);
}

// NONE goes through the same timer as the bursts, although no particles are expected from it.
TEST_F(EffectTest, BurstsPlayAndSwitchOffFourSecondsAfterTheirStart) {
  for (E e : {E::NONE, E::APPEARANCE, E::ZOOM_IN_OUT, E::VFX_FACE}) {
    SCOPED_TRACE(static_cast<int>(e));
    fx->PlayEffect(e);
    const double start = stage.Now();
    EXPECT_TRUE(Effect(e)->activeSelf());
    for (auto* p : Systems(*Effect(e))) EXPECT_TRUE(p->IsPlaying());
    // 0.3 s is 18 frames, enough for the systems to have emitted something.
    stage.Run(0.3);
    if (e != E::NONE) {
      EXPECT_GT(LiveParticles(*Effect(e)), 0u) << "particles show";
    }
    while (stage.Now() - start < CharacterEffect::kBurstSeconds - kSlack) stage.Step();
    // With 4 s and a slack of 0.05 s, this looks at about 3.95 s and the check below at about 4.05
    // s.
    EXPECT_TRUE(Effect(e)->activeSelf()) << "still on just before 4 s";
    while (stage.Now() - start < CharacterEffect::kBurstSeconds + kSlack) stage.Step();
    EXPECT_FALSE(Effect(e)->activeSelf()) << "off after 4 s";
  }
}

// The second call comes 2 s into the first burst. If the first timer still counted, it would
// switch the object off 2 s after the second call, long before the check at 3.95 s.
TEST_F(EffectTest, PlayingABurstAgainRestartsItsTimerAndParticles) {
  fx->PlayEffect(E::APPEARANCE);
  stage.Run(2.0);
  fx->PlayEffect(E::APPEARANCE);
  const double second = stage.Now();
  for (auto* p : Systems(*Effect(E::APPEARANCE))) {
    EXPECT_TRUE(p->IsEmitting());
    // Exactly zero can be expected because no frame runs between the call and this read.
    EXPECT_EQ(p->CycleTime(), 0.0f) << "restarted from the beginning";
  }
  while (stage.Now() - second < 4.0 - kSlack) stage.Step();
  EXPECT_TRUE(Effect(E::APPEARANCE)->activeSelf()) << "on until 4 s after the second call";
  while (stage.Now() - second < 4.0 + kSlack) stage.Step();
  EXPECT_FALSE(Effect(E::APPEARANCE)->activeSelf());
}

TEST_F(EffectTest, BurstTimerWaitsOnGameTime) {
  fx->PlayEffect(E::VFX_FACE);
  stage.world.time.timeScale = 0;
  // The frames cover 6 s of clock time, longer than the burst lasts, so a timer that ignored
  // timeScale would have ended it.
  stage.Run(6.0);
  EXPECT_TRUE(Effect(E::VFX_FACE)->activeSelf()) << "a stopped game keeps the burst on";
  stage.world.time.timeScale = 1;
  stage.Run(4.2);
  EXPECT_FALSE(Effect(E::VFX_FACE)->activeSelf());
}

TEST_F(EffectTest, TravellingSparklesFollowTheirPathToItsEnd) {
  // Distinct durations show which entry each kind takes.
  fx->timeEffect = {0.5f, 0.6f, 0.7f, 0.8f, 0.9f, 1.1f};
  for (E e : {E::VFX_HEAD, E::VFX_FEET, E::VFX_WHOLE_BODY, E::VFX_UPPER_BODY, E::VFX_LOWER_BODY, E::VFX_BG}) {
    SCOPED_TRACE(static_cast<int>(e));
    // The paths begin at value 4, so the kind's value less 4 picks its duration: value 6 takes
    // entry 2, which is 0.7 s.
    const float seconds = fx->timeEffect[static_cast<size_t>(e) - 4];
    engine::Node* sparkle = SparkleOf(e);
    engine::Node* other = e == E::VFX_BG ? fx->fire.Get() : fx->bg.Get();
    // Remembered instead of assumed off, because an earlier round of this loop may have left that
    // sparkle on.
    const bool otherWasOn = other->activeSelf();
    bool offAtCall = true;
    float fromStart = 1e9f;
    // Calling from inside the frame lets the test look between PlayEffect and the end of the
    // frame, where the sparkle is placed but still hidden. After StepWith returns, the frame end
    // has already run.
    stage.StepWith([&] {
      fx->PlayEffect(e);
      offAtCall = !sparkle->activeSelf();
      fromStart = Distance(sparkle->WorldPosition(), PathPoint(e, 0));
    });
    EXPECT_TRUE(offAtCall) << "hidden until the frame ends";
    EXPECT_LT(fromStart, 1e-3f) << "put at the first point";
    EXPECT_TRUE(sparkle->activeSelf()) << "on once the frame has ended";
    EXPECT_EQ(other->activeSelf(), otherWasOn) << "the other sparkle is left alone";
    for (auto* p : Systems(*sparkle)) EXPECT_TRUE(p->IsEmitting());
    // Time moves only when a frame begins, so this is still the time of the PlayEffect call.
    const double start = stage.Now();
    while (stage.Now() - start < seconds - kSlack) stage.Step();
    // World units are small here: the root scales by 100 and the doll by 0.4, so one doll unit is
    // 40 of them and 0.5 is an 80th of a doll unit.
    EXPECT_GT(Distance(sparkle->WorldPosition(), PathEnd(e)), 0.5f) << "still on the way before its duration";
    while (stage.Now() - start < seconds + kSlack) stage.Step();
    EXPECT_LT(Distance(sparkle->WorldPosition(), PathEnd(e)), 1e-2f) << "at the path's end after its duration";
    // Half a second more would show a sparkle that loops back to the start or drifts on.
    stage.Run(0.5);
    EXPECT_LT(Distance(sparkle->WorldPosition(), PathEnd(e)), 1e-2f) << "and stays there";
  }
}

TEST_F(EffectTest, ASecondTravelRestartsTheSparkleOnTheNewPath) {
  fx->timeEffect[0] = 1.0f;  // head
  fx->timeEffect[1] = 1.0f;  // feet
  // Two calls in one frame: the later one must win, although neither travel has begun to move yet.
  stage.StepWith([&] {
    fx->PlayEffect(E::VFX_HEAD);
    fx->PlayEffect(E::VFX_FEET);
  });
  // Longer than the 1 s duration, so a head travel that was still running would have had time to
  // pull the sparkle to the wrong end.
  stage.Run(1.2);
  EXPECT_LT(Distance(fx->fire->WorldPosition(), PathEnd(E::VFX_FEET)), 1e-2f);

  // Mid-way through the feet, the head takes over from its own first point.
  stage.StepWith([&] { fx->PlayEffect(E::VFX_FEET); });
  stage.Run(0.4);
  stage.StepWith([&] {
    fx->PlayEffect(E::VFX_HEAD);
    EXPECT_LT(Distance(fx->fire->WorldPosition(), PathPoint(E::VFX_HEAD, 0)), 1e-3f);
  });
  stage.Run(1.2);
  EXPECT_LT(Distance(fx->fire->WorldPosition(), PathEnd(E::VFX_HEAD)), 1e-2f);
}

TEST_F(EffectTest, MissingObjectsSkipTheEffect) {
  fx->effects[static_cast<size_t>(E::VFX_FEET)].Reset();
  fx->effects[static_cast<size_t>(E::APPEARANCE)].Reset();
  fx->PlayEffect(E::VFX_FEET);
  fx->PlayEffect(E::APPEARANCE);
  // Numbers that name no effect must be skipped before they are used as an index; -1 would turn
  // into a huge one.
  fx->PlayEffect(static_cast<E>(12));
  fx->PlayEffect(static_cast<E>(-1));
  stage.Run(0.2);
  EXPECT_FALSE(fx->fire->activeSelf());
  fx->bg.Reset();
  // The path still exists but its sparkle is gone. Nothing is asserted afterwards: the call and
  // the frames just have to get through.
  fx->PlayEffect(E::VFX_BG);
  stage.Run(0.2);
}

TEST_F(EffectTest, TheDollForwardsAndSkipsWithoutAPlayer) {
  auto* doll2 = stage.AddDoll("Opponent", {3, -4, 0}, 0.47f)->AddComponent<CharacterController>();
  stage.Step();
  doll2->PlayEffect(E::APPEARANCE);  // no effect player: nothing happens
  auto* player = doll->AddComponent<CharacterController>();
  // The controller does not look for the effects itself in this test; the link is set by hand
  // before its first frame.
  player->characterEffect = fx;
  stage.Step();
  player->PlayEffect(E::ZOOM_IN_OUT);
  EXPECT_TRUE(Effect(E::ZOOM_IN_OUT)->activeSelf());
}

TEST_F(EffectTest, TheSparkleTrailStaysInLayoutSpace) {
  // The trail is left behind where the sparkle passed, not dragged along with it.
  fx->timeEffect[2] = 1.0f;
  stage.StepWith([&] { fx->PlayEffect(E::VFX_WHOLE_BODY); });
  // 0.6 s of a 1 s travel: the sparkle is still moving, so its trail should hold live particles.
  stage.Run(0.6);
  bool anyWorld = false;
  // One world-space system with live particles is enough; the others on the sparkle may simulate
  // in local space.
  for (auto* p : Systems(*fx->fire)) anyWorld |= p->space == engine::SimulationSpace::World && p->ParticleCount() > 0;
  EXPECT_TRUE(anyWorld);
}

TEST(EffectPictures, BuiltEffectsUseTheKitPicturesWhenPackaged) {
  namespace fs = std::filesystem;
  const fs::path data = PASTELIA_DATA_DIR;
  if (!fs::exists(data / "UI" / "sparkle.png")) GTEST_SKIP() << "no interface kit in " << data;
  auto renderer = dollfx::MakeRenderer(true);
  ASSERT_TRUE(renderer);
  Stage stage;
  engine::DataFolder folder(data.string());
  // Both services are provided before Build runs, so that they are there when it picks the
  // pictures.
  stage.world.Provide<engine::Renderer>(renderer.get());
  stage.world.Provide<engine::DataFolder>(&folder);
  auto* fx = CharacterEffect::Build(stage.AddDoll());
  int textured = 0, total = 0;
  for (auto& e : fx->effects)
    for (auto* p : Systems(*e)) {
      ++total;
      textured += p->sprite && p->sprite->Valid();
    }
  // Without this, a build with no systems at all would pass the comparison below as 0 equal to 0.
  EXPECT_GT(total, 0);
  EXPECT_EQ(textured, total);
}

}  // namespace
