/*
 * Turns frame time into whole fixed steps and carries the rest over: a 0.05 s frame gives two
 * steps and leaves 0.01 s.
 */
#include "game/ui/general/RotatingHighlight.h"

#include "engine/scene/Node.h"
#include "engine/scene/World.h"

namespace CoreUI {

void RotatingHighlight::Update() {
  carry_ += world().time.deltaTime;
  int steps = 0;
  while (carry_ >= PHYSICS_STEP) {
    carry_ -= PHYSICS_STEP;
    ++steps;
  }
  // Time is used up even while not rotating, so resuming causes no jump.
  if (!isRotating || steps == 0) return;
  engine::Vec3 e = node().localEulerAngles();
  e.z -= speed * static_cast<float>(steps);
  node().SetLocalEulerAngles(e);
}

}  // namespace CoreUI
