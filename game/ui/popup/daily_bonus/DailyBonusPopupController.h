#pragma once
// The daily bonus: seven cards, one wardrobe item a day for the first seven days the game is
// opened. Today's card is marked; any day reached and not yet taken can be chosen and taken,
// day 1 with a plain tap, the others after a rewarded advertisement. A taken item is unlocked
// in the wardrobe at once. After the first week the seventh card stays marked.
#include <functional>
#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "game/ui/base/BasePopupController.h"

namespace engine {
class Button;
class Image;
class Node;
class Text;
}  // namespace engine

namespace CoreUI {

enum class DailyBonusType : int { Received = 0, CanReceive = 1, Locked = 2 };

class DailyBonusPopupController;

class DailyBonusItem : public engine::Component {
 public:
  DailyBonusType type = DailyBonusType::Locked;
  int myDay = 0;
  std::string myName;
  engine::Ref<engine::Button> myBtn;
  engine::Ref<engine::Node> checkGO, selectionGO;
  engine::Ref<engine::Image> icon;
  engine::Ref<engine::Text> title;
  engine::Ref<DailyBonusPopupController> popup;

  // `openDay`: the stored open day.
  void SetData(int day, const std::string& itemName, int openDay);
  void SetReceivedUI();
  void SetCanReceiveUI();
  void SetLockedUI();
  void ShowSelection();
  void HideSelection();
  void OnClickMyButton();
  static std::string GetTitle(int day);

 protected:
  void Awake() override;
};

class DailyBonusPopupController : public BasePopupController {
 public:
  engine::Ref<engine::Button> receiveBtn;
  engine::Ref<engine::Node> adsGO;
  std::vector<engine::Ref<DailyBonusItem>> items;
  std::vector<std::string> itemNames;  // the seven rewards, in day order (set with the layout)
  int choosedDay = 1;
  engine::Ref<engine::Node> immersiveAd;
  std::function<void()> reloadBanner;

  void Show() override;
  void CheckReceiveBtn();
  void OnClickItem(int itemDay);
  void OnClickReceiveButton();
  void ReceiveComplete();
  void CheckShowNativeAd();
  void HideNativeAds();

 protected:
  void Awake() override;

 private:
  int OpenDay() const;
  DailyBonusItem* ItemFor(int day) const;
  bool waitingForAd_ = false;
};

engine::Node* BuildDailyBonusPopup(engine::Node* parent);

}  // namespace CoreUI
