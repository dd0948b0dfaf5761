#pragma once
// Pictures of the player's own doll in each pose, for the pose tab. A hidden model beside the
// doll wears a copy of the doll's skin and tints, takes the pose's most telling frame and is
// photographed on its own into a small transparent picture. The pictures are kept until the
// outfit changes, so opening the tab again costs nothing.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Texture.h"
#include "engine/scene/Component.h"

namespace engine {
class Skin;
class SkeletonRenderer;
}  // namespace engine

namespace SimpleDoll {
class CharacterController;
}

namespace CoreUI {

class PoseSnapshots : public engine::Component {
 public:
  // Picture size in pixels (portrait, the cell's shape).
  int pictureWidth = 192, pictureHeight = 240;
  // The model's framing around its feet, in the doll's own units (the doll is about 11.5 tall).
  engine::Vec2 frameSize{8.6f, 10.75f};
  float frameCentreY = 6.6f;

  // Pictures of poses 1..poses (index id - 1) of `doll`; empty entries when nothing could be
  // drawn (no renderer, no skeleton, no such animation). Drawn again only when the outfit
  // string differs from the last call's.
  const std::vector<engine::SpritePtr>& For(SimpleDoll::CharacterController& doll, int poses);
  // The outfit the cached pictures show ("" before the first drawing).
  const std::string& CachedOutfit() const { return outfit_; }
  // How many times pictures were drawn (tests check the cache with it).
  int Renders() const { return renders_; }
  // The most telling time of an animation: the sampled frame farthest from the setup pose.
  static float TellingTime(const engine::SkeletonRenderer& model, const std::string& animation);

 protected:
  // The model lives beside the doll, outside the tab: it goes with the tab.
  void OnDestroy() override;

 private:
  engine::SkeletonRenderer* Model(SimpleDoll::CharacterController& doll);
  engine::SpritePtr Draw(SimpleDoll::CharacterController& doll, const std::string& animation);

  engine::Ref<engine::Node> model_;
  std::unique_ptr<engine::Skin> skin_;
  std::vector<engine::SpritePtr> pictures_;
  std::string outfit_;
  int renders_ = 0;
};

}  // namespace CoreUI
