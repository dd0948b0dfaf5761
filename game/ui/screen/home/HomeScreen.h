#pragma once
// The hub the game returns to: the doll, the avatar, the counters and the entry buttons to
// every other part of the game; the first-steps guide, the pulse of the two main buttons, the
// first daily bonus of a day and the rating request.
#include <functional>
#include <string>

#include "engine/core/Coroutine.h"
#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace engine {
class Button;
class Image;
class Node;
class Text;
}  // namespace engine

namespace CoreUI {

class UIGuideController;
class MoneyUIController;

class HomeScreen : public engine::Component {
 public:
  // ---- set by the layout ----
  engine::Ref<engine::Image> avatarImg;
  engine::Ref<engine::Text> heartTxt, keyTxt;
  engine::Ref<MoneyUIController> moneyUI;
  engine::Ref<engine::Button> leaderboardBtn, characterBtn, battleBtn, avatarBtn, dailyBtn, changeAvatarBtn,
      collectionBtn, furnitureBtn, poseBtn, characterAreaBtn, bgBtn;
  engine::Ref<engine::Node> avatarRect, heartRect, moneyRect, keyRect;
  engine::Ref<engine::Node> progressNoti;
  engine::Ref<engine::Node> immersiveAd;
  engine::Ref<UIGuideController> guide;

  // Resting places of the entrance animation.
  // The three counters share the row right of the avatar evenly, wide enough for seven
  // digits and clear of the canvas edge.
  const engine::Vec2 avatarPos{125, -130};
  const engine::Vec2 heartPos{-159, -100};
  const engine::Vec2 moneyPos{117, -100};
  const engine::Vec2 keyPos{393, -100};
  // Heights of the side buttons' rows, top to bottom, from the bottom edge: the lowest row
  // clears the sofa of the home background.
  const float sideRowY[3] = {1139, 932, 725};
  std::string currentVoicce;

  // The pose tab arrives with the poses; until then these hooks stay empty and the screen
  // skips it.
  std::function<bool()> isPoseTabOpen;
  std::function<void(bool open)> setPoseTabOpen;
  std::function<int()> currentPose;

  void Show();
  void ShowMoney();
  void ChangingMoney(float time, int currentValue, int endValue);
  void UpdateAvatar();
  bool CanShowProgressNoti() const;
  static bool CanShowProgressNoti(int hearts, const std::vector<std::pair<int, bool>>& steps);
  void StartGuidingAvatarBtn();
  void StartGuidingPKBtn();
  void StartGuidingFurnitureBtn();
  void OnClosePoseTab();

  void OnClickLeaderboardBtn();
  void OnClickCharacterBtn();
  void OnClickBattleBtn();
  void OnClickAvatarBtn();
  void OnClickDailyBtn();
  void OnClickChangeAvatarBtn();
  void OnClickPoseBtn();
  void OnClickCharacterAreaBtn();
  void OnClickBgBtn();
  void OnClickCollectionBtn();
  void OnClickFurnitureBtn();

 protected:
  void Awake() override;

 private:
  void AfterUncovered();
  void EntranceAnimation();
  engine::Task PulseLoop();
  engine::Task ReloadBannerLater();
  void Leave(std::function<void()> first, std::function<void()> second);
};

// The home screen's layout, registered under "homeScr".
engine::Node* BuildHomeScreen(engine::Node* parent);

}  // namespace CoreUI
