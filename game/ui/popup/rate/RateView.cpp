/*
 * Runs the rating popup from its layout to the choice a tap makes. Show clears the lit stars and
 * records the popup as shown, so closing it without a rating also counts as the one offer that
 * ShouldOffer allows. A star tap goes through OnClickStars, which lights, closes and perhaps opens
 * the store. BuildRateView fills the arrays that Awake then attaches its listeners to.
 */
#include "game/ui/popup/rate/RateView.h"
#include "game/ui/base/PopupFrame.h"

#include "engine/core/Log.h"
#include "engine/platform/Url.h"
#include "engine/ui/Text.h"
#include "game/system/DataBaseManager.h"
#include "game/ui/kit/UiKit.h"

namespace CoreUI {

void RateView::Awake() {
  for (int i = 0; i < 5; ++i)
    if (starBtns[i]) starBtns[i]->AddListener([this, i] { OnClickStars(i); });
}

void RateView::Show() {
  // No index is <= -1, so this puts out the stars left lit by an earlier showing.
  UpdateStars(-1);
  BasePopupController::Show();
  if (auto* db = DataCore::DataBaseManager::Instance()) db->SetRateViewStatus(1);
  else engine::log::Warn("RateView: no player record; it may be offered again");
}

void RateView::UpdateStars(int curStarIndex) {
  // Index 2 lights stars 0, 1 and 2 and puts out 3 and 4.
  for (int i = 0; i < 5; ++i)
    if (_stars[i]) _stars[i]->node().SetActive(i <= curStarIndex);
}

void RateView::OnClickStars(int star) {
  if (isScaling) return;
  UpdateStars(star);
  ClosePopup({});
  // The index counts from zero, so 4 is the fifth star.
  if (star == 4) DirectStore();
}

void RateView::DirectStore() {
  if (!engine::platform::OpenUrl(StoreUrl())) engine::log::Info("RateView: the store page did not open");
}

void RateView::OnClickClose() { ClosePopup({}); }

bool RateView::ShouldOffer(bool ratingPopup, int completedLooks, int ratingLocation, int rateViewStatus) {
  // Reaching the threshold is enough: with ratingLocation 3, the third completed look qualifies.
  return ratingPopup && completedLooks >= ratingLocation && rateViewStatus != 1;
}

engine::Node* BuildRateView(engine::Node* parent) {
  using engine::Node;
  Node* root = parent->AddChild("rateView");
  root->StretchToParent();
  // Inactive before the component is added, so Awake waits until the buttons below are in place.
  root->SetActive(false);
  auto* popup = root->AddComponent<RateView>();

  Node* content = BuildPopupFrame(root, *popup, {{940, 720}, "UI/popup_frame.png", false, true, {0, 0}});

  AddPopupTitle(content, "Enjoying Pastelia?", 64, 330, {640, 180}, {600, 130});
  kit::AddLabel(content, "bodyTxt", "Tap a star to rate us!", 52, {760, 140}, {0, 130})->color = kit::kInk;

  for (int i = 0; i < 5; ++i) {
    const float x = -320.0f + 160.0f * static_cast<float>(i);
    engine::Button* btn = kit::AddButton(content, "star" + std::to_string(i), "UI/star.png", {140, 140}, {x, -90});
    // The button's own picture is the faint, unlit star; UpdateStars toggles only the
    // full-strength child over it.
    if (auto* img = btn->node().GetComponent<engine::Image>()) img->color = engine::Color(1, 1, 1, 0.35f);
    Node* lit = kit::Child(&btn->node(), "lit", {140, 140}, {0, 0});
    kit::AddImage(lit, "UI/star.png");
    popup->starBtns[i] = btn;
    popup->_stars[i] = lit->GetComponent<engine::Image>();
  }

  popup->closeBtn = kit::AddButton(content, "closeBtn", "UI/button_close.png", {110, 110}, {420, 310});
  return root;
}

}  // namespace CoreUI
