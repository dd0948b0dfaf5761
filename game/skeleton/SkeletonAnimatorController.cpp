/*
 * Maps state names to skeleton animations and chains them. Play looks a name up in `states`,
 * starts its animation and records the name in `current_`; a completion listener reads that record
 * to move a one-shot on to its `next` state. The controller sends its paint and stop requests
 * through this machine but changes skins directly on the skeleton. The animation state may not
 * exist yet when Start runs, so both Start and Play try to attach the listener.
 */
#include "game/skeleton/SkeletonAnimatorController.h"

#include "engine/core/Log.h"
#include "engine/scene/Node.h"
#include "engine/skeleton/SkeletonRenderer.h"

namespace CoreUI {

// ---- the state machine -------------------------------------------------------------------

void SkeletonAnimator::Listen() {
  engine::SkeletonRenderer* r = skeleton.Get();
  // Attaches once per animation state object: without the pointer check every Play would add one
  // more callback. If the renderer has a different state by now, that one gets a listener of its
  // own.
  if (!r || !r->state() || listened_ == r->state()) return;
  listened_ = r->state();
  engine::Ref<SkeletonAnimator> self(this);
  listener_ = r->state()->AddCompleteListener([self](int track, const std::string& animation) {
    SkeletonAnimator* a = self.Get();
    if (!a) return;
    auto it = a->states.find(a->current_);
    if (it == a->states.end() || it->second.loop || it->second.next.empty()) return;
    // A completion counts only when track and animation both match the current state. With the
    // current state {"wave", loop false, track 0, next "B"}, the end of "wave" on track 0 plays B,
    // while the end of anything on track 1 is ignored.
    if (it->second.track == track && it->second.animation == animation) a->Play(it->second.next);
  });
}

bool SkeletonAnimator::Play(const std::string& stateName) {
  auto it = states.find(stateName);
  if (it == states.end()) {
    engine::log::Warn("skeleton animator: no state {}", stateName);
    return false;
  }
  engine::SkeletonRenderer* r = skeleton.Get();
  if (!r || !r->state()) {
    engine::log::Warn("skeleton animator: no skeleton for the state {}", stateName);
    return false;
  }
  // Covers a skeleton that had no animation state when Start ran. It comes before SetAnimation so
  // the listener is in place when the new animation completes.
  Listen();
  if (!r->state()->SetAnimation(it->second.track, it->second.animation, it->second.loop)) return false;
  // Set only after SetAnimation succeeds, so a refused animation leaves the earlier state as the
  // one the listener compares against.
  current_ = stateName;
  return true;
}

void SkeletonAnimator::Start() {
  if (!skeleton) skeleton = node().GetComponent<engine::SkeletonRenderer>();
  Listen();
  if (!entryState.empty()) Play(entryState);
}

void SkeletonAnimator::OnDestroy() {
  // The listener id belongs to the state that issued it, so it is removed only if the renderer
  // still has that state. `listened_` serves as an address to compare and is not dereferenced.
  if (engine::SkeletonRenderer* r = skeleton.Get(); r && r->state() && r->state() == listened_ && listener_)
    r->state()->RemoveCompleteListener(listener_);
}

// ---- the controller ----------------------------------------------------------------------

SkeletonAnimatorController* SkeletonAnimatorController::Build(engine::Node* parent, const std::string& name,
                                                              std::shared_ptr<const engine::SkeletonData> data,
                                                              std::map<std::string, SkeletonAnimator::State> states,
                                                              const std::string& entryState, engine::Vec2 pos,
                                                              float scale) {
  if (!parent) return nullptr;
  engine::Node* n = parent->AddChild(name);
  n->SetSizeDelta({0, 0});
  n->SetAnchoredPosition(pos);
  n->SetLocalScale(scale);
  // Kept so the node ends with the active flag it had after AddChild.
  const bool wasActive = n->activeSelf();
  n->SetActive(false);  // every field set before the first Start
  auto* skeleton = n->AddComponent<engine::SkeletonRenderer>(std::move(data));
  auto* anim = n->AddComponent<SkeletonAnimator>();
  anim->skeleton = skeleton;
  anim->states = std::move(states);
  anim->entryState = entryState;
  auto* ctrl = n->AddComponent<SkeletonAnimatorController>();
  ctrl->myAnim = anim;
  ctrl->animatedSkeleton = skeleton;
  n->SetActive(wasActive);
  return ctrl;
}

void SkeletonAnimatorController::PaintAnim() {
  if (!node().activeInHierarchy()) return;
  if (SkeletonAnimator* a = myAnim.Get()) a->Play("Paint");
}

void SkeletonAnimatorController::StopAnim() {
  if (!node().activeInHierarchy()) return;
  if (SkeletonAnimator* a = myAnim.Get()) a->Play("Stop");
}

bool SkeletonAnimatorController::SetSkin(const std::string& name) {
  engine::SkeletonRenderer* r = animatedSkeleton.Get();
  engine::Skeleton* s = r ? r->skeleton() : nullptr;
  if (!s) return false;
  if (!s->SetSkin(name)) {
    engine::log::Warn("skeleton animator: no skin named {}", name);
    return true;  // the skeleton exists; nothing to wait for
  }
  s->SetSlotsToSetupPose();
  r->Refresh();
  return true;
}

// `name` is taken by value because the coroutine outlives the call; a reference to the caller's
// string would dangle after the wait.
engine::Task SkeletonAnimatorController::SetSkinWhenReady(std::string name) {
  engine::Ref<SkeletonAnimatorController> self(this);
  auto ready = engine::WaitUntil([self] {
    SkeletonAnimatorController* c = self.Get();
    return c && c->animatedSkeleton && c->animatedSkeleton->skeleton() != nullptr;
  });
  co_await ready;
  SetSkin(name);
}

void SkeletonAnimatorController::SetNormalColorSkin(int id) {
  const std::string name = "Normal_" + std::to_string(id);
  // Cancels the earlier wait so the latest id wins: with no skeleton yet, id 2 and then id 5 leave
  // only the wait for "Normal_5".
  StopCoroutine(waiting_);
  waiting_ = {};
  if (SetSkin(name)) return;
  if (node().activeInHierarchy()) waiting_ = StartCoroutine(SetSkinWhenReady(name));
}

void SkeletonAnimatorController::SetGlowColorSkin(int id) { SetSkin("Glow_" + std::to_string(id)); }

void SkeletonAnimatorController::SetDefaultStencilBrushSkin() { SetSkin("default"); }

}  // namespace CoreUI
