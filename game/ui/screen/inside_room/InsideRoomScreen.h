#pragma once
// The screen over a room: the hearts, money and key counters, buy (the next piece, for a key),
// earn (a battle, to win keys) and back; the bar that offers a piece's two variants, each
// previewed in place, and confirms one. Only confirming pays the key and stores the piece.
#include <array>
#include <string>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace engine {
class Button;
class Image;
class Node;
class Text;
}  // namespace engine

namespace CoreUI {

class MoneyUIController;
class InsideRoomScreen;

// A variant button of the choice bar ("Variant 1", "Variant 2").
class InsideChooseItem : public engine::Component {
 public:
  int itemId = 0;  // piece
  int id = 0;      // variant
  engine::Ref<engine::Image> thumbnail;
  engine::Ref<engine::Node> border;  // shown on the chosen variant
  engine::Ref<engine::Button> myBtn;
  engine::Ref<InsideRoomScreen> screen;

  void SetData(int roomId, int _itemId, int _id);
  void OnClickMyBtn();

 protected:
  void Awake() override;
};

class InsideRoomScreen : public engine::Component {
 public:
  // ---- set by the layout ----
  engine::Ref<engine::Text> heartTxt, keyTxt;
  engine::Ref<MoneyUIController> moneyUI;
  engine::Ref<engine::Node> heartRect, keyRect;
  engine::Ref<engine::Button> backBtn, buyBtn, earnBtn, confirmBtn;
  engine::Ref<engine::Node> chooseRect;
  std::array<engine::Ref<InsideChooseItem>, 2> items;
  engine::Ref<engine::Node> cover;

  int chooseItemId = 0;
  int chooseId = 1;
  std::string currentVoicce;

  // Resting and waiting places of the panels (anchored positions).
  static constexpr engine::Vec2 HEART_IN{-125, -100}, MONEY_IN{180, -100}, KEY_IN{435, -100};
  static constexpr engine::Vec2 HEART_OUT{-125, 65}, MONEY_OUT{180, 65}, KEY_OUT{435, 65};
  static constexpr engine::Vec2 BUY_IN{-235, 290}, EARN_IN{235, 290}, BACK_IN{91, -115};
  static constexpr engine::Vec2 BUY_OUT{-787, -117}, EARN_OUT{787, -117}, BACK_OUT{-130, 250};
  // The bar rests clear of the bottom banner (its strip is about 170 units high).
  static constexpr engine::Vec2 CHOOSE_IN{0, 180}, CHOOSE_OUT{0, -400};
  static constexpr float MOVE_SECONDS = 0.5f;
  static constexpr const char* ALL_UNLOCKED = "All items are unlocked!";
  static constexpr const char* NOT_ENOUGH_KEY = "Not Enough Key";
  static constexpr float NOTICE_SECONDS = 0.75f;

  void Show();
  void TransitionEffectUI();
  void ShowUI();
  void HideUI();
  void UpdateKeys();
  void UpdateChooseData();
  void ShowChooseItems();
  void ActiveCover();
  void InactiveCover();
  void PlayerVoice();

  void OnClickBuyBtn();
  void OnClickConfirmBtn();
  void OnClickEarnBtn();
  void OnClickBackBtn();

  // The room on screen (the coordinator's), and its id.
  int RoomId() const;

 protected:
  void Awake() override;

 private:
  bool leaving_ = false;
};

// The screen's layout, registered under "insideRoomScr".
engine::Node* BuildInsideRoomScreen(engine::Node* parent);

}  // namespace CoreUI
