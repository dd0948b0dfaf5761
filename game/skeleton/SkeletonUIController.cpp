/*
 * Drives one skeleton renderer for the interface. SetSkin and MirrorDoll are the two ways to give
 * the view a look, and on success both refresh the renderer and activate the node that Build left
 * hidden. They share `mirrored_`, the owned copy of a doll's skin, which must live for as long as
 * the skeleton points to it. Animation calls go to the renderer's state, and delayed actions run
 * as coroutines of this component.
 */
#include "game/skeleton/SkeletonUIController.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/scene/Node.h"
#include "engine/skeleton/SkeletonRenderer.h"
#include "game/character/CharacterController.h"

namespace CoreUI {

namespace {

// An exception derived from std::exception ends in the log and does not reach the caller or the
// coroutine. An empty function is skipped, since calling it would throw std::bad_function_call.
void RunGuarded(const SkeletonUIController::Action& act) {
  if (!act) return;
  try {
    act();
  } catch (const std::exception& e) {
    engine::log::Error("skeleton view: a delayed action failed: {}", e.what());
  }
}

}  // namespace

SkeletonUIController* SkeletonUIController::Build(engine::Node* parent, const std::string& name,
                                                  std::shared_ptr<const engine::SkeletonData> data, engine::Vec2 pos,
                                                  float scale) {
  if (!parent) return nullptr;
  engine::Node* n = parent->AddChild(name);
  n->SetSizeDelta({0, 0});
  n->SetAnchoredPosition(pos);
  n->SetLocalScale(scale);
  n->SetActive(false);
  auto* skeleton = n->AddComponent<engine::SkeletonRenderer>(std::move(data));
  skeleton->useUnscaledTime = true;
  auto* view = n->AddComponent<SkeletonUIController>();
  view->characterUI = skeleton;
  return view;
}

void SkeletonUIController::SetSkin(const std::string& skin_name) {
  std::string name = skin_name;
  // Blanks inside the name go too, not just those at its ends: " Red Dress " becomes "RedDress".
  std::erase_if(name, [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; });
  engine::SkeletonRenderer* view = characterUI.Get();
  engine::Skeleton* skeleton = view ? view->skeleton() : nullptr;
  if (!skeleton) {
    engine::log::Warn("skeleton view: no skeleton to show the skin {}", name);
    return;
  }
  skeleton->SetSlotsToSetupPose();
  // The mirrored copy is freed only once the skeleton has switched to the named skin; after a
  // failed switch the skeleton may still point to it.
  if (!skeleton->SetSkin(name)) engine::log::Warn("skeleton view: no skin named {}", name);
  else mirrored_.reset();
  skeleton->SetSlotsToSetupPose();
  view->Refresh();
  node().SetActive(true);
}

void SkeletonUIController::MirrorDoll(const SimpleDoll::CharacterController& doll) {
  engine::SkeletonRenderer* view = characterUI.Get();
  engine::Skeleton* skeleton = view ? view->skeleton() : nullptr;
  const engine::Skeleton* source = doll.skeletonAnimation ? doll.skeletonAnimation->skeleton() : nullptr;
  if (!skeleton || !source) {
    engine::log::Warn("skeleton view: nothing to mirror (no skeleton on the view or the doll)");
    return;
  }
  // Compared by address, so both must share one SkeletonData object. The tints below are matched
  // by slot index alone, which needs the same slot list on both sides.
  if (&skeleton->data() != &source->data()) {
    engine::log::Warn("skeleton view: the doll uses another skeleton; its look cannot be mirrored");
    return;
  }
  // The doll rebuilds its skin in place on every change: the view keeps its own copy.
  auto copy = std::make_unique<engine::Skin>("Character");
  if (const engine::Skin* s = doll.combinedSkin()) copy->AddSkin(*s);
  else if (const engine::Skin* s2 = source->skin()) copy->AddSkin(*s2);
  // The skeleton takes the new copy before the assignment below frees the old one. Moving the
  // unique_ptr does not move the Skin itself, so the pointer handed over here stays valid.
  skeleton->SetSkin(copy.get());
  mirrored_ = std::move(copy);
  skeleton->SetSlotsToSetupPose();
  const auto& from = source->slots();
  auto& to = skeleton->slots();
  // Runs after the setup pose reset so that the reset cannot overwrite the copied tints.
  for (size_t i = 0; i < from.size() && i < to.size(); ++i) to[i].color = from[i].color;
  view->Refresh();
  node().SetActive(true);
}

void SkeletonUIController::PlayAnimation(const std::string& name, int layer, bool loop) {
  engine::SkeletonRenderer* view = characterUI.Get();
  if (!view || !view->state()) {
    engine::log::Warn("skeleton view: no skeleton to play {}", name);
    return;
  }
  // A negative layer falls back to track 0: -1 plays on 0, 2 stays 2.
  view->state()->SetAnimation(std::max(0, layer), name, loop);
}

void SkeletonUIController::PlayAnimationNoLoop(const std::string& animation_name, int layer) {
  PlayAnimation(animation_name, layer, false);
}

void SkeletonUIController::PlayAnimationLooped(const std::string& animation_name, int layer) {
  PlayAnimation(animation_name, layer, true);
}

engine::Task SkeletonUIController::DelayTime(float time, Action act) {
  auto wait = engine::WaitSeconds(time);
  co_await wait;
  RunGuarded(act);
}

engine::Task SkeletonUIController::DelayFrames(int frame, Action act) {
  for (int i = 0; i < frame; ++i) {
    auto wait = engine::EndOfFrame();
    co_await wait;
  }
  RunGuarded(act);
}

void SkeletonUIController::StartDelayAction(float time, Action act) {
  if (time <= 0) {
    RunGuarded(act);
    return;
  }
  StartCoroutine(DelayTime(time, std::move(act)));
}

// The argument type picks the overload: 2 waits two frame ends, 2.0f waits two seconds.
void SkeletonUIController::StartDelayAction(int frame, Action act) {
  if (frame <= 0) {
    RunGuarded(act);
    return;
  }
  StartCoroutine(DelayFrames(frame, std::move(act)));
}

void SkeletonUIController::ResetAnim() {
  engine::SkeletonRenderer* view = characterUI.Get();
  if (!view || !view->skeleton()) return;
  // Tracks are cleared first so that no animation poses the skeleton again after the reset. The
  // world transform comes last because it is computed from the pose.
  view->state()->ClearTracks();
  view->skeleton()->SetToSetupPose();
  view->skeleton()->UpdateWorldTransform();
}

}  // namespace CoreUI
