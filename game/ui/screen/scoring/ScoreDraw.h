#pragma once
// A battle's two scores: the player's look earns 51 to 70 plus the bonus of the dress-up screen;
// the rival draws from three bands (60 % in 30-50, 30 % in 51-65, 10 % in 66-80); a tie goes to
// the rival, so the two scores are never equal.
#include "engine/core/Random.h"

namespace CoreUI::ScoreDraw {

struct Scores {
  int player = 0;
  int opponent = 0;
  bool PlayerWins() const { return opponent < player; }
};

int PlayerPoint(int bonus, engine::Random& random);
int OpponentPoint(engine::Random& random);
Scores Draw(int bonus, engine::Random& random);

}  // namespace CoreUI::ScoreDraw
