// Draw-order timelines: resolving offsets, stepped keys, the setup order, bad keys, how tracks
// and mixes decide the order, and the draw list that follows it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SkeletonTestUtil.h"
#include "engine/skeleton/AnimationState.h"
#include "engine/skeleton/Skeleton.h"
#include "engine/skeleton/SkeletonDraw.h"

namespace engine {
namespace {

using testing_skeleton::LogRecorder;
using Order = std::vector<int>;

// Five slots A..E on one bone, each with a region whose width (10, 20, ...) names it in a draw list.
constexpr const char* kFive = R"({
  "bones": [ { "name": "root" } ],
  "slots": [ { "name": "A", "bone": "root", "attachment": "a" }, { "name": "B", "bone": "root", "attachment": "b" },
             { "name": "C", "bone": "root", "attachment": "c" }, { "name": "D", "bone": "root", "attachment": "d" },
             { "name": "E", "bone": "root", "attachment": "e" } ],
  "skins": [ { "name": "default", "attachments": {
    "A": { "a": { "width": 10, "height": 1 } }, "B": { "b": { "width": 20, "height": 1 } },
    "C": { "c": { "width": 30, "height": 1 } }, "D": { "d": { "width": 40, "height": 1 } },
    "E": { "e": { "width": 50, "height": 1 } } } } ],
  "animations": {
    "shuffle": {
      "bones": { "root": { "rotate": [ { "time": 0, "value": 0 }, { "time": 3, "value": 30 } ] } },
      "drawOrder": [
        { "time": 0, "offsets": [ { "slot": "A", "offset": 3 } ] },
        { "time": 1, "offsets": [ { "slot": "E", "offset": -4 }, { "slot": "B", "offset": 1 } ] },
        { "time": 2 },
        { "time": 3, "offsets": [ { "slot": "D", "offset": 1 } ] } ] },
    "late": { "drawOrder": [ { "time": 0.5, "offsets": [ { "slot": "E", "offset": -4 } ] }, { "time": 1 } ] },
    "faulty": { "drawOrder": [
        { "time": 0, "offsets": [ { "slot": "NOPE", "offset": 1 }, { "slot": "A", "offset": 1 } ] },
        { "time": 1, "offsets": [ { "slot": "E", "offset": 1 } ] },
        { "time": 2, "offsets": [ { "slot": "A", "offset": 1 }, { "slot": "B", "offset": 0 } ] },
        { "time": 3, "offsets": [ { "slot": "C", "offset": 2 } ] } ] },
    "front": { "drawOrder": [ { "time": 0, "offsets": [ { "slot": "A", "offset": 4 } ] } ] },
    "back": { "drawOrder": [ { "time": 0, "offsets": [ { "slot": "E", "offset": -4 } ] } ] },
    "plain": { "bones": { "root": { "rotate": [ { "time": 0, "value": 10 }, { "time": 1, "value": 20 } ] } } }
  }
})";

// An order lists slot indices from the first drawn to the last, so the setup order is simply each
// slot at its own index.
const Order kSetup{0, 1, 2, 3, 4};

// Parses the data afresh for each caller. The name "five" is what the load messages carry, and the
// log checks look for it.
std::shared_ptr<SkeletonData> Five() { return SkeletonData::Parse(kFive, "five", nullptr); }

