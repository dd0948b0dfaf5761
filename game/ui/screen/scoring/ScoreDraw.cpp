/*
 * Rolls both scores from the caller's generator, player first, so the same generator state and
 * bonus give the same pair.
 */
#include "game/ui/screen/scoring/ScoreDraw.h"

namespace CoreUI::ScoreDraw {

namespace {
// Range leaves its upper bound out, hence hi + 1.
int Inclusive(engine::Random& random, int lo, int hi) { return random.Range(lo, hi + 1); }
}  // namespace

int PlayerPoint(int bonus, engine::Random& random) { return Inclusive(random, 51, 70) + bonus; }

int OpponentPoint(engine::Random& random) {
  const float r = random.Value();
  if (r <= 0.6f) return Inclusive(random, 30, 50);
  if (r <= 0.9f) return Inclusive(random, 51, 65);
  return Inclusive(random, 66, 80);
}

Scores Draw(int bonus, engine::Random& random) {
  Scores s;
  s.player = PlayerPoint(bonus, random);
  s.opponent = OpponentPoint(random);
  // With both at 60 the rival becomes 61.
  if (s.opponent == s.player) ++s.opponent;
  return s;
}

}  // namespace CoreUI::ScoreDraw
