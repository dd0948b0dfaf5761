#pragma once
// The doll's particle effects: bursts that show for a few seconds, and sparkles that travel
// along a path over a body region. The effect objects are built by the scene; this component
// plays them.
#include <array>
#include <vector>

#include "engine/scene/Component.h"
#include "game/character/EffectType.h"

namespace SimpleDoll {

class CharacterEffect : public engine::Component {
 public:
  static constexpr int kCount = 10;
  std::array<engine::Ref<engine::Node>, kCount> effects;
  engine::Ref<engine::Node> fire;
  engine::Ref<engine::Node> bg;
  std::array<float, 6> timeEffect{1.2f, 1.2f, 1.6f, 1.2f, 1.2f, 2.0f};

  void PlayEffect(EFFECT_CHARACTER effectType);

 protected:
  void Start() override;

 private:
  engine::Task HideLater(int index);
  engine::Task Travel(int index);
  std::array<engine::RoutineHandle, kCount> listCorountineEffect{};
};

}  // namespace SimpleDoll