TEST(DrawOrderTimeline, ResolvesOffsetsFromTheSetupOrder) {
  struct Row {
    const char* what;
    std::vector<std::pair<int, int>> offsets;
    bool ok;
    Order order;
  };
  // An offset counts from the slot's place in the setup order, not from where other moves have
  // left it. In the row {4, -4}, {1, 1}, slot 4 goes to place 0 and slot 1 to place 2; slots 0, 2
  // and 3 then fill places 1, 3 and 4 in setup order, giving 4, 0, 1, 2, 3.
  for (const Row& r : {
           Row{"one slot forward", {{0, 3}}, true, {1, 2, 3, 0, 4}},
           Row{"one slot back", {{4, -4}}, true, {4, 0, 1, 2, 3}},
           Row{"listed out of slot order", {{4, -4}, {1, 1}}, true, {4, 0, 1, 2, 3}},
           Row{"two moved, the rest fill in", {{0, 4}, {3, -3}}, true, {3, 1, 2, 4, 0}},
           Row{"zero offset", {{2, 0}}, true, kSetup},
           Row{"past the front", {{4, 1}}, false, {}},
           Row{"past the back", {{1, -2}}, false, {}},
           Row{"two slots on one place", {{0, 1}, {1, 0}}, false, {}},
           Row{"a slot listed twice", {{2, 1}, {2, -1}}, false, {}},
       }) {
    // Starts with a value that no result can contain, so a refused key that cleared or partly
    // filled the output would be noticed.
    Order order{9};
    std::string why;
    EXPECT_EQ(DrawOrderTimeline::Resolve(5, r.offsets, &order, &why), r.ok) << r.what;
    if (r.ok) EXPECT_EQ(order, r.order) << r.what;
    else {
      EXPECT_EQ(order, Order{9}) << r.what << ": a refused key leaves the order alone";
      EXPECT_FALSE(why.empty()) << r.what;
    }
  }
}

TEST(DrawOrder, SteppedKeysSetTheWholeOrderAndAKeyWithoutOffsetsRestoresTheSetup) {
  auto data = Five();
  ASSERT_TRUE(data);
  const Animation* shuffle = data->FindAnimation("shuffle");
  const Animation* late = data->FindAnimation("late");
  ASSERT_TRUE(shuffle && late);
  // "late" has nothing but draw-order keys, so its length of 1 s can come only from them.
  EXPECT_FLOAT_EQ(late->duration, 1) << "draw-order keys count towards the duration";
  struct Row {
    const char* what;
    const Animation* anim;
    float time;
    bool loop;
    Order order;
  };
  // Each key holds a complete order, not a change to the previous one. The wrapped rows use the 3
  // s duration: 3.5 s becomes 0.5 s, where the first key holds, and 7.2 s becomes 1.2 s, where the
  // second does.
  for (const Row& r : {
           Row{"first key", shuffle, 0, false, {1, 2, 3, 0, 4}},
           Row{"held, not blended, up to the next key", shuffle, 0.99f, false, {1, 2, 3, 0, 4}},
           Row{"second key", shuffle, 1, false, {4, 0, 1, 2, 3}},
           Row{"no offsets: setup order", shuffle, 2.5f, false, kSetup},
           Row{"last key", shuffle, 3, false, {0, 1, 2, 4, 3}},
           Row{"held after the end", shuffle, 7, false, {0, 1, 2, 4, 3}},
           Row{"looping wraps to the first key", shuffle, 3.5f, true, {1, 2, 3, 0, 4}},
           Row{"looping, second time round", shuffle, 7.2f, true, {4, 0, 1, 2, 3}},
           Row{"before the first key: setup order", late, 0.2f, false, kSetup},
           Row{"late key", late, 0.7f, false, {4, 0, 1, 2, 3}},
       }) {
    Skeleton sk(data);
    // None of the rows expects the reversed order. Even before the first key, Apply must therefore
    // write the setup order rather than leave the list as it was.
    sk.drawOrder() = {4, 3, 2, 1, 0};  // whatever was there is replaced
    r.anim->Apply(sk, r.time, r.loop);
    EXPECT_EQ(sk.drawOrder(), r.order) << r.what;
  }

  // An animation without a draw-order timeline leaves the order alone; the setup pose resets it.
  Skeleton sk(data);
  shuffle->Apply(sk, 1, false);
  data->FindAnimation("plain")->Apply(sk, 0.5f, false);
  EXPECT_EQ(sk.drawOrder(), (Order{4, 0, 1, 2, 3}));
  // Resetting only the bones keeps the changed order; it takes the full setup pose to restore it.
  sk.SetBonesToSetupPose();
  EXPECT_EQ(sk.drawOrder(), (Order{4, 0, 1, 2, 3})) << "the draw order belongs to the slots' setup";
  sk.SetToSetupPose();
  EXPECT_EQ(sk.drawOrder(), kSetup);
}

