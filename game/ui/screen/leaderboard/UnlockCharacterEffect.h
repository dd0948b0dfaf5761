#pragma once
// The character presentation when a step of the track is reached: a camera-like sweep over
// the lower half, then the upper half of the character, then the whole figure with a name
// banner, a star, a "new" badge and a voice line. Closes by its button or 5 s after the badge.
#include <string>

#include "engine/scene/Component.h"
#include "engine/tween/Tween.h"

namespace engine {
class Button;
class Image;
class Node;
}  // namespace engine

namespace CoreUI {

class ListVFXController;
class LeaderboardProgress;

class UnlockCharacterEffect : public engine::Component {
 public:
  engine::Ref<engine::Image> bg, charName, whiteBg, blackBg;
  engine::Ref<engine::Node> charRect, bannerRect, topBannerRect, starRect, newRect, mirrorRect;
  engine::Ref<ListVFXController> transitionVfx, unlockVFX, polygonVfx, bigStarVfx;
  engine::Ref<engine::Button> closeBtn;
  engine::TweenHandle autoCloseCorou;
  std::string currentVoicce;
  engine::Ref<LeaderboardProgress> screen;

  void Show(int id);
  void ShowCharBottom();
  void ShowCharTop();
  void ShowCharFinal();
  void ShowCharName();
  void DelayShowCharName(float time);
  void HideWhiteBg();
  void HideAllUI();
  void RandomVoice();
  void StartAutoClose();
  void AutoClose();
  void HideCorou();

  // The canvas width, 1080 without a coordinator.
  float CanvasWidth() const;

 protected:
  void Awake() override;

 private:
  void Flash(float alpha, float seconds, std::function<void()> then);
  bool closing_ = false;
};

}  // namespace CoreUI
