// Node shortcuts: exact ends, targeting the node, paths by arc length, springs and shakes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "TweenFixture.h"
#include "engine/tween/NodeTweens.h"

namespace engine {
namespace {

using testing_tween::Frames;

float Distance(Vec3 a, Vec3 b) { return (a - b).Length(); }

// The tweens last 0.5 s, which is 30 steps of the fixture. After 29 steps the value must still
// differ from the end, and the 30th must hit it exactly, with no tolerance, and finish the tween.
TEST(NodeTweens, EachShortcutLandsExactlyOnItsEndAndTargetsTheNode) {
  struct Case {
    const char* name;
    std::function<TweenHandle(Node*)> make;
    // Reads the changed property as a Vec3, so one comparison serves all cases; two-component
    // values get z = 0.
    std::function<Vec3(Node*)> read;
    Vec3 expected;
  };
  const std::vector<Case> cases = {
      {"LocalMove", [](Node* n) { return LocalMove(n, {3.3f, -7.1f, 0.2f}, 0.5f); },
       [](Node* n) { return n->localPosition(); }, {3.3f, -7.1f, 0.2f}},
      {"LocalMoveX", [](Node* n) { return LocalMoveX(n, 9.9f, 0.5f); }, [](Node* n) { return n->localPosition(); },
       {9.9f, 20, 0}},
      {"LocalMoveY", [](Node* n) { return LocalMoveY(n, 9.9f, 0.5f); }, [](Node* n) { return n->localPosition(); },
       {10, 9.9f, 0}},
      {"AnchorMove", [](Node* n) { return AnchorMove(n, {1.1f, 2.2f}, 0.5f); },
       [](Node* n) { return Vec3(n->anchoredPosition()); }, {1.1f, 2.2f, 0}},
      {"AnchorMoveX", [](Node* n) { return AnchorMoveX(n, -4.4f, 0.5f); },
       [](Node* n) { return Vec3(n->anchoredPosition()); }, {-4.4f, 20, 0}},
      {"AnchorMoveY", [](Node* n) { return AnchorMoveY(n, -4.4f, 0.5f); },
       [](Node* n) { return Vec3(n->anchoredPosition()); }, {10, -4.4f, 0}},
      {"Rotate", [](Node* n) { return Rotate(n, {0, 0, 270.3f}, 0.5f); },
       [](Node* n) { return n->localEulerAngles(); }, {0, 0, 270.3f}},
      {"Scale uniform", [](Node* n) { return Scale(n, 1.7f, 0.5f); }, [](Node* n) { return n->localScale(); },
       {1.7f, 1.7f, 1.7f}},
      {"Scale", [](Node* n) { return Scale(n, Vec3{0.3f, 2, 1}, 0.5f); }, [](Node* n) { return n->localScale(); },
       {0.3f, 2, 1}},
      {"SizeDelta", [](Node* n) { return SizeDelta(n, {333.3f, 12.1f}, 0.5f); },
       [](Node* n) { return Vec3(n->sizeDelta()); }, {333.3f, 12.1f, 0}},
      {"PathMove", [](Node* n) { return PathMove(n, {{50, 0, 5}, {70.7f, 31.3f, -2}}, 0.5f, true); },
       [](Node* n) { return n->localPosition(); }, {70.7f, 31.3f, -2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Frames fr;
    Node* parent = fr.world.CreateRoot("parent");
    parent->SetSizeDelta({400, 300});
    Node* n = parent->AddChild("n");
    // The single-axis cases rely on this start: LocalMoveX to 9.9 expects (9.9, 20, 0), so the
    // other axis has to keep its value. Local and anchored position coincide in this setup.
    n->SetAnchoredPosition({10, 20});
    TweenHandle h = c.make(n);
    EXPECT_EQ(TweensOf(fr.world, n), 1);
    fr.Run(29);
    EXPECT_NE(c.read(n), c.expected);
    fr.Step();
    EXPECT_EQ(c.read(n), c.expected);
    EXPECT_FALSE(h.IsActive());

    c.make(n);
    fr.Run(10);
    const Vec3 mid = c.read(n);
    KillTweensOf(fr.world, n);
    fr.Run(30);
    EXPECT_EQ(c.read(n), mid) << "killed through its node";
  }
}

// Move takes its target in root space and has to undo the parent's transform. If positive angles
// turn counter-clockwise, the offset from the parent is (-140, 210), which turned back by 90
// degrees is (210, 140) and divided by the scale gives a local position of (105, 70).
TEST(NodeTweens, MoveReachesARootSpacePositionUnderAMovedAndScaledParent) {
  Frames fr;
  Node* parent = fr.world.CreateRoot("parent");
  parent->SetLocalPosition({100, 50, 0});
  parent->SetLocalScale(2.0f);
  parent->SetLocalEulerAngles({0, 0, 90});
  Node* n = parent->AddChild("n");
  Move(n, {-40, 260, 0}, 0.25f);
  fr.Run(15);
  EXPECT_NEAR(Distance(n->WorldPosition(), {-40, 260, 0}), 0, 1e-3);
}

TEST(NodeTweens, PathStartsWhereTheNodeIsAfterItsDelayPassesEveryPointAtAnEvenSpeed) {
  Frames fr;
  Node* n = fr.world.CreateRoot("n");
  n->SetLocalPosition({5, 5, 0});
  // Uneven spacing, a turn, and depth: a per-segment parameter would rush the short segment.
  const std::vector<Vec3> points = {{45, 5, 0}, {215, 5, 40}, {215, 205, 40}, {255, 205, 0}};
  // Linear easing turns equal time steps into equal distances, which the even-speed check below
  // depends on.
  PathMove(n, points, 2.0f, true, 16).SetEase(Ease::Linear).SetDelay(0.5f);
  fr.Run(10);
  n->SetLocalPosition({-5, 5, 0});  // moved during the delay: the curve begins here
  // 10 + 20 steps use up the 0.5 s delay, so the trail starts at the beginning of the curve and
  // the next 120 steps cover its 2 s.
  fr.Run(20);
  std::vector<Vec3> trail{n->localPosition()};
  for (int i = 0; i < 120; ++i) {
    fr.Step();
    trail.push_back(n->localPosition());
  }
  EXPECT_NEAR(Distance(trail.front(), {-5, 5, 0}), 0, 1e-2);
  EXPECT_EQ(trail.back(), points.back());
  std::vector<float> steps;
  for (size_t i = 1; i < trail.size(); ++i) steps.push_back(Distance(trail[i], trail[i - 1]));
  const float mean = [&] {
    float s = 0;
    for (float v : steps) s += v;
    return s / steps.size();
  }();
  // The 10 percent allows for chords across a bend, which are shorter than the arc they span.
  for (size_t i = 0; i < steps.size(); ++i) EXPECT_NEAR(steps[i], mean, mean * 0.1f) << "step " << i;
  for (const Vec3& p : points) {
    float nearest = 1e9f;
    for (const Vec3& t : trail) nearest = std::min(nearest, Distance(t, p));
    // A control point falls between two samples, so the nearest is about half a step away at most.
    // The straight legs add up to about 481 units, so a step is roughly 4 and the limit roughly
    // 2.4.
    EXPECT_LE(nearest, mean * 0.6f) << "passes through (" << p.x << "," << p.y << "," << p.z << ")";
  }
}

TEST(NodeTweens, CatmullRomPolylineRunsThroughItsControlPointsAndMeasuresItsLength) {
  const std::vector<Vec3> straight = {{0, 0, 0}, {10, 0, 0}, {30, 0, 0}};
  const PathPolyline line = BuildCatmullRom(straight, 8);
  // Two segments of 8 pieces each give 16 pieces and 17 points, so index 8 is where the segments
  // meet, at the middle control point.
  EXPECT_EQ(line.points.size(), 17u);
  EXPECT_EQ(line.points[8], straight[1]);
  EXPECT_NEAR(line.Total(), 30, 1e-3) << "collinear points: the curve is the line itself";
  EXPECT_NEAR(line.At(0.5f).x, 15, 1e-3) << "half the length, not half the segments";
  EXPECT_EQ(line.At(0), straight.front());
  EXPECT_EQ(line.At(1), straight.back());
  // A single control point has no length, yet a fraction such as 0.7 has to return that point; no
  // control points give an empty polyline.
  EXPECT_EQ(BuildCatmullRom({{1, 2, 3}}, 4).At(0.7f), Vec3(1, 2, 3));
  EXPECT_TRUE(BuildCatmullRom({}, 4).points.empty());
}

TEST(NodeTweens, PunchesAndShakesMoveAndComeBackExactly) {
  struct Case {
    const char* name;
    std::function<TweenHandle(Node*)> make;
    std::function<Vec3(Node*)> read;
  };
  const std::vector<Case> cases = {
      {"PunchPosition", [](Node* n) { return PunchPosition(n, {30, 0, 0}, 0.5f, 6, 0.5f); },
       [](Node* n) { return n->localPosition(); }},
      {"PunchScale", [](Node* n) { return PunchScale(n, {0.3f, 0.3f, 0}, 0.5f); },
       [](Node* n) { return n->localScale(); }},
      {"PunchRotation", [](Node* n) { return PunchRotation(n, {0, 0, 15}, 0.5f); },
       [](Node* n) { return n->localEulerAngles(); }},
      {"ShakePosition", [](Node* n) { return ShakePosition(n, 0.5f, {20, 20, 0}); },
       [](Node* n) { return n->localPosition(); }},
      {"ShakeRotation", [](Node* n) { return ShakeRotation(n, 0.5f, {0, 0, 10}); },
       [](Node* n) { return n->localEulerAngles(); }},
      {"ShakeScale", [](Node* n) { return ShakeScale(n, 0.5f, {0.2f, 0.2f, 0}); },
       [](Node* n) { return n->localScale(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Frames fr;
    Node* n = fr.world.CreateRoot("n");
    // Uneven rest values help to show rounding drift if the node came back by undoing offsets,
    // since the last comparison is exact.
    n->SetLocalPosition({7.7f, -3.1f, 0});
    n->SetLocalScale(Vec3{1.3f, 0.9f, 1});
    n->SetLocalEulerAngles({0, 0, 33.3f});
    const Vec3 rest = c.read(n);
    TweenHandle h = c.make(n);
    float farthest = 0;
    // The largest distance is taken over 29 steps because the 30th has to put the node back at
    // rest.
    for (int i = 0; i < 29; ++i) {
      fr.Step();
      farthest = std::max(farthest, Distance(c.read(n), rest));
    }
    // The bound is low because it also serves the scale cases, whose strengths are 0.2 and 0.3
    // against 20 and 30 for positions.
    EXPECT_GT(farthest, 0.01f);
    fr.Step();
    EXPECT_EQ(c.read(n), rest);
    EXPECT_FALSE(h.IsActive());
  }
}

}  // namespace
}  // namespace engine
