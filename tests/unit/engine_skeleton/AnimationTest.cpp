// Timeline sampling, curves, and the animation state: completions, holding, queueing, mixing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SkeletonTestUtil.h"
#include "engine/skeleton/AnimationState.h"
#include "engine/skeleton/Skeleton.h"

namespace engine {
namespace {

using testing_skeleton::LoadBasic;

// One bone with setup rotation 5, setup scale 2 and one slot, plus animations built in code.
std::shared_ptr<SkeletonData> OneBone() {
  // The setup values are deliberately not neutral. Rotation keys add to 5 and scale keys multiply
  // 2, so a sampler that ignored the setup pose or combined it the wrong way would miss the
  // expected numbers.
  auto d = std::make_shared<SkeletonData>();
  d->AddBone({.name = "root", .rotation = 5, .scaleX = 2, .scaleY = 2});
  d->AddSlot({.name = "S"}, "root");
  return d;
}

// Builds a key with the same value in both components, so one helper serves rotation as well as
// scale and translation, which have x and y. The curve shapes the stretch from this key to the
// next one.
Timeline::Key K(float t, float v, Curve c = {}) {
  Timeline::Key k;
  k.time = t;
  k.v[0] = v;
  k.v[1] = v;
  k.curve = c;
  return k;
}

TEST(Animation, SamplesLinearSteppedAndBezierKeysRelativeToTheSetupPose) {
  auto data = OneBone();
  Animation a;
  a.name = "spin";
  Timeline rot;
  rot.kind = Timeline::Kind::Rotate;
  rot.keys = {K(0.5f, 0), K(1.5f, 10, Curve{Curve::Type::Stepped}), K(2.5f, 20, Curve::Bezier(0.1f, 0.7f, 0.5f, 0.9f)),
              K(3.5f, 40)};
  Timeline scale;
  scale.kind = Timeline::Kind::Scale;
  // Scale rises by exactly 1 per second from 0.5 s to 3.5 s, with no key in between. It keeps
  // moving while the rotation is stepped, which shows that each timeline finds its own keys.
  scale.keys = {K(0.5f, 1), K(3.5f, 4)};
  a.timelines = {rot, scale};
  const Animation* anim = data->AddAnimation(a);
  // The duration is taken from the latest key, and looping wraps by it: 4.5 s becomes 1.0 s, the
  // linear midpoint.
  ASSERT_FLOAT_EQ(anim->duration, 3.5f);

  // The Bézier row: at curve parameter 1/2 the control points (0.1, 0.7), (0.5, 0.9) give
  // x = 0.375 * (0.1 + 0.5) + 0.125 = 0.35 and y = 0.375 * (0.7 + 0.9) + 0.125 = 0.725.
  struct Row {
    const char* what;
    float time;
    bool loop;
    float rotation;  // setup 5 + key value
    float scale;     // setup 2 * key value
  };
  // Traced at 2.85 s: rotation is 0.35 of the way in time through the key pair 20 to 40, the curve
  // turns that into 0.725, so the key value is 34.5 and the bone gets 39.5. Scale is 3.35 there,
  // times the setup 2, so 6.7.
  for (const Row& r : {
           Row{"before the first key: setup", 0.2f, false, 5, 2},
           Row{"on the first key", 0.5f, false, 5, 2},
           Row{"linear midpoint", 1.0f, false, 10, 2 * 1.5f},
           Row{"stepped key reached", 1.5f, false, 15, 2 * 2},
           Row{"stepped holds to the next key", 2.4f, false, 15, 2 * (1 + 3 * 1.9f / 3)},
           Row{"next key after a step", 2.5f, false, 25, 2 * 3},
           Row{"Bézier point", 2.85f, false, 5 + 20 + 20 * 0.725f, 2 * 3.35f},
           Row{"last key", 3.5f, false, 45, 8},
           Row{"after the last key: held", 9.0f, false, 45, 8},
           Row{"looping wraps", 3.5f + 1.0f, true, 10, 2 * 1.5f},
       }) {
    Skeleton sk(data);
    // The row before the first key expects 5, not 123, so a keyed property is written even where
    // no key has been reached yet.
    sk.FindBone("root")->rotation = 123;  // whatever was there: keyed properties are replaced
    anim->Apply(sk, r.time, r.loop);
    EXPECT_NEAR(sk.bones()[0].rotation, r.rotation, 1e-3) << r.what;
    EXPECT_NEAR(sk.bones()[0].scaleX, r.scale, 1e-3) << r.what;
  }
}

TEST(Animation, CurveShapes) {
  struct Row {
    Curve curve;
    float t, expected;
  };
  // The input is the curve's x, not its parameter, so Apply has to find the parameter first. For
  // the (0.1, 0.7), (0.5, 0.9) row, x 0.35 belongs to parameter 0.5 and gives 0.725; using 0.35
  // directly as the parameter would give about 0.568.
  for (const Row& r : {
           Row{Curve{}, 0.3f, 0.3f},
           Row{Curve{Curve::Type::Stepped}, 0.99f, 0},
           Row{Curve::Bezier(0.25f, 0, 0.75f, 1), 0.5f, 0.5f},  // symmetric ease in-out
           Row{Curve::Bezier(0.25f, 0, 0.75f, 1), 0.0f, 0.0f},
           Row{Curve::Bezier(0.25f, 0, 0.75f, 1), 1.0f, 1.0f},
           Row{Curve::Bezier(0, 0, 1, 1), 0.2f, 0.2f},  // control points on the diagonal: linear
           Row{Curve::Bezier(0.1f, 0.7f, 0.5f, 0.9f), 0.35f, 0.725f},
           Row{Curve::Bezier(-1, 0, 2, 1), 0.5f, 0.5f},  // x controls clamped to 0..1
       }) {
    EXPECT_NEAR(r.curve.Apply(r.t), r.expected, 1e-4) << r.t;
  }
}

TEST(Animation, SlotTimelinesSetAttachmentsAndColours) {
  auto data = LoadBasic();
  ASSERT_NE(data, nullptr);
  Skeleton sk(data);
  // The hat exists only in this skin. Without it the slot would have nothing to show, and the
  // later check for a restored attachment could not pass.
  sk.SetSkin("hats/cap");
  const Animation* blink = data->FindAnimation("blink");
  Slot* hat = sk.FindSlot("HAT");
  // At 0.1 s the colour is a fifth of the way through the 0.5 s animation: green has gone from 1
  // to 0.8, and alpha a fifth of the way from 1 towards 128/255, about 0.9.
  blink->Apply(sk, 0.1f, false);
  EXPECT_EQ(hat->attachment, nullptr) << "a null key hides";
  EXPECT_NEAR(hat->color.g, 0.8f, 1e-3);
  EXPECT_NEAR(hat->color.a, 1 - 0.2f * (1 - 128 / 255.0f), 1e-3);
  blink->Apply(sk, 0.5f, false);
  EXPECT_NE(hat->attachment, nullptr);
  // The key stores a name, and the attachment comes from the skin being worn, so the slot must
  // point at the very object the skin holds.
  EXPECT_EQ(hat->attachment, data->FindSkin("hats/cap")->GetAttachment(hat->data->index, "hat"));
  EXPECT_FLOAT_EQ(hat->color.g, 0);
}

// Collects completion events in the order they are reported. The listener captures this, so the
// object must stay where it is and stay alive for as long as the state can still call it.
struct Completions {
  std::vector<std::pair<int, std::string>> seen;
  void Attach(AnimationState& s) {
    s.AddCompleteListener([this](int track, const std::string& a) { seen.emplace_back(track, a); });
  }
  size_t Count(const std::string& a) const {
    size_t n = 0;
    for (auto& e : seen) n += e.second == a;
    return n;
  }
};

TEST(AnimationState, CompletesOnceForAOneShotAndOncePerLoop) {
  auto data = LoadBasic();  // "wave" lasts 2 s
  struct Case {
    const char* what;
    bool loop;
    std::vector<float> steps;
    size_t expected;
  };
  // Ends lie at 2, 4 and 6 s. Twelve steps of 0.5 s reach all three when looping, but a one-shot
  // reports only the first. The uneven case adds up to 4.5 s, so its single big step has to report
  // both 2 and 4. Landing exactly on an end counts in that update, not in the next.
  for (const Case& c : {
           Case{"one-shot, small steps past its end", false, std::vector<float>(12, 0.5f), 1},
           Case{"one-shot, one huge step", false, {100}, 1},
           Case{"loop, three loops in small steps", true, std::vector<float>(12, 0.5f), 3},
           Case{"loop, one step crossing two ends", true, {0.5f, 4.0f}, 2},
           Case{"loop, ends crossed exactly", true, {2, 2, 2}, 3},
           Case{"loop, zero steps", true, {0, 0}, 0},
       }) {
    AnimationState state(data);
    Completions done;
    done.Attach(state);
    ASSERT_NE(state.SetAnimation(0, "wave", c.loop), nullptr);
    for (float dt : c.steps) state.Update(dt);
    EXPECT_EQ(done.seen.size(), c.expected) << c.what;
    for (auto& e : done.seen) EXPECT_EQ(e, (std::pair<int, std::string>{0, "wave"})) << c.what;
  }
}

TEST(AnimationState, AOneShotHoldsItsLastFrame) {
  auto data = LoadBasic();
  Skeleton sk(data);
  AnimationState state(data);
  state.SetAnimation(0, "wave", false);
  // Update moves time and reports completions, while the pose reaches the skeleton only through
  // Apply. The step runs 3 s past the end, and the pose must be that of the last frame at 2 s.
  state.Update(5);
  state.Apply(sk);
  EXPECT_FLOAT_EQ(sk.FindBone("body")->x, 10);
  EXPECT_FLOAT_EQ(sk.FindBone("body")->y, 100 - 4);
  EXPECT_TRUE(state.Current(0)->complete);
  EXPECT_EQ(state.Current(0)->name(), "wave") << "the finished one-shot stays current";
}

TEST(AnimationState, ListenersMaySetAnimationsAndReplacedEntriesStopReporting) {
  auto data = LoadBasic();
  AnimationState state(data);
  state.SetDefaultMix(0);
  Completions done;
  // Attached before the listener that switches animations, so the "wave" completion is recorded
  // before the entry is replaced.
  done.Attach(state);
  // Return to a looping "blink" whenever "wave" ends, the way a pose returns to idle.
  state.AddCompleteListener([&](int track, const std::string& a) {
    if (a == "wave") state.SetAnimation(track, "blink", true);
  });
  state.SetAnimation(0, "wave", true);
  state.Update(4.5f);  // crosses two ends of "wave"; the first one replaces it
  EXPECT_EQ(done.Count("wave"), 1u) << "the replaced entry's second completion is not reported";
  EXPECT_EQ(state.Current(0)->name(), "blink");
  // The 2.5 s left over after the first end at 2 s are dropped, not handed to the new entry. This
  // differs from a queued animation, which does receive the rest of the step.
  EXPECT_FLOAT_EQ(state.Current(0)->time, 0) << "the new entry starts on the next update";
  // 1.1 s of a 0.5 s loop crosses the ends at 0.5 and 1.0, hence two completions, and leaves the
  // loop 0.1 s in.
  state.Update(1.1f);
  EXPECT_EQ(done.Count("blink"), 2u);
  EXPECT_EQ(done.Count("wave"), 1u);

  // Removing a listener from inside a callback, and adding one, is safe.
  int calls = 0, laterCalls = 0;
  // Declared before the listener because the lambda captures it by reference. It is read only when
  // a completion fires, and by then the assignment below has stored the real id.
  int id = 0;
  id = state.AddCompleteListener([&](int, const std::string&) {
    ++calls;
    state.RemoveCompleteListener(id);
    state.AddCompleteListener([&](int, const std::string&) { ++laterCalls; });
  });
  // Each of these updates crosses one end of "blink". The first calls the listener, which removes
  // itself and adds another; the new one must wait for the next completion, so both counts end at
  // 1. Calling it in the same round would make laterCalls 2.
  state.Update(0.5f);
  state.Update(0.5f);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(laterCalls, 1);
}

TEST(AnimationState, QueueClearAndTimeScale) {
  auto data = LoadBasic();
  AnimationState state(data);
  Completions done;
  done.Attach(state);
  state.SetAnimation(0, "wave", false);
  EXPECT_EQ(state.AddAnimation(0, "blink", true), nullptr) << "queued, not started";
  // "wave" uses 2 s of the step, and the remaining 0.25 s go to the queued "blink", so no time is
  // lost at the handover.
  state.Update(2.25f);
  ASSERT_NE(state.Current(0), nullptr);
  EXPECT_EQ(state.Current(0)->name(), "blink");
  EXPECT_NEAR(state.Current(0)->time, 0.25f, 1e-5) << "the rest of the step carries over";
  EXPECT_EQ(done.seen, (std::vector<std::pair<int, std::string>>{{0, "wave"}}));

  state.timeScale = 2;
  // The time scale doubles the step, so "blink" goes from 0.25 to 0.75 s and passes its end once.
  // Unscaled it would only just reach 0.5.
  state.Update(0.25f);  // blink (0.5 s) ends at 0.5
  EXPECT_EQ(done.Count("blink"), 1u);

  EXPECT_EQ(state.SetAnimation(0, "nope", true), nullptr);
  EXPECT_EQ(state.Current(0)->name(), "blink") << "an unknown name changes nothing";

  auto data2 = LoadBasic();
  Skeleton sk(data2);
  AnimationState s2(data2);
  s2.SetAnimation(0, "wave", false);
  s2.Update(1);
  s2.Apply(sk);
  const float held = sk.FindBone("arm")->rotation;
  s2.ClearTrack(0);
  EXPECT_EQ(s2.Current(0), nullptr);
  s2.Update(1);
  s2.Apply(sk);
  // A cleared track writes nothing, so the arm stays as the last Apply left it instead of falling
  // back to the setup pose.
  EXPECT_FLOAT_EQ(sk.FindBone("arm")->rotation, held) << "clearing keeps the last pose";
  // Tracks 1 and 3 are used while 0 and 2 stay empty, so clearing and looking up the current entry
  // must both cope with gaps.
  s2.SetAnimation(1, "blink", false);
  s2.SetAnimation(3, "wave", false);
  s2.ClearTracks();
  for (int t = 0; t < s2.TrackCount(); ++t) EXPECT_EQ(s2.Current(t), nullptr);
}

TEST(AnimationState, CrossfadesFromThePoseOnScreen) {
  auto data = OneBone();
  // Makes an animation of single keys at time 0, which gives a constant pose, so that every change
  // seen during a mix comes from the mix. An x of 0 leaves out the translate timeline altogether,
  // which is not the same as keying zero.
  auto Hold = [](const char* name, float rotation, float x) {
    Animation a;
    a.name = name;
    Timeline r;
    r.kind = Timeline::Kind::Rotate;
    r.keys = {K(0, rotation)};
    a.timelines.push_back(r);
    if (x != 0) {
      Timeline t;
      t.kind = Timeline::Kind::Translate;
      t.keys = {K(0, x)};
      a.timelines.push_back(t);
    }
    return a;
  };
  data->AddAnimation(Hold("up", 20, 40));   // rotation 25, x 40, y 40
  data->AddAnimation(Hold("down", -20, 0));  // rotation -15, translation not keyed
  Skeleton sk(data);
  AnimationState state(data);
  state.SetDefaultMix(0.2f);
  state.SetAnimation(0, "up", true);
  state.Update(0.1f);
  state.Apply(sk);
  EXPECT_FLOAT_EQ(sk.bones()[0].rotation, 25) << "the first animation on a track does not fade in";

  state.SetAnimation(0, "down", true);
  struct Step {
    float dt, rotation, x;
  };
  // The steps add up to 0.1, 0.15 and 0.2 s of a 0.2 s mix. At 0.15 s three quarters are done:
  // rotation 25 - 0.75 * 40 = -5, and x 40 - 0.75 * 40 = 10. The first step of zero checks that
  // the switch causes no jump.
  for (const Step& s : {Step{0, 25, 40}, Step{0.1f, 5, 20}, Step{0.05f, -5, 10}, Step{0.05f, -15, 0},
                        Step{0.5f, -15, 0}}) {
    state.Update(s.dt);
    state.Apply(sk);
    EXPECT_NEAR(sk.bones()[0].rotation, s.rotation, 1e-3) << "after +" << s.dt;
    EXPECT_NEAR(sk.bones()[0].x, s.x, 1e-3) << "a property only the old animation keyed fades to setup";
  }

  // A pair with its own (zero) mix switches at once, and still returns what only "up" keyed.
  state.SetMix("down", "up", 0);
  state.SetAnimation(0, "up", true);
  state.Update(0);
  state.Apply(sk);
  EXPECT_FLOAT_EQ(sk.bones()[0].rotation, 25);
  state.SetMix("up", "down", 0);
  // "down" has no translate key, so with a zero mix nothing would fade x away gradually. The
  // switch itself has to put it back to the setup value, or the 40 from "up" would stay for good.
  state.SetAnimation(0, "down", true);
  state.Apply(sk);
  EXPECT_FLOAT_EQ(sk.bones()[0].x, 0);

  // Interrupting a crossfade starts the next one from the blended pose on screen.
  state.SetMix("down", "up", 0.2f);
  state.SetMix("up", "down", 0.2f);
  state.SetAnimation(0, "up", true);
  state.Update(0.1f);
  state.Apply(sk);
  EXPECT_NEAR(sk.bones()[0].rotation, 5, 1e-3);
  EXPECT_NEAR(sk.bones()[0].x, 20, 1e-3);
  // The pose on screen here is 5 and 20, halfway from "down" to "up". Mixing from the full "up"
  // pose instead would give 5 and 20 again after 0.1 s, where -5 and 10 are expected.
  state.SetAnimation(0, "down", true);
  state.Update(0.1f);
  state.Apply(sk);
  EXPECT_NEAR(sk.bones()[0].rotation, -5, 1e-3) << "halfway from 5 to -15";
  EXPECT_NEAR(sk.bones()[0].x, 10, 1e-3) << "halfway from 20 back to setup";
}

}  // namespace
}  // namespace engine
