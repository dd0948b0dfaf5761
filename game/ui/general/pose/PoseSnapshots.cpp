/*
 * Turns each animation of a doll into a sprite by posing a second skeleton and capturing it with
 * an offscreen camera. For checks the cache, keyed by the outfit string and the number of poses,
 * and calls Draw per pose; Draw gets the reusable model from Model, dresses it, asks TellingTimeOf
 * which moment to show, then activates the model just for the capture. A missing part or a failed
 * capture gives a null entry and the other poses are still tried.
 */
#include "game/ui/general/pose/PoseSnapshots.h"

#include <cmath>
#include <exception>

#include "engine/camera/SnapshotCamera.h"
#include "engine/core/Bitmap.h"
#include "engine/core/Log.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Node.h"
#include "engine/scene/World.h"
#include "engine/skeleton/Animation.h"
#include "engine/skeleton/Skeleton.h"
#include "engine/skeleton/SkeletonData.h"
#include "engine/skeleton/SkeletonRenderer.h"
#include "engine/skeleton/Skin.h"
#include "game/character/CharacterController.h"

namespace CoreUI {

namespace {

constexpr const char* kLayer = "Character";
// Far to the left of anything on screen (the hidden doll waits to the right).
constexpr float kModelOffset = -4000;  // layout units
constexpr int kSamples = 24;

// The square root of the determinant's size is the geometric mean scale, whatever the rotation or
// mirroring: scales of 2 and 8 give 4.
float UniformScale(const engine::Affine& m) {
  return std::sqrt(std::fabs(m.m[0][0] * m.m[1][1] - m.m[0][1] * m.m[1][0]));
}

std::vector<engine::Vec2> BonePlaces(const engine::Skeleton& sk) {
  std::vector<engine::Vec2> out;
  out.reserve(sk.bones().size());
  for (const auto& b : sk.bones()) out.push_back(b.WorldPosition());
  return out;
}

// Sums how far the bones lie from their setup places at each sample and keeps the earliest largest
// sum. A 2.4 s animation is tried at 0.1 to 2.3 s, without its two ends; if no bone moves, the
// middle, 1.2 s, stands.
float TellingTimeOf(engine::Skeleton& sk, const engine::Animation& a) {
  sk.SetBonesToSetupPose();
  sk.UpdateWorldTransform();
  const std::vector<engine::Vec2> setup = BonePlaces(sk);
  float best = 0, bestTime = a.duration * 0.5f;
  for (int i = 1; i < kSamples; ++i) {
    const float t = a.duration * static_cast<float>(i) / kSamples;
    // Each sample starts from the setup pose, so nothing of the previous one remains.
    sk.SetBonesToSetupPose();
    a.Apply(sk, t, false);
    sk.UpdateWorldTransform();
    float d = 0;
    const auto& bones = sk.bones();
    for (size_t b = 0; b < bones.size() && b < setup.size(); ++b) {
      const engine::Vec2 p = bones[b].WorldPosition();
      d += std::hypot(p.x - setup[b].x, p.y - setup[b].y);
    }
    if (d > best) {
      best = d;
      bestTime = t;
    }
  }
  return bestTime;
}

}  // namespace

float PoseSnapshots::TellingTime(const engine::SkeletonRenderer& model, const std::string& animation) {
  if (!model.skeleton()) return 0;
  const engine::Animation* a = model.skeleton()->data().FindAnimation(animation);
  if (!a) return 0;
  engine::Skeleton scratch(model.skeleton()->dataPtr());
  return TellingTimeOf(scratch, *a);
}

void PoseSnapshots::OnDestroy() {
  if (engine::Node* n = model_.Get()) world().Destroy(n);
  model_ = {};
}

engine::SkeletonRenderer* PoseSnapshots::Model(SimpleDoll::CharacterController& doll) {
  engine::SkeletonRenderer* src = doll.skeletonAnimation;
  if (!src || !src->skeleton()) return nullptr;
  if (engine::Node* n = model_.Get()) {
    auto* r = n->GetComponent<engine::SkeletonRenderer>();
    // The model is reused while it shares the very same skeleton data object; otherwise a new one
    // is built.
    if (r && r->skeleton() && &r->skeleton()->data() == &src->skeleton()->data()) return r;
    world().Destroy(n);
    model_ = {};
  }
  engine::Node* parent = doll.node().parent();
  engine::Node* n = parent ? parent->AddChild("PoseModel") : world().CreateRoot("PoseModel");
  n->SetActive(false);
  n->SetLayer(world().Layer(kLayer));
  n->SetLocalPosition({kModelOffset * src->unitScale, 0, 0});
  n->SetLocalScale(1.0f);
  auto* r = n->AddComponent<engine::SkeletonRenderer>(src->skeleton()->dataPtr());
  r->unitScale = src->unitScale;
  r->freeze = true;  // posed by hand, never by the clock
  model_ = n;
  return r;
}

engine::SpritePtr PoseSnapshots::Draw(SimpleDoll::CharacterController& doll, const std::string& animation) {
  auto* renderer = world().Get<engine::Renderer>();
  engine::SkeletonRenderer* src = doll.skeletonAnimation;
  if (!renderer || !src || !src->skeleton() || !doll.combinedSkin()) return nullptr;
  const engine::Animation* a = src->skeleton()->data().FindAnimation(animation);
  if (!a) {
    engine::log::Warn("pose pictures: no animation {}", animation);
    return nullptr;
  }
  engine::SkeletonRenderer* model = Model(doll);
  if (!model) return nullptr;
  engine::Skeleton& sk = *model->skeleton();
  const engine::Skeleton& from = *src->skeleton();

  // The doll's outfit and tints, then the pose's telling frame.
  if (!skin_) skin_ = std::make_unique<engine::Skin>("PoseModel");
  skin_->Clear();
  skin_->AddSkin(*doll.combinedSkin());
  sk.SetSkin(skin_.get());
  const float t = TellingTimeOf(sk, *a);
  // Sampling left the last sample's pose behind. The colours are copied after this reset and
  // before Apply, so the animation acts on top of the doll's tints.
  sk.SetToSetupPose();
  for (size_t i = 0; i < sk.slots().size() && i < from.slots().size(); ++i) sk.slots()[i].color = from.slots()[i].color;
  sk.color = from.color;
  a->Apply(sk, t, false);
  sk.UpdateWorldTransform();

  engine::Node& n = model->node();
  n.SetActive(true);
  const engine::Affine m = n.WorldMatrix();
  // Turns skeleton units into world units: with a unitScale of 0.01 and no node scaling, 100 *
  // unit is 1 and the view is 8.6 x 10.75. That ratio of 0.8 matches 192 x 240 pixels, so size
  // changes must keep both in step.
  const float unit = model->unitScale * UniformScale(m);
  const engine::Vec2 centre = m.TransformPoint2({0, frameCentreY * 100 * model->unitScale});
  engine::Bitmap px;
  bool ok = false;
  try {
    engine::SnapshotCamera camera(*renderer, pictureWidth, pictureHeight);
    camera.SetView(frameSize * (100 * unit), centre);
    camera.SetLayers({kLayer});
    camera.background = engine::Color(1, 1, 1, 0);
    ok = camera.CaptureRgba(world(), px);
  } catch (const std::exception& e) {
    engine::log::Warn("pose pictures: drawing {} failed: {}", animation, e.what());
  }
  // Reached after a caught exception too, so the model does not stay visible.
  n.SetActive(false);
  if (!ok || px.width <= 0) return nullptr;
  engine::TexturePtr tex = renderer->CreateTexture(px, "pose " + animation);
  return tex ? engine::Sprite::Whole(tex, "pose " + animation) : nullptr;
}

const std::vector<engine::SpritePtr>& PoseSnapshots::For(SimpleDoll::CharacterController& doll, int poses) {
  const std::string outfit = doll.GetDataAllItem();
  if (outfit == outfit_ && static_cast<int>(pictures_.size()) == poses) return pictures_;
  pictures_.assign(static_cast<size_t>(std::max(poses, 0)), nullptr);
  // One drawn picture is enough to keep the set; a pose that failed then stays null until the
  // outfit or the count changes.
  bool any = false;
  for (int id = 1; id <= poses; ++id) {
    const size_t i = static_cast<size_t>(id);
    if (i >= doll.tracks.size()) break;
    // Track 0 is skipped: pose 1 uses tracks[1] and fills pictures_[0].
    pictures_[i - 1] = Draw(doll, doll.tracks[i]);
    any |= pictures_[i - 1] != nullptr;
  }
  // Nothing drawn (no renderer yet): try again next time rather than keep the blanks.
  outfit_ = any ? outfit : std::string();
  if (any) ++renders_;
  return pictures_;
}

}  // namespace CoreUI
