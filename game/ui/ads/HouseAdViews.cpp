/*
 * Holds the house ad cards and builds the node trees that show them: a full-screen overlay and a
 * banner or medium rectangle. The static builders create the nodes, attach the component and
 * return it, and the caller then sets the callbacks, which are looked up only when an event
 * happens. For a rewarded overlay, Update counts the time down and reports the reward, while Close
 * ends the countdown whether or not it was earned.
 */
#include "game/ui/ads/HouseAdViews.h"

#include <cmath>

#include <fmt/format.h>

#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/ui/kit/UiKit.h"

namespace HouseAds {

namespace {
// Field order follows HouseCard: headline, body, call to action, picture, wide. The views in this
// file draw only the wide picture.
constexpr HouseCard kCards[] = {
    {"Fashion battles!", "Dress for the theme, beat your rival and win hearts and keys.", "Battle now", "UI/vs_emblem.png", "Ads/Native/1.png"},
    {"Your own rooms", "Spend keys on furniture and decorate three cosy rooms.", "Decorate", "UI/Icons/rooms.png", "Ads/Native/2.png"},
    {"Photo studio", "Pose your doll, pick a background and keep the look in your gallery.", "Take a photo", "UI/Icons/camera.png", "Ads/Native/3.png"},
    {"Daily bonus", "Come back every day for seven days of gifts.", "Claim", "UI/gift_box.png", "Ads/Native/4.png"},
    {"New outfits", "Climb the leaderboard to unlock whole characters' wardrobes.", "See more", "UI/Icons/star.png", "Ads/Native/5.png"},
};
}  // namespace

const HouseCard& CardAt(int index) {
  const int n = CardCount();
  // The second remainder handles negative indexes. With five cards, -1 gives -1, then 4, the last
  // card; 7 gives 2, then 7, then 2 again.
  return kCards[((index % n) + n) % n];
}
int CardCount() { return static_cast<int>(sizeof(kCards) / sizeof(kCards[0])); }

HouseAdOverlay* HouseAdOverlay::Build(engine::Node* parent, const HouseCard& card, float rewardSeconds) {
  using namespace CoreUI::kit;
  engine::Node* root = parent->AddChild(kName);
  root->StretchToParent();
  // Hidden during the build and activated at the end, so the overlay first appears with its
  // countdown and listeners in place.
  root->SetActive(false);
  // The dim backdrop swallows every tap meant for the game below.
  auto* dim = root->AddComponent<engine::Image>();
  dim->color = engine::Color::FromHex("#2A1630").WithAlpha(0.92f);
  dim->raycastTarget = true;

  engine::Node* panel = Child(root, "adCard", {900, 1300}, {0, 0});
  AddImage(panel, "UI/panel.png");
  AddLabel(panel, "adTag", "AD", 36, {120, 60}, {-360, 600}, false)->color = kInk;
  auto* headline = AddLabel(panel, "adHeadline", card.headline, 76, {800, 140}, {0, 470});
  headline->color = kRose;
  engine::Node* pic = Child(panel, "adPicture", {800, 400}, {0, 130});
  auto* img = AddImage(pic, card.wide);
  img->preserveAspect = true;
  auto* body = AddLabel(panel, "adBody", card.body, 46, {760, 220}, {0, -230}, false);
  body->color = kInk;
  body->wrap = true;
  engine::Button* cta = AddButton(panel, "adCtaBtn", "UI/button_primary.png", {520, 150}, {0, -470});
  AddLabel(&cta->node(), "label", card.cta, 52, {480, 120}, {0, 6});

  engine::Button* close = AddButton(root, kCloseName, "UI/button_close.png", {110, 110}, {0, 0});
  // Anchored to the top right corner, so the button keeps its offset from that corner whatever the
  // parent's size.
  close->node().SetAnchors({1, 1}, {1, 1});
  close->node().SetAnchoredPosition({-90, -110});

  auto* self = root->AddComponent<HouseAdOverlay>();
  self->rewardSeconds_ = rewardSeconds;
  self->left_ = rewardSeconds;
  // Without a reward time countdown_ stays empty, and both ShowLeft and Update return early.
  if (rewardSeconds > 0) {
    auto* t = AddLabel(root, "adCountdownTxt", "", 48, {700, 90}, {0, 0});
    t->node().SetAnchors({0.5f, 1}, {0.5f, 1});
    t->node().SetAnchoredPosition({0, -110});
    t->color = kCream;
    self->countdown_ = t;
    self->ShowLeft();
  }
  // The listeners test a Ref instead of holding the raw pointer, so a tap after the component is
  // gone does nothing.
  engine::Ref<HouseAdOverlay> ref(self);
  close->AddListener([ref] {
    if (ref) ref->Close();
  });
  cta->AddListener([ref] {
    if (ref && ref->onClick) ref->onClick();
  });
  root->SetAsLastSibling();
  root->SetActive(true);
  return self;
}

void HouseAdOverlay::ShowLeft() {
  if (!countdown_) return;
  // Rounding up shows 4.2 seconds as 5 and 0.1 as 1. Zero is not shown when time runs out, because
  // Update marks the reward earned first.
  if (earned_) countdown_->SetText("Reward earned!");
  else countdown_->SetText(fmt::format("Reward in {} s", static_cast<int>(std::ceil(left_))));
}

void HouseAdOverlay::Update() {
  // Closing early stops the countdown here, so a closed ad can no longer earn its reward.
  if (closed_ || rewardSeconds_ <= 0 || earned_) return;
  left_ -= world().time.unscaledDeltaTime;
  if (left_ <= 0) {
    left_ = 0;
    // Set before ShowLeft, which picks its text by this flag, and before the callback, so the
    // reward is reported once.
    earned_ = true;
    ShowLeft();
    if (onReward) onReward();
    return;
  }
  ShowLeft();
}

void HouseAdOverlay::Close() {
  if (closed_) return;
  // Set before the callback runs, so a Close called from inside it returns at once.
  closed_ = true;
  // The copy keeps the callback alive while it runs, even if it replaces onClose.
  Action done = onClose;
  // Kept, inactive, until the next ad replaces it: checks can see that the ad went away.
  node().SetActive(false);
  if (done) done();
}

HouseBannerView* HouseBannerView::Build(engine::Node* parent, const std::string& name, const HouseCard& card, bool mrec) {
  using namespace CoreUI::kit;
  const engine::Vec2 size = mrec ? engine::Vec2{900, 750} : engine::Vec2{1080, 170};
  engine::Node* root = Child(parent, name, size, {0, 0});
  if (!mrec) {
    // Anchor and pivot both sit at the bottom centre, so position zero rests the strip on the
    // parent's lower edge.
    root->SetAnchors({0.5f, 0}, {0.5f, 0});
    root->SetPivot({0.5f, 0});
  }
  AddImage(root, mrec ? "UI/panel.png" : "UI/panel_lilac.png", true);
  auto* head = AddLabel(root, "adHeadline", card.headline, mrec ? 64 : 48, {size.x - 260, mrec ? 120.0f : 80.0f},
                        mrec ? engine::Vec2{0, 250} : engine::Vec2{-60, 25});
  head->color = kRose;
  if (mrec) {
    engine::Node* pic = Child(root, "adPicture", {600, 300}, {0, 20});
    AddImage(pic, card.wide)->preserveAspect = true;
  }
  auto* body = AddLabel(root, "adBody", card.body, mrec ? 38 : 28, {size.x - 260, mrec ? 160.0f : 60.0f},
                        mrec ? engine::Vec2{0, -230} : engine::Vec2{-60, -40}, false);
  body->color = kInk;
  body->wrap = true;
  body->bestFit = true;
  body->minFontSize = 20;
  // Measured from the centre to the top right: {480, 55} on the strip, {390, 345} on the
  // rectangle.
  AddLabel(root, "adTag", "AD", 28, {80, 44}, {size.x / 2 - 60, size.y / 2 - 30}, false)->color = kInk;
  auto* self = root->AddComponent<HouseBannerView>();
  // The button is on the root, so the card as a whole takes the tap, with no separate call to
  // action.
  engine::Button* b = root->AddComponent<engine::Button>();
  engine::Ref<HouseBannerView> ref(self);
  b->AddListener([ref] {
    if (ref && ref->onClick) ref->onClick();
  });
  return self;
}

}  // namespace HouseAds
