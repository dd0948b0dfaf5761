#pragma once
// The photo studio at the end of a free look: a strip of background thumbnails (the first two
// free, the rest each unlocked for good by one rewarded advertisement), the camera frame's four
// corner marks over the doll, the pose picker, and the ways on: back to dressing, a photo into
// the picture folder, or the look saved into the gallery.
#include <string>
#include <vector>

#include "engine/scene/Component.h"

namespace engine {
class Button;
class Image;
class Node;
class ScrollRect;
}  // namespace engine

namespace CoreUI {

class BGSelectionScreen;
class PoseTab;

class BGSelectionItem : public engine::Component {
 public:
  // Backgrounds that never need an advertisement.
  static bool IsAlwaysFree(int id) { return id == 0 || id == 1; }
  static inline const engine::Color kChosenBorder = engine::Color::FromBytes(255, 144, 212);

  int id = 0;
  engine::Ref<engine::Image> myImg, border;
  engine::Ref<engine::Button> myBtn;
  engine::Ref<engine::Node> selectedGO, adsGO;
  engine::Ref<BGSelectionScreen> screen;

  void Init(int _id);
  // The remote configuration replaced this background: its own thumbnail.
  void UpdateContent();
  void SetNormalUI();
  void SetChoosedUI();
  void OnClickMyButton();
  bool IsLocked() const;

 protected:
  void Awake() override;
};

class CameraFrame : public engine::Component {
 public:
  static constexpr float kFadeSeconds = 0.66f;
  engine::Ref<engine::Node> tl, tr, bl, br;
  void Effect();
};

class BGSelectionScreen : public engine::Component {
 public:
  static constexpr int kBackgrounds = 13;
  static constexpr int kVoices = 11;
  static constexpr float kEntranceSeconds = 0.66f;

  engine::Ref<engine::Button> backBtn, downloadBtn, saveBtn, poseBtn;
  engine::Ref<engine::ScrollRect> bgScroll;
  std::vector<engine::Ref<BGSelectionItem>> items;
  engine::Ref<CameraFrame> camFrame;
  engine::Ref<PoseTab> poseTab;
  engine::Ref<engine::Node> bottomRect, stripRect;
  engine::Ref<BGSelectionItem> currentItem;
  bool isUpdateContentCompleted = false;
  engine::Vec2 backBtnPos{85, -110};
  std::string currentVoicce;

  void Show();
  void OnClickBgItem(BGSelectionItem* item);
  void OnClickBackButton();
  void OnClickDownloadBtnVer2();
  void OnClickSaveBtn();
  void OnClickPoseBtn();
  void CheckDropGift();
  void TransitionEffectUI();
  // The window changed shape while the studio shows: the strip spans the new width.
  void OnCanvasResized();

 protected:
  void Awake() override;

 private:
  void OnSaved(bool ok);
};

// The studio's layout, registered under "bgSelectionScr".
engine::Node* BuildBGSelectionScreen(engine::Node* parent);

}  // namespace CoreUI
