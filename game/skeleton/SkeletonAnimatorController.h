#pragma once
// A skeleton driven by a small animation state machine (SkeletonAnimator: named states, each an
// animation on a track, looping or moving on to a next state when it completes), switched
// between painted and stopped states and between normal, glowing and default skins.
#include <map>
#include <memory>
#include <string>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace engine {
class SkeletonRenderer;
class SkeletonData;
}

namespace CoreUI {

class SkeletonAnimator : public engine::Component {
 public:
  struct State {
    std::string animation;
    bool loop = true;
    int track = 0;
    std::string next;  // a one-shot moves on to this state when it completes ("" stays)
  };

  engine::Ref<engine::SkeletonRenderer> skeleton;
  std::map<std::string, State> states;
  std::string entryState;  // played when the component starts, if set

  // Enters a state: its animation replaces what its track plays. Unknown states are logged.
  bool Play(const std::string& stateName);
  const std::string& CurrentState() const { return current_; }

 protected:
  void Start() override;
  void OnDestroy() override;

 private:
  void Listen();
  std::string current_;
  int listener_ = 0;
  const void* listened_ = nullptr;  // the animation state listened to
};

class SkeletonAnimatorController : public engine::Component {
 public:
  engine::Ref<SkeletonAnimator> myAnim;
  engine::Ref<engine::SkeletonRenderer> animatedSkeleton;

  // A skeleton with its state machine under `parent` (inside a canvas), origin at `pos`, `scale`
  // layout units per skeleton unit; the machine enters `entryState` when it starts.
  static SkeletonAnimatorController* Build(engine::Node* parent, const std::string& name,
                                           std::shared_ptr<const engine::SkeletonData> data,
                                           std::map<std::string, SkeletonAnimator::State> states,
                                           const std::string& entryState, engine::Vec2 pos, float scale);

  // While the object is active: the state "Paint", respectively "Stop".
  void PaintAnim();
  void StopAnim();
  // "Normal_" + id. Before the skeleton exists (no data yet) an active object waits for it.
  void SetNormalColorSkin(int id);
  void SetGlowColorSkin(int id);
  void SetDefaultStencilBrushSkin();

 private:
  bool SetSkin(const std::string& name);
  engine::Task SetSkinWhenReady(std::string name);
  engine::RoutineHandle waiting_;
};

}  // namespace CoreUI
