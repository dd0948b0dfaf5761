#pragma once
// The end of every battle: the win or lose banner over the doll, the rewards (hearts, tripled by
// a rewarded advertisement; money; a room key for a win) flying out of a gift box into the
// counters, a better world rank, and the ways on: home (or the progress track when the hearts
// crossed a step), a new battle, and a photo of the look.
#include "engine/core/Coroutine.h"
#include "engine/render/Texture.h"
#include "engine/scene/Component.h"

namespace engine {
class Button;
class Image;
class Node;
class Text;
}  // namespace engine

namespace CoreUI {

class HeartUIController;
class ListVFXController;
class MoneyUIController;
class RewardEffectController;
class RewardKeyController;

class PKCompletedScreen : public engine::Component {
 public:
  // ---- set by the layout ----
  engine::Ref<HeartUIController> heartUI;
  engine::Ref<MoneyUIController> moneyUI;
  engine::Ref<engine::Image> labelImg, rewardLabel, rewardBg;
  engine::Ref<engine::Node> rewardGO, giftArea;
  engine::Ref<engine::Image> rewardTopImg, rewardBotImg;
  engine::Ref<engine::Node> rewardBottomRect;
  engine::Ref<engine::Button> claimBtn, adsBtn;
  engine::Ref<engine::Text> claimHeartTxt, adsHeartTxt;
  engine::Ref<RewardEffectController> rewardHeart, rewardMoney;
  engine::SpritePtr winLbl, loseLbl, winReward, loseReward;
  engine::Ref<engine::Node> bottomRect;
  engine::Ref<engine::Button> takeashotBtn, homeBtn, undoBtn;
  engine::Ref<engine::Node> heartTrans, moneyTrans;
  engine::Ref<engine::Node> light3;
  engine::Ref<ListVFXController> confettiVFX;
  engine::Ref<RewardKeyController> rewardKey;

  bool isWin = false;
  int claimHeartValue = 0, claimMoneyValue = 0;
  const float moneyPos_x = -149, moneyPos_y = -65;

  void Show(bool win);
  void ShowReward();
  void OnClickClaimButton();
  void OnClickAdsButton();
  void OnRewardHeart(int amount);
  void OnRewardMoney(int amount);
  void OnClickTakeAShotBtnVer2();
  void OnClickHomeBtn();
  void OnClickUndoBtn();

 protected:
  void Awake() override;

 private:
  void SetClaimButtons(bool interactable);
  void DisableExits();
  void StopResultSounds();
  engine::Task ShowRewardLater();
  engine::Task WatchRewarded();
  bool waitingForAd_ = false;
  bool keyGranted_ = false;  // the win's key was stored
  engine::RoutineHandle reward_, adWatch_;
};

// The result screen's layout, registered under "pkCompletedScr".
engine::Node* BuildPKCompletedScreen(engine::Node* parent);

}  // namespace CoreUI