TEST(DrawOrder, UnknownSlotsAreSkippedAndOutOfRangeKeysIgnoredWithALogLine) {
  // The recorder must exist before the data is parsed, because the messages come during loading
  // and not when the animation is applied.
  LogRecorder log;
  auto data = Five();
  ASSERT_TRUE(data);
  EXPECT_TRUE(log.Has(log::Level::Warning, {"five", "faulty", "NOPE"})) << log.All();
  // The key at 1 s would move slot E to place 5, past the last one. The key at 2 s puts A on place
  // 1, where the zero offset also pins B, so the two collide.
  EXPECT_TRUE(log.Has(log::Level::Error, {"five", "faulty", "key at 1", "key ignored"})) << log.All();
  EXPECT_TRUE(log.Has(log::Level::Error, {"five", "faulty", "key at 2", "key ignored"})) << log.All();
  EXPECT_FALSE(log.Has(log::Level::Warning, {"unsupported section"})) << log.All();
  const Animation* faulty = data->FindAnimation("faulty");
  ASSERT_TRUE(faulty);
  // The keys left are those at 0 and 3 s. An unknown slot costs only its own entry, while an
  // impossible place costs the whole key.
  ASSERT_EQ(faulty->drawOrder.keys.size(), 2u) << "the two bad keys are dropped";
  struct Row {
    float time;
    Order order;
  };
  // With the keys at 1 and 2 s gone, the first key holds right up to 3 s. It moves A from place 0
  // to 1, and the last key moves C from 2 to 4, with D and E closing up.
  for (const Row& r : {
           Row{0.5f, {1, 0, 2, 3, 4}},  // the known slot of the first key still moves
           Row{1.5f, {1, 0, 2, 3, 4}},  // the ignored keys leave the one before in force
           Row{2.5f, {1, 0, 2, 3, 4}},
           Row{3, {0, 1, 3, 4, 2}},
       }) {
    Skeleton sk(data);
    faulty->Apply(sk, r.time, false);
    EXPECT_EQ(sk.drawOrder(), r.order) << "at " << r.time;
  }
}

