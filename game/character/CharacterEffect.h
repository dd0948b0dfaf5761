#pragma once
// The doll's particle effects: bursts that show for a few seconds (appearance, zoom flash, face
// sparkle), and sparkles that travel along a path over a body region or the background. The
// effect objects are built by code (Build) under the doll; this component plays them.
#include <array>
#include <vector>

#include "engine/scene/Component.h"
#include "game/character/EffectType.h"

namespace SimpleDoll {

class CharacterEffect : public engine::Component {
 public:
  static constexpr int kCount = 10;
  // Bursts switch themselves off this long after their last start.
  static constexpr float kBurstSeconds = 4.0f;

  // Per effect value: the burst itself (0 to 3) or the path whose children, in order, are the
  // points the sparkle visits (4 to 9).
  std::array<engine::Ref<engine::Node>, kCount> effects;
  engine::Ref<engine::Node> fire;  // travels for 4 to 8
  engine::Ref<engine::Node> bg;    // travels for VFX_BG
  // Travel seconds, entry (value - 4) for values 4 to 9.
  std::array<float, 6> timeEffect{1.2f, 1.2f, 1.6f, 1.2f, 1.2f, 2.0f};

  void PlayEffect(EFFECT_CHARACTER effectType);

  // Builds the bursts, the two sparkles and the six paths under the doll's node, in the doll's
  // own units (feet at 0, the top of the head near 12), with the interface kit's sparkle, star
  // and heart pictures (dots without them), and adds the player on a child "CharacterEffect".
  static CharacterEffect* Build(engine::Node* dollNode);

 protected:
  void Start() override;

 private:
  engine::Task HideLater(int index);
  engine::Task Travel(int index);
  std::array<engine::RoutineHandle, kCount> listCorountineEffect{};
  engine::RoutineHandle travel_;
};

}  // namespace SimpleDoll
