#pragma once
// A skeleton drawn inside the interface (a doll on a screen or popup, a character preview):
// shows a skin by name or mirrors the player's doll, plays animations on numbered tracks and
// runs delayed actions. Screens drive it through the calls bound in their layouts.
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/skeleton/Skin.h"

namespace engine {
class SkeletonRenderer;
class SkeletonData;
}

namespace SimpleDoll {
class CharacterController;
}

namespace CoreUI {

class SkeletonUIController : public engine::Component {
 public:
  using Action = std::function<void()>;

  engine::Ref<engine::SkeletonRenderer> characterUI;

  // A view under `parent` (inside a canvas): the skeleton's origin (a doll's feet) at `pos`,
  // `scale` layout units per skeleton unit, animating on real time so it keeps moving while the
  // game is paused. Hidden until a skin or a look is set.
  static SkeletonUIController* Build(engine::Node* parent, const std::string& name,
                                     std::shared_ptr<const engine::SkeletonData> data, engine::Vec2 pos,
                                     float scale);

  // Blanks are dropped from the name; the slots go to the setup pose around the change and
  // the view shows. An unknown skin is logged and leaves the current one.
  void SetSkin(const std::string& skin_name);
  // The doll's current look: its combined skin and its slot tints (skin and hair colours), kept
  // as a copy so later changes to the doll do not reach the view. The view shows.
  void MirrorDoll(const SimpleDoll::CharacterController& doll);
  void PlayAnimationNoLoop(const std::string& animation_name, int layer);
  void PlayAnimationLooped(const std::string& animation_name, int layer);
  // After `time` seconds of game time; at once when time <= 0.
  void StartDelayAction(float time, Action act);
  // After `frame` frame ends; at once when frame <= 0.
  void StartDelayAction(int frame, Action act);
  // No animation on any track, slots in the setup pose.
  void ResetAnim();

 private:
  void PlayAnimation(const std::string& name, int layer, bool loop);
  engine::Task DelayTime(float time, Action act);
  engine::Task DelayFrames(int frame, Action act);
  std::unique_ptr<engine::Skin> mirrored_;
};

}  // namespace CoreUI