TEST(DrawOrder, AnimationStateLetsTheHighestKeyingTrackDecideAndSwitchesHalfwayThroughAMix) {
  auto data = Five();
  ASSERT_TRUE(data);
  const Order front{1, 2, 3, 4, 0}, back{4, 0, 1, 2, 3};

  {
    Skeleton sk(data);
    AnimationState state(data);
    state.SetAnimation(0, "shuffle", true);
    state.Update(1.5f);
    state.Apply(sk);
    EXPECT_EQ(sk.drawOrder(), back);
    state.Update(2.0f);  // 3.5 s: looped back into the first key
    state.Apply(sk);
    EXPECT_EQ(sk.drawOrder(), (Order{1, 2, 3, 0, 4}));

    // Track 0 is still playing and still keys an order of its own, so the result shows that the
    // tracks are not merged: the higher one simply wins.
    state.SetAnimation(1, "back", true);
    state.Update(0.1f);
    state.Apply(sk);
    EXPECT_EQ(sk.drawOrder(), back) << "the higher track keys the order";
    state.SetDefaultMix(0);
    // "plain" does not key the order, yet track 1 does not hand the decision back to track 0.
    // Having keyed the order before, it now puts the setup order in place, and this stays over
    // track 0 until the track is cleared.
    state.SetAnimation(1, "plain", true);
    state.Update(0.1f);
    state.Apply(sk);
    EXPECT_EQ(sk.drawOrder(), kSetup) << "a switch to an animation without one ends in the setup order";
    // Track 0 went on running underneath: 3.5 + 0.1 + 0.1 = 3.7 s, which wraps to 0.7 s, where the
    // first key of "shuffle" holds.
    state.ClearTrack(1);
    state.Apply(sk);
    EXPECT_EQ(sk.drawOrder(), (Order{1, 2, 3, 0, 4})) << "track 0 decides again";
  }

  // Mixes: the order on screen holds for the first half of the mix, then the incoming one's.
  struct Row {
    const char* what;
    const char* from;
    const char* to;
    float at;  // seconds into a 1 s mix
    Order order;
  };
  // An order cannot be blended, so it changes in one go at half the mix, here 0.5 s. The rows at
  // 0.4 and 0.6 s lie on either side of that, for a mix away from a keyed order, towards one, and
  // between two.
  for (const Row& r : {
           Row{"to plain, early", "front", "plain", 0.4f, front},
           Row{"to plain, past half", "front", "plain", 0.6f, kSetup},
           Row{"to plain, done", "front", "plain", 1.5f, kSetup},
           Row{"from plain, early", "plain", "back", 0.4f, kSetup},
           Row{"from plain, past half", "plain", "back", 0.6f, back},
           Row{"between keyed orders, early", "front", "back", 0.4f, front},
           Row{"between keyed orders, past half", "front", "back", 0.6f, back},
       }) {
    Skeleton sk(data);
    AnimationState state(data);
    state.SetDefaultMix(1);
    state.SetAnimation(0, r.from, true);
    state.Update(0.25f);
    // Applying before the switch puts the outgoing animation's order on the skeleton. That is the
    // order the first half of the mix has to hold.
    state.Apply(sk);
    state.SetAnimation(0, r.to, true);
    state.Apply(sk);
    state.Update(r.at);
    state.Apply(sk);
    EXPECT_EQ(sk.drawOrder(), r.order) << r.what;
  }

  // Two switches before an Apply, neither of the later two keying the order: the order shown
  // before both still holds through the first half.
  Skeleton sk(data);
  AnimationState state(data);
  state.SetDefaultMix(1);
  state.SetAnimation(0, "front", true);
  // This Apply puts "front" on screen, and neither switch below is applied by itself. The second
  // "plain" therefore replaces an entry that was never shown, and the order to hold has to come
  // from the one before it.
  state.Apply(sk);
  state.SetAnimation(0, "plain", true);
  state.SetAnimation(0, "plain", true);
  // 0.3 s lies in the first half of the 1 s mix. Taking the outgoing order from the first "plain"
  // would give the setup order here.
  state.Update(0.3f);
  state.Apply(sk);
  EXPECT_EQ(sk.drawOrder(), front);
}

TEST(DrawOrder, TheDrawListFollowsIt) {
  auto data = Five();
  ASSERT_TRUE(data);
  Skeleton sk(data);
  // Builds a new draw list on each call and reads the width of every command. As each region has
  // its own width, the result spells out the slots in drawing order: 10 is A, 20 is B, up to 50
  // for E.
  auto widths = [&] {
    DrawList list;
    AppendSkeletonDraw(sk, list, {});
    std::vector<float> w;
    for (const DrawCommand& c : list.commands) w.push_back(c.local.w);
    return w;
  };
  EXPECT_EQ(widths(), (std::vector<float>{10, 20, 30, 40, 50}));
  data->FindAnimation("shuffle")->Apply(sk, 1, false);
  sk.UpdateWorldTransform();
  // Slot E, 50 wide, has moved from last to first, so it is now drawn beneath the others.
  EXPECT_EQ(widths(), (std::vector<float>{50, 10, 20, 30, 40}));
  AnimationState state(data);
  state.SetAnimation(0, "front", false);
  // The animation state replaces the order left by the direct Apply above. "front" moves A from
  // place 0 to 4, so its width of 10 comes last and it is drawn over the rest.
  state.Apply(sk);
  EXPECT_EQ(widths(), (std::vector<float>{20, 30, 40, 50, 10}));
}

}  // namespace
}  // namespace engine
