#pragma once
// The home screen's pose tab: a column of pose buttons that unfolds under the pose button.
// Pose 1 is free; every other pose stays locked until one rewarded advertisement unlocks it
// for good. A tap plays the pose on the player's doll and moves the selection mark there; the
// selected pose is also what the doll plays when tapped on the home screen.
#include <string>
#include <vector>

#include "engine/scene/Component.h"

namespace engine {
class Button;
class Image;
class Node;
}  // namespace engine

namespace CoreUI {

class HomeScreen;
class PoseSnapshots;
class PoseTab;

class PoseItemController : public engine::Component {
 public:
  int id = 0;
  bool backToIdle = true;
  engine::Ref<PoseTab> tab;
  engine::Ref<engine::Button> myBtn;
  engine::Ref<engine::Node> adsGO, selectedGO;
  // The pose's picture: the player's own doll in that pose when it could be drawn, else the
  // packaged drawing.
  engine::Ref<engine::Image> picture;

  void Init(int poseId);
  void ShowSelected();
  void HideSelected();
  bool IsLocked() const;
  void OnClickMyBtn();

 protected:
  void Awake() override;

 private:
  void Play();
};

class PoseTab : public engine::Component {
 public:
  int currentPoseId = 1;
  engine::Ref<engine::Node> myRect;
  std::vector<engine::Ref<PoseItemController>> items;
  float maxHei = 475;
  float duration = 0.35f;
  float wid = 166;
  // Draws the player's doll in each pose for the pictures (absent: the packaged drawings).
  engine::Ref<PoseSnapshots> snapshots;

  void ScaleUp();
  // The pictures show the player's doll as it is dressed now (drawn again only after the
  // outfit changed).
  void RefreshPictures();
  void ScaleDown();
  void UpdateSelected(int id);
  // Unfolded or unfolding.
  bool IsOpen() const;

 private:
  engine::Node* Rect() const;
};

// The tab's layout under `parent`: `poses` buttons with the pose pictures, inactive (folded);
// its bottom edge stays where it is placed and it unfolds upwards.
PoseTab* BuildPoseTab(engine::Node* parent, int poses = 4, engine::Vec2 cell = {188, 262});
// Hands the home screen its pose hooks: open and fold the tab, and the selected pose. The home
// screen's Show folds the tab; its selection starts again at pose 1.
void AttachPoseTab(HomeScreen& home, PoseTab& tab);

}  // namespace CoreUI
