#pragma once
// The dress-up screen: category tabs above a grid of the category's items; a tap puts an item
// on the doll or takes it off. Undo returns to the default outfit, shuffle draws a random one
// (three free shuffles, then one per rewarded advertisement), back goes home. A free look
// (themeId <= 0) ends with the camera button at the background selection; a battle look moves
// the theme's hint items to the front of every category, ends with the tick and the submit
// button, and scores the hint items and the items unlocked during the look.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Coroutine.h"
#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "game/admintool/ItemData.h"
#include "game/ui/screen/game/BodyTypeScroller.h"
#include "game/ui/screen/game/HintItemData.h"

namespace engine {
class Button;
class Node;
class Text;
class ScrollRect;
}  // namespace engine

namespace SimpleDoll {
class CharacterController;
}

namespace CoreUI {

class BodyTabItem;
class DressUpTools;
class DropGiftItem;
class MoneyUIController;

class GameScreen : public engine::Component {
 public:
  using CategoryData = SimpleDoll::Tool::CategoryData;
  using ItemData = SimpleDoll::Tool::ItemData;

  // ---- set by the layout ----
  engine::Ref<engine::Button> backBtn, undoBtn, shuffleBtn, takeashotBtn, tickBtn, submitBtn;
  engine::Ref<engine::Node> adsShuffleGO, amountShuffleGO;
  engine::Ref<engine::Text> amountShuffleTxt;
  engine::Ref<engine::Node> bottomRect;
  engine::Ref<engine::ScrollRect> scrollTab;
  std::vector<engine::Ref<BodyTabItem>> tabs;
  engine::Ref<BodyTypeScroller> bodyTypeScroll;
  engine::Ref<engine::Node> gridRect;  // the grid's area inside the bottom panel
  engine::Ref<MoneyUIController> moneyUI;
  std::vector<engine::Ref<DropGiftItem>> lstGift;
  engine::Ref<engine::Node> nativeAd, immersiveAd;
  std::vector<HintItemData> hintData = DefaultHintData();
  std::vector<HintItemData> switchHintData = DefaultSwitchHintData();
  engine::Ref<DressUpTools> tools;  // the player's own tools (history, codes, locks, search)

  // ---- run-time state ----
  std::shared_ptr<const CategoryData> currentTab;
  int tabIndex = 0;
  int direction = 0;
  std::vector<ItemData> lstUsedItem;
  std::optional<ItemData> currentItem;
  std::vector<std::string> lstHintItemName;
  std::vector<std::string> lstAdsItemName;
  int bonusPlayerPoint = 0;
  int amountShuffle = 3;
  bool isSubmit = false;
  bool isClickedItemShowAds = false;
  bool isScaleUp = false;
  float cellSize = 204, bottomHei = 794;

  // Resting positions of the entrance animation.
  const engine::Vec2 backBtnPos{85, -110}, undoBtnPos{245, -110}, shuffleBtnPos{405, -110}, moneyPos{-149, -95};
  static constexpr int kCellsPerRow = 4;
  static constexpr int kAdCellIndex = 5;
  // The tab strip along the panel's top, and the bottom banner's strip that the panel's
  // height keeps room for (the grid lies between them).
  static constexpr float kTabStripHei = 150;
  static constexpr float kBannerHei = 170;
  // The doll above the open panel: zoomed on the face for face categories (the whole face
  // above the panel, large enough to judge a pair of eyes), else the whole outfit.
  static constexpr float kZoomScale = 1.6f, kZoomY = -14.6f;
  static constexpr float kBodyScale = 0.42f, kBodyY = -1.25f;

  // The dress-up screen while one exists (the purchase popup animates its money counter).
  static GameScreen* Live();

  void Show();
  void ShowFullBodyPartType(int index, const CategoryData& data);
  void ShowChoosedBodyPart(const ItemData& item);
  bool IsUsedItem(const ItemData& data) const;
  const std::shared_ptr<const CategoryData>& GetCurrentTab() const { return currentTab; }
  float GetCellSize() const { return cellSize; }
  CategoryData StandardizedTabData(const CategoryData& source, int themeId) const;
  void AddImmersiveAdItem();
  bool IsScaleUpCharacter() const;
  static bool IsFaceCategory(const std::string& categoryName);
  void ShowMoney();
  void ChangingMoney(float time, int currentValue, int endValue);
  void HideDropGift();
  void KillDropGift();
  void DropGift();
  void TrackingFavouriteItem();
  // The theme's hint item keys (empty for a free look).
  std::vector<std::string> HintListFor(int themeId) const;
  // Bonus points of an outfit string: 5 per unlocked key and 10 per hint key it contains.
  static int BonusPoints(const std::string& outfitString, const std::vector<std::string>& unlockedKeys,
                         const std::vector<std::string>& hintKeys);
  // The doll above the panel, zoomed on the face for face categories; the zoom effect plays
  // when the zoom state changes.
  void PlacePlayerUp();
  void ShowShuffleUI();
  void RefreshUsedItems();
  // After a hair colour changes: the changed layer glows twice while the other one dims, so the
  // player sees which part of the hair took the colour. The tints are exact again afterwards.
  void FlashHairLayer(bool upperLayer);
  static constexpr float kHairFlashSeconds = 0.8f;

  void OnClickBackButton();
  void OnClickUndoButton();
  void OnClickShuffleButton();
  void OnClickTakeAShotButton();
  void OnClickTickButton();
  void OnClickSubmitButton();

  void MultiScreen();
  // The window changed shape while the screen shows: sizes again, and the grid's rows are made
  // anew at the new cell size (they are built for one).
  void OnCanvasResized();
  void EntranceAnimation();
  void HideUIs();

 protected:
  void Awake() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  friend class DressUpTools;  // the search shows its results in the grid as a tab
  void HighlightTabs();
  void FillGrid();
  void TabChangeTracking(const std::string& leftCategory);
  void SubmitTracking();
  void HideAdSlots();
  void Shuffle();
  engine::Task DirectionBack();
  engine::Task HairFlash();
  // The flash's slots with their exact tints; false when the outfit changed since (the redraw
  // set the tints already).
  bool ApplyHairFlash(float glow);
  // Stops a running flash and puts the exact tints back (leaving the screen mid-flash).
  void EndHairFlash();
  struct HairTint {
    int slot;
    engine::Color tint;
    bool changed;
  };
  std::vector<HairTint> hairFlashSlots_;
  std::string hairFlashOutfit_;
  engine::Ref<SimpleDoll::CharacterController> hairFlashDoll_;
  engine::RoutineHandle directionBack_;
  engine::RoutineHandle hairFlash_;
};

// The dress-up screen's layout, registered under "gameScr".
engine::Node* BuildGameScreen(engine::Node* parent);

}  // namespace CoreUI
