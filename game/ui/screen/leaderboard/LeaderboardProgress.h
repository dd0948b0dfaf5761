#pragma once
// The leaderboard progress track: the steps of the record's track as a vertical recycling list,
// highest at the top. A reached step pays its coins once (the flag is stored before the coins
// fly), a claimed step offers a try-on of its character's outfit, and a step reached by the
// last battle plays its unlock and the character presentation.
#include <string>
#include <vector>

#include "engine/core/Coroutine.h"
#include "engine/scene/Component.h"
#include "engine/render/Texture.h"
#include "engine/ui/RecyclingList.h"
#include "game/system/LeaderboardData.h"

namespace engine {
class Button;
class Image;
class Node;
class ParticleSystem;
class Slider;
class Text;
}  // namespace engine

namespace CoreUI {

class LeaderboardProgress;
class MoneyUIController;
class MoveInAnArcEffect;
class UnlockCharacterEffect;

// The track's derived values, apart from any screen so they are tested on their own.
namespace Track {
using Steps = std::vector<DataCore::LeaderboardData>;
// The last step reached with `hearts` (-1 before the first).
int CurrentIndex(int hearts, const Steps& steps);
// The data index (highest step first) the list jumps to: the current step as the third cell.
int SnapDataIndex(int hearts, const Steps& steps);
// The share of the way from step k to the next one (the upper segment), `lastShare` on the last.
float UpperShare(int hearts, int k, const Steps& steps, float lastShare);
}  // namespace Track

class LeaderboardItem : public engine::Component {
 public:
  static constexpr float DELAY_TIME = 0.15f;
  static constexpr float DEFAULT_CONTENT_POS_x = -20, DEFAULT_CONTENT_POS_y = 0;
  enum class Look { Locked, CanClaim, Claimed };

  DataCore::LeaderboardData myData;
  int myIndex = -1;  // the step's index in the track
  Look look = Look::Locked;
  engine::Ref<LeaderboardProgress> screen;
  engine::Ref<engine::Image> slot, charImg, itemsCurtain, heartIcon;
  engine::SpritePtr lockedSlot, unlockedSlot, lockedCoin, unlockedCoin, lockedHeart, unlockedHeart;
  engine::Ref<engine::Node> claimGO, lightGO, content, fakeIcon;
  engine::Ref<engine::Button> coinBtn, tryBtn;
  engine::Ref<engine::Image> coinImg;
  engine::Ref<engine::Text> heartTxt, coinTxt, fakeValueTxt;
  engine::Ref<engine::Slider> topSlider, botSlider;
  engine::Ref<engine::ParticleSystem> heartVfx, coinVfx;
  // Direct children of the cell that slide in with `content` (the buttons, so scripts and
  // players find them as "Cell N/coinBtn"), each with its resting position.
  std::vector<std::pair<engine::Ref<engine::Node>, engine::Vec2>> slideAlong;

  void Init(const DataCore::LeaderboardData& data, int index);
  void RefreshCellView() { Init(myData, myIndex); }
  void SetLockedUI();
  void SetCanClaimUI();
  void SetClaimedUI();
  void SetProgress();
  void OnClickCoinBtn();
  void OnClickTryBtn();
  void UnlockEffect(bool isTrueValue, int index, int userHeart);
  void CheckFakeIcon(int index);
  void DelayStopCoinVfx(float time);
  void DelayShowTopSlide(float targetValue);
  void DelayPlayCoinVfx();
  void DelayReloadUI();

 protected:
  void Awake() override;
  void OnDisable() override;

 private:
  static constexpr float kSlideFrom = 880;  // where the content waits before it slides in
  // Content at rest (slide 0) or waiting at x = slide, the buttons the same way.
  void PlaceContent(float slide);
  void HeartLook(bool unlocked);
  void LoadPicture(engine::Image* img, const std::string& path);
  engine::Task TransitionCorou(float time);
  engine::Task WaitPresentation(float extra, std::function<void()> then);
  std::vector<engine::RoutineHandle> routines_;
  std::string charPath_, curtainPath_;
};

class LeaderboardScroller : public engine::Component, public engine::IRecyclingListSource {
 public:
  std::vector<DataCore::LeaderboardData> data;  // highest step first
  engine::Ref<engine::RecyclingList> scroller;
  engine::Ref<LeaderboardProgress> screen;
  static constexpr float CELL_SIZE = 450;

  void Init();
  void LoadLargeData();
  int CellCount() const override { return static_cast<int>(data.size()); }
  float CellSize(int) const override { return CELL_SIZE; }
  engine::Node* CreateCellView(int templateId, engine::Node& content) override;
  void BindCell(int index, engine::Node& view) override;

 protected:
  void OnDestroy() override;
};

class LeaderboardProgress : public engine::Component {
 public:
  engine::Ref<engine::Text> heartTxt;
  engine::Ref<MoneyUIController> moneyUI;
  engine::Ref<engine::Button> backBtn;
  engine::Ref<engine::Node> topBarRect, moneyTrans, cover;
  engine::Ref<LeaderboardScroller> scroller;
  engine::Ref<MoveInAnArcEffect> rewardMoney;
  engine::Ref<UnlockCharacterEffect> unlockEffect;
  bool isEffect = false;
  int leaderboardId = -1;
  bool isShowUnlockEffectCompleted = true;
  static constexpr float topBarPos_x = 0, topBarPos_y = -240;

  void Show(bool isShowNewCostumes);
  void SnapToCurrent();
  // Stores the money (with `alsoStore`, in the same store write) before the coins fly; a
  // refused write pays nothing and tells the player. False then.
  bool RewardCoin(int amount, engine::Node* sourceTrans, std::function<void()> act,
                  std::function<bool()> alsoStore = nullptr);
  void TransitionEffectUI();
  void ActiveCover();
  void InactiveCover();
  void OnClickBackButton();
  // The steps of the record's track (empty without a record).
  const std::vector<DataCore::LeaderboardData>& Steps() const;

 protected:
  void Awake() override;

 private:
  engine::Task Opened(bool isShowNewCostumes);
  engine::Task DelayShowUnlockEffect();
  engine::RoutineHandle opened_, unlock_;
};

engine::Node* BuildLeaderboardProgress(engine::Node* parent);

}  // namespace CoreUI
