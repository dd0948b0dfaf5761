// The home screen's layout: a full-screen root with invisible buttons over the background and
// the doll, the avatar and counters along the top, three round buttons down each side and the
// two big buttons at the bottom.
#include <functional>

#include "engine/scene/Node.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/ui/ads/native/NativeAdLayouts.h"
#include "game/ui/general/GeneralLayouts.h"
#include "game/ui/general/WalletCounter.h"
#include "game/ui/general/guide/UIGuideController.h"
#include "game/ui/kit/UiKit.h"
#include "game/ui/general/pose/PoseTab.h"
#include "game/ui/screen/home/HomeScreen.h"

namespace CoreUI {

namespace {

using engine::Node;
using engine::Vec2;

Node* Anchored(Node* n, Vec2 anchor) {
  n->SetAnchors(anchor, anchor);
  return n;
}

engine::Button* Invisible(Node* parent, const char* name, Vec2 size, Vec2 pos) {
  Node* n = kit::Child(parent, name, size, pos);
  auto* img = n->AddComponent<engine::Image>();
  img->color = engine::Color::White().WithAlpha(0);
  img->raycastTarget = true;
  auto* b = n->AddComponent<engine::Button>();
  b->pressedScale = 1;
  return b;
}

// Side buttons: a round button with its label right under it, inside the button's own row so
// that it never reads as the label of the button below.
constexpr float kSideButton = 150, kSideLabelH = 36, kSideLabelGap = 4;
constexpr Vec2 kPoseCell{150, 209};
constexpr float kPoseTabMargin = 20;

engine::Button* SideButton(Node* parent, const char* name, const char* icon, const char* label, Vec2 anchor,
                           Vec2 pos) {
  engine::Button* b = kit::AddButton(parent, name, "UI/button_round_white.png", {kSideButton, kSideButton}, pos, icon);
  Anchored(&b->node(), anchor);
  const float y = -kSideButton * 0.5f - kSideLabelGap - kSideLabelH * 0.5f;
  engine::Text* t = kit::AddLabel(&b->node(), "label", label, 32, {210, kSideLabelH}, {0, y}, false);
  t->bestFit = true;
  return b;
}

constexpr Vec2 kCounterSize{262, 76};

Node* Counter(Node* parent, const char* name, const char* picture, Vec2 pos, engine::Ref<engine::Text>& text,
              std::function<void()> onPlus) {
  Node* n = Anchored(kit::Child(parent, name, kCounterSize, pos), {0.5f, 1});
  text = AddCounterFace(n, picture, "value", 40, false, std::move(onPlus)).value;
  return n;
}

}  // namespace

Node* BuildHomeScreen(Node* parent) {
  Node* root = parent->AddChild("HomeScreen");
  root->StretchToParent();
  root->SetActive(false);  // the fields first, then Awake hooks the buttons
  auto* home = root->AddComponent<HomeScreen>();

  home->bgBtn = Invisible(root, "bgBtn", {0, 0}, {0, 0});
  home->bgBtn->node().StretchToParent();
  home->characterAreaBtn = Invisible(root, "characterAreaBtn", {460, 900}, {0, -230});

  // Along the top: the avatar (which is also the button that changes it) and three counters.
  Node* avatarRect = Anchored(kit::Child(root, "avatarRect", {200, 200}, home->avatarPos), {0, 1});
  home->avatarRect = avatarRect;
  Node* avatar = kit::Child(avatarRect, "avatarImg", {168, 168}, {0, 0});
  home->avatarImg = kit::AddImage(avatar, "UI/avatar_question.png");
  home->avatarImg->preserveAspect = true;
  Node* frame = kit::Child(avatarRect, "changeAvatarBtn", {200, 200}, {0, 0});
  kit::AddImage(frame, "UI/avatar_frame.png", true);
  home->changeAvatarBtn = frame->AddComponent<engine::Button>();

  // Each plus leads to where that currency is earned: hearts and keys in a battle, coins
  // from the daily bonus.
  engine::Ref<HomeScreen> self(home);
  auto toBattle = [self] {
    if (self) self->OnClickBattleBtn();
  };
  home->heartRect = Counter(root, "heartRect", "UI/counter_heart.png", home->heartPos, home->heartTxt, toBattle);
  engine::Ref<engine::Text> moneyTxt;
  home->moneyRect = Counter(root, "moneyUI", "UI/counter_coin.png", home->moneyPos, moneyTxt, [self] {
    if (self) self->OnClickDailyBtn();
  });
  home->moneyUI = home->moneyRect->AddComponent<MoneyUIController>();
  home->moneyUI->moneyTxt = moneyTxt;
  home->keyRect = Counter(root, "keyRect", "UI/counter_key.png", home->keyPos, home->keyTxt, toBattle);

  // Down the sides.
  const float* rowY = home->sideRowY;
  home->poseBtn = SideButton(root, "poseBtn", "smile", "Pose", {0, 0}, {112, rowY[0]});
  // The pose tab unfolds upwards from the top of the pose button, short of the avatar: its
  // cells are sized for the room between them on the shortest canvas (1920 high), and its left
  // edge keeps a margin from the screen's.
  PoseTab* poseTab = BuildPoseTab(root, 4, kPoseCell);
  Anchored(&poseTab->node(), {0, 0});
  poseTab->node().SetAnchoredPosition({kPoseTabMargin + poseTab->wid * 0.5f, rowY[0] + kSideButton * 0.5f});
  AttachPoseTab(*home, *poseTab);
  home->dailyBtn = SideButton(root, "dailyBtn", "daily", "Daily", {0, 0}, {112, rowY[1]});
  home->leaderboardBtn = SideButton(root, "leaderboardBtn", "star", "Ranking", {0, 0}, {112, rowY[2]});
  Node* badge = kit::Child(&home->leaderboardBtn->node(), "progressNoti", {44, 44}, {52, 52});
  kit::AddImage(badge, "UI/badge_dot.png");
  home->progressNoti = badge;
  home->furnitureBtn = SideButton(root, "furnitureBtn", "rooms", "Rooms", {1, 0}, {-112, rowY[0]});
  home->collectionBtn = SideButton(root, "collectionBtn", "collection", "Collection", {1, 0}, {-112, rowY[1]});
  home->characterBtn = SideButton(root, "characterBtn", "gallery", "Gallery", {1, 0}, {-112, rowY[2]});

  // The two big buttons.
  home->battleBtn = kit::AddButton(root, "battleBtn", "UI/button_primary.png", {400, 150}, {-263, 300});
  Anchored(&home->battleBtn->node(), {0.5f, 0});
  kit::AddLabel(&home->battleBtn->node(), "label", "BATTLE", 56, {360, 110}, {0, 4});
  home->avatarBtn = kit::AddButton(root, "avatarBtn", "UI/button_secondary.png", {400, 150}, {263, 300});
  Anchored(&home->avatarBtn->node(), {0.5f, 0});
  kit::AddLabel(&home->avatarBtn->node(), "label", "DRESS UP", 52, {360, 110}, {0, 4});

  // The pointing hand: a dimming that swallows taps (a tap cancels the guide) and the hand.
  Node* guideNode = root->AddChild("guide");
  guideNode->StretchToParent();
  auto* guide = guideNode->AddComponent<UIGuideController>();
  Node* dark = guideNode->AddChild("darkImg");
  dark->StretchToParent();
  guide->darkImg = dark->AddComponent<engine::Image>();
  guide->darkImg->raycastTarget = true;
  auto* darkBtn = dark->AddComponent<engine::Button>();
  darkBtn->pressedScale = 1;
  engine::Ref<UIGuideController> guideRef(guide);
  darkBtn->AddListener([guideRef] {
    if (guideRef) guideRef->cancelEvent.Invoke();
  });
  guide->cancelEvent.AddListener([guideRef] {
    if (guideRef) guideRef->Cancel();
  });
  Node* hand = kit::Child(guideNode, "hand", {150, 170}, {0, 0});
  kit::AddImage(hand, "UI/hand.png");
  guide->handRect = hand;
  guideNode->SetActive(false);
  home->guide = guide;

  Node* ad = Anchored(kit::Child(root, "immersiveAd", {600, 160}, {0, 520}), {0.5f, 0});
  ad->SetActive(false);
  NativeAds::BuildImmersiveAdView(ad, "home_screen");
  home->immersiveAd = ad;
  return root;
}

}  // namespace CoreUI
