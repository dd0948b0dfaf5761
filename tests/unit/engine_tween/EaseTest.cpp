// Easing curves from one table, plus the relations between the In, Out and InOut forms.
#include <gtest/gtest.h>

#include <cctype>
#include <limits>
#include <string>
#include <vector>

#include "TweenFixture.h"
#include "engine/tween/Ease.h"

namespace engine {
namespace {

struct Row {
  Ease ease;
  float t;
  float expected;
};

// Every ease's ends, then reference values of the standard curves (computed independently).
std::vector<Row> Table() {
  std::vector<Row> rows;
  for (int i = 0; i < kEaseCount; ++i) {
    rows.push_back({static_cast<Ease>(i), 0.0f, 0.0f});
    rows.push_back({static_cast<Ease>(i), 1.0f, 1.0f});
  }
  const std::vector<Row> mids = {
      {Ease::Linear, 0.25f, 0.25f},          {Ease::InSine, 0.5f, 0.292893f},
      {Ease::OutSine, 0.25f, 0.382683f},     {Ease::InOutSine, 0.75f, 0.853553f},
      {Ease::InQuad, 0.5f, 0.25f},           {Ease::OutQuad, 0.5f, 0.75f},
      {Ease::InOutQuad, 0.25f, 0.125f},      {Ease::InOutQuad, 0.75f, 0.875f},
      {Ease::InCubic, 0.75f, 0.421875f},     {Ease::OutCubic, 0.25f, 0.578125f},
      {Ease::InOutCubic, 0.25f, 0.0625f},    {Ease::InQuart, 0.75f, 0.316406f},
      {Ease::OutQuart, 0.5f, 0.9375f},       {Ease::InQuint, 0.5f, 0.03125f},
      {Ease::InOutQuint, 0.75f, 0.984375f},  {Ease::InExpo, 0.75f, 0.176777f},
      {Ease::OutExpo, 0.25f, 0.823223f},     {Ease::InOutExpo, 0.25f, 0.015625f},
      {Ease::InCirc, 0.5f, 0.133975f},       {Ease::OutCirc, 0.25f, 0.661438f},
      {Ease::InOutCirc, 0.75f, 0.933013f},   {Ease::InBack, 0.5f, -0.087698f},
      {Ease::OutBack, 0.5f, 1.087698f},      {Ease::InOutBack, 0.25f, -0.099682f},
      {Ease::InOutBack, 0.75f, 1.099682f},   {Ease::InElastic, 0.5f, -0.015625f},
      {Ease::OutElastic, 0.5f, 1.015625f},   {Ease::InOutElastic, 0.25f, 0.011969f},
      {Ease::InOutElastic, 0.75f, 0.988031f}, {Ease::InBounce, 0.75f, 0.527344f},
      {Ease::OutBounce, 0.5f, 0.765625f},    {Ease::OutBounce, 0.25f, 0.472656f},
      {Ease::InOutBounce, 0.25f, 0.117188f}, {Ease::InOutBounce, 0.75f, 0.882813f},
      // Outside 0..1 the curves hold their ends; NaN reads as the start.
      {Ease::OutBack, -0.5f, 0.0f},          {Ease::InElastic, 2.0f, 1.0f},
      {Ease::OutQuad, std::numeric_limits<float>::quiet_NaN(), 0.0f},
  };
  rows.insert(rows.end(), mids.begin(), mids.end());
  return rows;
}

TEST(Ease, MatchesTheTable) {
  for (const Row& r : Table())
    EXPECT_NEAR(Evaluate(r.ease, r.t), r.expected, 2e-6f) << EaseName(r.ease) << " at t=" << r.t;
}

// The ends are pinned exactly; this checks every formula really approaches them, so the pin
// does not hide a curve that jumps at 0 or 1.
TEST(Ease, EveryCurveIsContinuousAtItsEnds) {
  for (int i = 0; i < kEaseCount; ++i) {
    const Ease e = static_cast<Ease>(i);
    EXPECT_NEAR(Evaluate(e, 1e-6f), 0.0f, 5e-3f) << EaseName(e);
    EXPECT_NEAR(Evaluate(e, 1 - 1e-6f), 1.0f, 5e-3f) << EaseName(e);
  }
}

TEST(Ease, OutMirrorsInAndInOutIsPointSymmetric) {
  // Families in enum order: In, Out, InOut after Linear.
  for (int family = 0; family < 10; ++family) {
    const Ease in = static_cast<Ease>(1 + family * 3), out = static_cast<Ease>(2 + family * 3),
               inOut = static_cast<Ease>(3 + family * 3);
    for (float t = 0.05f; t < 1; t += 0.05f) {
      EXPECT_NEAR(Evaluate(out, t), 1 - Evaluate(in, 1 - t), 1e-5f) << EaseName(out) << " t=" << t;
      EXPECT_NEAR(Evaluate(inOut, 1 - t), 1 - Evaluate(inOut, t), 1e-5f) << EaseName(inOut) << " t=" << t;
    }
  }
}

TEST(Ease, NamesRoundTripCaseInsensitivelyAndUnknownFallsBackToOutQuad) {
  for (int i = 0; i < kEaseCount; ++i) {
    const Ease e = static_cast<Ease>(i);
    EXPECT_EQ(ParseEase(EaseName(e)), e);
    std::string lower = EaseName(e);
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    EXPECT_EQ(ParseEase(lower), e) << lower;
  }
  testing_tween::CapturedLog log;
  EXPECT_EQ(ParseEase("OutQuadd"), Ease::OutQuad);
  EXPECT_EQ(ParseEase(""), Ease::OutQuad);
  EXPECT_EQ(log.Count("unknown ease"), 2);
}

}  // namespace
}  // namespace engine
